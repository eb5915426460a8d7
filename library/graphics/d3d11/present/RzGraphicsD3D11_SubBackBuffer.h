#pragma once
// The sub back buffer: a render target of the screen's size that the
// library draws into in place of the swap chain's buffer whenever the
// picture must be scaled (or resolved) before it is shown.

namespace RuZiv {

// Makes it (once), carries over what the swap chain's buffer holds and
// makes it render target 0. 0, -1 without a device or when a creation fails
// (what was made stays until the release).
int Graphics_D3D11_SubBackBuffer_Setup();
int Graphics_D3D11_SubBackBuffer_Release();
// Sets the sub back buffer up when the window is not windowed. 0.
int Graphics_D3D11_PrepareFullScreenBuffer();

}  // namespace RuZiv
