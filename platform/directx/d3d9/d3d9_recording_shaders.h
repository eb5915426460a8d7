#pragma once
// The shaders of a recording device, made only while a test asks for them:
// objects that keep the code they were made from (up to its zero byte), so
// a test can tell which shader a pipeline call set.

#include "platform/directx/d3d9/d3d9.h"

namespace d3d9::recording {

// Refused (D3DERR_NOTAVAILABLE, null out) unless MakeRecordingShaders(true).
HRESULT MakeVertexShader(const DWORD* function, IDirect3DVertexShader9** shader);
HRESULT MakePixelShader(const DWORD* function, IDirect3DPixelShader9** shader);

}  // namespace d3d9::recording
