// The Direct3D 9 calls a loading thread makes: at once when the flag is 0,
// else on the main thread (RzGraphicsApi_MainThreadCall.h).

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"

namespace RuZiv {
namespace {

// Methods only loading threads call, so only their asynchronous forms are
// public.
win32::HRESULT IDirect3DDevice9_UpdateSurface(IDirect3DSurface9* source, const win32::RECT* sourceRect,
                                              IDirect3DSurface9* destination,
                                              const win32::POINT* destinationPoint) {
  // A null `sourceRect` takes the whole surface and a null `destinationPoint` means the top left
  // corner. Direct3D 9 copies here from system memory to the default pool, without converting the
  // format.
  return g_D3D9Device->UpdateSurface(source, sourceRect, destination, destinationPoint);
}

// Gives the device method the shape of a free function, which can be named as a template argument
// of GraphicsApi_CallAsync. `fvf` may be 0 for vertices described by a declaration instead.
win32::HRESULT IDirect3DDevice9_CreateVertexBuffer(win32::UINT length, win32::DWORD usage, win32::DWORD fvf,
                                                   int pool, IDirect3DVertexBuffer9** buffer,
                                                   void* sharedHandle) {
  return g_D3D9Device->CreateVertexBuffer(length, usage, fvf, pool, buffer, sharedHandle);
}

// Takes `format` where the vertex form takes `fvf`. It chooses between 16-bit and 32-bit indices.
win32::HRESULT IDirect3DDevice9_CreateIndexBuffer(win32::UINT length, win32::DWORD usage, int format,
                                                  int pool, IDirect3DIndexBuffer9** buffer,
                                                  void* sharedHandle) {
  return g_D3D9Device->CreateIndexBuffer(length, usage, format, pool, buffer, sharedHandle);
}

// The resource comes first as an ordinary parameter, because a free function has no object of its
// own. A null `rect` locks the whole level.
win32::HRESULT IDirect3DTexture9_LockRect(IDirect3DTexture9* texture, win32::UINT level,
                                          d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                                          win32::DWORD flags) {
  return texture->LockRect(level, locked, rect, flags);
}

// Must name the same level as the LockRect it ends, since levels are locked separately.
win32::HRESULT IDirect3DTexture9_UnlockRect(IDirect3DTexture9* texture, win32::UINT level) {
  return texture->UnlockRect(level);
}

// The surface comes back with a reference added, so the caller has to release it in addition to
// the texture.
win32::HRESULT IDirect3DCubeTexture9_GetCubeMapSurface(IDirect3DCubeTexture9* texture, int face,
                                                       win32::UINT level, IDirect3DSurface9** surface) {
  return texture->GetCubeMapSurface(face, level, surface);
}

// A cube texture is locked one face and one level at a time, so both numbers are needed to find
// the memory.
win32::HRESULT IDirect3DCubeTexture9_LockRect(IDirect3DCubeTexture9* texture, int face, win32::UINT level,
                                              d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                                              win32::DWORD flags) {
  return texture->LockRect(face, level, locked, rect, flags);
}

// Ends the lock of this one face and level, leaving locks on other faces in place.
win32::HRESULT IDirect3DCubeTexture9_UnlockRect(IDirect3DCubeTexture9* texture, int face, win32::UINT level) {
  return texture->UnlockRect(face, level);
}

}  // namespace

// `loadingThread` is turned into a bool and dropped from the forwarded list, which otherwise keeps
// the method's order. The test is for non-zero, so 2 or -1 also sends the call to the main thread.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateRenderTarget_ASync(
    win32::UINT width, win32::UINT height, int format, int multiSample, win32::DWORD quality,
    win32::BOOL lockable, IDirect3DSurface9** surface, void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreateRenderTarget>(
      loadingThread != 0, width, height, format, multiSample, quality, lockable, surface, sharedHandle);
}

// `discard` sits where the render target form has `lockable`. Both are BOOL, so the compiler would
// not notice the two functions being swapped.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface_ASync(
    win32::UINT width, win32::UINT height, int format, int multiSample, win32::DWORD quality,
    win32::BOOL discard, IDirect3DSurface9** surface, void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface>(
      loadingThread != 0, width, height, format, multiSample, quality, discard, surface, sharedHandle);
}

// `levels` of 0 asks for the full mip chain: a 256 x 256 texture gets 9 levels, from 256 down to
// 1. Because the call is waited for, `texture` can point to a local variable of the calling
// thread.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(win32::UINT width, win32::UINT height,
                                                                win32::UINT levels, win32::DWORD usage,
                                                                int format, int pool,
                                                                IDirect3DTexture9** texture,
                                                                void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreateTexture>(
      loadingThread != 0, width, height, levels, usage, format, pool, texture, sharedHandle);
}

