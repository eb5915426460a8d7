#pragma once
// COM for the thread that starts the layer (the main thread).

namespace RuZiv {

// 0, COM's error, or -1 when the layer has already initialised COM (nothing
// is logged then).
int Com_Initialize();
// 0, or -1 when the layer has not initialised COM.
int Com_Uninitialize();

}  // namespace RuZiv
