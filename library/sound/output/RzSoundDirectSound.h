#pragma once
// The DirectSound output, used when WASAPI cannot be started. It comes
// later; until then it cannot be started.

namespace RuZiv {

// 0, or -1 when DirectSound cannot be started.
int Sound_Win_StartDirectSound();
// 0.
int Sound_Win_ShutdownDirectSound();

}  // namespace RuZiv
