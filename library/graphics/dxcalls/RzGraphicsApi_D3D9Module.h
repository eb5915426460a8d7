#pragma once
// The d3d9.dll module the layer loaded (internal to the layer: the creation
// of the Direct3D object looks its entry points up in it).

#include "platform/win32/modules/modules.h"

namespace RuZiv {

// Null while d3d9.dll is not loaded.
win32::HMODULE GraphicsApi_D3D9Module();

}  // namespace RuZiv
