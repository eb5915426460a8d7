// Methods of Direct3D 9 textures, surfaces and buffers as the layer calls
// them.

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

// On success the surface comes with a reference of its own, which the caller must release
// separately from the texture's.
win32::HRESULT GraphicsApi_IDirect3DTexture9_GetSurfaceLevel(IDirect3DTexture9* texture, win32::UINT level,
                                                             IDirect3DSurface9** surface) {
  return texture->GetSurfaceLevel(level, surface);
}

win32::HRESULT GraphicsApi_IDirect3DSurface9_GetDesc(IDirect3DSurface9* surface,
                                                     d3d9::D3DSURFACE_DESC* desc) {
  return surface->GetDesc(desc);
}

// A null `rect` locks the whole surface. Rows must be stepped by the pitch returned in `locked`,
// which can be larger than the row's pixel data.
win32::HRESULT GraphicsApi_IDirect3DSurface9_LockRect(IDirect3DSurface9* surface,
                                                      d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                                                      win32::DWORD flags) {
  return surface->LockRect(locked, rect, flags);
}

// Ends the lock taken by LockRect; the pointer it handed out must not be used afterwards.
win32::HRESULT GraphicsApi_IDirect3DSurface9_UnlockRect(IDirect3DSurface9* surface) {
  return surface->UnlockRect();
}

// The null box locks the whole level, so this wrapper offers no way to lock part of a volume.
win32::HRESULT GraphicsApi_IDirect3DVolumeTexture9_LockBox(IDirect3DVolumeTexture9* texture, win32::UINT level,
                                                         d3d9::D3DLOCKED_BOX* locked, win32::DWORD flags) {
  return texture->LockBox(level, locked, nullptr, flags);
}

// `level` must be the one given to LockBox, since levels are locked separately.
win32::HRESULT GraphicsApi_IDirect3DVolumeTexture9_UnlockBox(IDirect3DVolumeTexture9* texture, win32::UINT level) {
  return texture->UnlockBox(level);
}

// `offset` and `size` are in bytes, and 0 for both locks the whole buffer.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock(IDirect3DVertexBuffer9* buffer, win32::UINT offset,
                                                       win32::UINT size, void** data, win32::DWORD flags) {
  return buffer->Lock(offset, size, data, flags);
}

// The index buffer overload shares the vertex buffer's name; the type of `buffer` decides which
// one is called.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock(IDirect3DIndexBuffer9* buffer, win32::UINT offset,
                                                       win32::UINT size, void** data, win32::DWORD flags) {
  return buffer->Lock(offset, size, data, flags);
}

win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock(IDirect3DVertexBuffer9* buffer) {
  return buffer->Unlock();
}

// Pairs with the index buffer overload of Lock in the same way.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock(IDirect3DIndexBuffer9* buffer) {
  return buffer->Unlock();
}

}  // namespace RuZiv
