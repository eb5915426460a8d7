#pragma once
// The sub back buffer of full-screen drawing (fields in D3D9DeviceInfo).

#include "platform/directx/d3d9/d3d9.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Makes the sub back buffer when there is none: what the back buffer shows
// moves into it, the back buffer turns black, and the sub back buffer
// becomes render target 0 with a viewport of its size. 0, or -1 without a
// device or when neither a texture nor a surface could be made (logged).
int Graphics_D3D9_SubBackBuffer_Setup();
// What screen drawing goes into: the sub back buffer while it exists,
// else the back buffer.
d3d9::IDirect3DSurface9* Graphics_D3D9_ScreenSurface();
// Releases its surface and texture.
void Graphics_D3D9_SubBackBuffer_Release();
// Copies `source` of the sub back buffer onto the front end's mapping
// rectangle of the back buffer, point-sampled for scale filter 1 (or when
// the device cannot scale linearly), else linearly. 0, or -1 when the
// device's StretchRect fails (logged).
int Graphics_D3D9_SubBackBuffer_CopyToBackBuffer(const win32::RECT* source);

}  // namespace RuZiv