// One `edge` serves as both width and height, since the six faces are square. The remaining
// arguments follow the order of the 2D form without its height.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateCubeTexture_ASync(win32::UINT edge, win32::UINT levels,
                                                                    win32::DWORD usage, int format, int pool,
                                                                    IDirect3DCubeTexture9** texture,
                                                                    void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreateCubeTexture>(
      loadingThread != 0, edge, levels, usage, format, pool, texture, sharedHandle);
}

// Creates nothing, but still uses the device, so it takes the same route as the creations. A null
// `rect` fills the whole surface.
win32::HRESULT GraphicsApi_IDirect3DDevice9_ColorFill_ASync(IDirect3DSurface9* surface,
                                                            const win32::RECT* rect, D3DCOLOR colour,
                                                            int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_ColorFill>(loadingThread != 0, surface, rect,
                                                                        colour);
}

// `pool` decides what the surface is good for: system memory for reading and writing by the
// processor, the default pool for copies made by the device.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface_ASync(
    win32::UINT width, win32::UINT height, int format, int pool, IDirect3DSurface9** surface,
    void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface>(
      loadingThread != 0, width, height, format, pool, surface, sharedHandle);
}

// Neither texture changes owner here. The source is a system memory texture and the destination
// one in the default pool, and only the parts marked as changed need copying.
win32::HRESULT GraphicsApi_IDirect3DDevice9_UpdateTexture_ASync(IDirect3DBaseTexture9* source,
                                                                IDirect3DBaseTexture9* destination,
                                                                int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_UpdateTexture>(loadingThread != 0, source,
                                                                            destination);
}

// The token stream carries its own end mark, so no length is passed. `function` has to stay valid
// until the call returns.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexShader_ASync(const win32::DWORD* function,
                                                                     IDirect3DVertexShader9** shader,
                                                                     int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreateVertexShader>(loadingThread != 0, function,
                                                                                 shader);
}

// Follows the vertex shader form but fills a pixel shader pointer. The pointer types keep the two
// from being mixed up.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreatePixelShader_ASync(const win32::DWORD* function,
                                                                    IDirect3DPixelShader9** shader,
                                                                    int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DDevice9_CreatePixelShader>(loadingThread != 0, function,
                                                                                shader);
}

// Forwards to the function in the unnamed namespace above, as there is no public direct form. A
// loading thread fills a system memory surface and copies it over with this.
win32::HRESULT GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(IDirect3DSurface9* source,
                                                                const win32::RECT* sourceRect,
                                                                IDirect3DSurface9* destination,
                                                                const win32::POINT* destinationPoint,
                                                                int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DDevice9_UpdateSurface>(loadingThread != 0, source, sourceRect,
                                                                destination, destinationPoint);
}

// `length` counts bytes, not vertices: 100 vertices of 32 bytes need 3200.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexBuffer_ASync(win32::UINT length, win32::DWORD usage,
                                                                     win32::DWORD fvf, int pool,
                                                                     IDirect3DVertexBuffer9** buffer,
                                                                     void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DDevice9_CreateVertexBuffer>(loadingThread != 0, length, usage, fvf,
                                                                     pool, buffer, sharedHandle);
}

// `length` is in bytes here too, so 36 indices of 16 bits need 72 and the same number of 32-bit
// indices need 144.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateIndexBuffer_ASync(win32::UINT length, win32::DWORD usage,
                                                                    int format, int pool,
                                                                    IDirect3DIndexBuffer9** buffer,
                                                                    void* sharedHandle, int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DDevice9_CreateIndexBuffer>(loadingThread != 0, length, usage, format,
                                                                    pool, buffer, sharedHandle);
}

// The returned surface carries a reference of its own. Release it, for instance through
// GraphicsApi_IUnknown_Release_ASync with the same flag, or the texture stays alive.
win32::HRESULT GraphicsApi_IDirect3DTexture9_GetSurfaceLevel_ASync(IDirect3DTexture9* texture,
                                                                   win32::UINT level,
                                                                   IDirect3DSurface9** surface,
                                                                   int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DTexture9_GetSurfaceLevel>(loadingThread != 0, texture,
                                                                               level, surface);
}

// Only the lock itself is handed over. Once this returns, the caller can use the pointer in
// `locked` on its own thread, moving from row to row by the pitch, which may be larger than the
// row's bytes.
win32::HRESULT GraphicsApi_IDirect3DTexture9_LockRect_ASync(IDirect3DTexture9* texture, win32::UINT level,
                                                            d3d9::D3DLOCKED_RECT* locked,
                                                            const win32::RECT* rect, win32::DWORD flags,
                                                            int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DTexture9_LockRect>(loadingThread != 0, texture, level, locked, rect,
                                                            flags);
}

