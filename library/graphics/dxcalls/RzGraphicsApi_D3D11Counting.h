#pragma once
// The counting rules of the call layer's Direct3D 11 functions (internal
// to the layer).

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// A creation counts only when it answers exactly S_OK.
inline win32::HRESULT GraphicsApi_CountCreated(D3D11ObjectKind kind, win32::HRESULT result) {
  if (result == win32::S_OK) ++g_D3D11ObjectCount[static_cast<int>(kind)];
  return result;
}

// A release counts before the call, whatever Release answers.
inline win32::ULONG GraphicsApi_CountedRelease(D3D11ObjectKind kind, win32::IUnknown* object) {
  --g_D3D11ObjectCount[static_cast<int>(kind)];
  return object->Release();
}

}  // namespace RuZiv