// Call it after the last write through the locked pointer, which is no longer valid once the level
// is unlocked.
win32::HRESULT GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(IDirect3DTexture9* texture, win32::UINT level,
                                                              int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DTexture9_UnlockRect>(loadingThread != 0, texture, level);
}

// Gives access to one face as a plain surface, so that the surface functions can be used on it.
// The caller owes a release for it.
win32::HRESULT GraphicsApi_IDirect3DCubeTexture9_GetCubeMapSurface_ASync(IDirect3DCubeTexture9* texture,
                                                                         int face, win32::UINT level,
                                                                         IDirect3DSurface9** surface,
                                                                         int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DCubeTexture9_GetCubeMapSurface>(loadingThread != 0, texture, face,
                                                                         level, surface);
}

// `face` and `level` are neighbouring integers, so swapping them compiles. The order here matches
// the helper and the Direct3D method: face first.
win32::HRESULT GraphicsApi_IDirect3DCubeTexture9_LockRect_ASync(IDirect3DCubeTexture9* texture, int face,
                                                                win32::UINT level,
                                                                d3d9::D3DLOCKED_RECT* locked,
                                                                const win32::RECT* rect, win32::DWORD flags,
                                                                int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DCubeTexture9_LockRect>(loadingThread != 0, texture, face, level,
                                                                locked, rect, flags);
}

// Pass the face and level that were given to the matching lock.
win32::HRESULT GraphicsApi_IDirect3DCubeTexture9_UnlockRect_ASync(IDirect3DCubeTexture9* texture, int face,
                                                                  win32::UINT level, int loadingThread) {
  return GraphicsApi_CallAsync<&IDirect3DCubeTexture9_UnlockRect>(loadingThread != 0, texture, face, level);
}

// Unlike the texture locks, this one forwards to the public direct form, which other code can call
// as well. The surface already stands for one level, so no level is passed.
win32::HRESULT GraphicsApi_IDirect3DSurface9_LockRect_ASync(IDirect3DSurface9* surface,
                                                            d3d9::D3DLOCKED_RECT* locked,
                                                            const win32::RECT* rect, win32::DWORD flags,
                                                            int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DSurface9_LockRect>(loadingThread != 0, surface, locked,
                                                                        rect, flags);
}

// Pairs with the lock above. Copies from or to the surface have to wait until this has returned.
win32::HRESULT GraphicsApi_IDirect3DSurface9_UnlockRect_ASync(IDirect3DSurface9* surface, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3DSurface9_UnlockRect>(loadingThread != 0, surface);
}

// GraphicsApi_IDirect3DVertexBuffer9_Lock has two overloads, and a template argument cannot choose
// between them by the later arguments. The cast spells out the signature and so picks the vertex
// buffer one.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(IDirect3DVertexBuffer9* buffer,
                                                             win32::UINT offset, win32::UINT size,
                                                             void** data, win32::DWORD flags,
                                                             int loadingThread) {
  return GraphicsApi_CallAsync<static_cast<win32::HRESULT (*)(IDirect3DVertexBuffer9*, win32::UINT,
                                                              win32::UINT, void**, win32::DWORD)>(
      &GraphicsApi_IDirect3DVertexBuffer9_Lock)>(loadingThread != 0, buffer, offset, size, data, flags);
}

// The index buffer overload, despite the name it shares with the one above. The first parameter in
// the cast is what selects it. An `offset` and `size` of 0 lock the whole buffer.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(IDirect3DIndexBuffer9* buffer,
                                                             win32::UINT offset, win32::UINT size,
                                                             void** data, win32::DWORD flags,
                                                             int loadingThread) {
  return GraphicsApi_CallAsync<
      static_cast<win32::HRESULT (*)(IDirect3DIndexBuffer9*, win32::UINT, win32::UINT, void**, win32::DWORD)>(
          &GraphicsApi_IDirect3DVertexBuffer9_Lock)>(loadingThread != 0, buffer, offset, size, data, flags);
}

// Unlock is overloaded in the same way as Lock, so the cast is needed here too, although there is
// just one parameter.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(IDirect3DVertexBuffer9* buffer,
                                                               int loadingThread) {
  return GraphicsApi_CallAsync<static_cast<win32::HRESULT (*)(IDirect3DVertexBuffer9*)>(
      &GraphicsApi_IDirect3DVertexBuffer9_Unlock)>(loadingThread != 0, buffer);
}

// Ends a lock taken on an index buffer. Changing the buffer type in this cast without the
// parameter would stop the code compiling, which guards against a wrong pairing.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(IDirect3DIndexBuffer9* buffer,
                                                               int loadingThread) {
  return GraphicsApi_CallAsync<static_cast<win32::HRESULT (*)(IDirect3DIndexBuffer9*)>(
      &GraphicsApi_IDirect3DVertexBuffer9_Unlock)>(loadingThread != 0, buffer);
}

}  // namespace RuZiv
