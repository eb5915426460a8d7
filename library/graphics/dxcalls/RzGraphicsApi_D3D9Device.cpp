// The Direct3D 9 device's methods as the layer calls them.

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

// Like the wrappers after it, this passes its arguments unchanged to g_D3D9Device and hands back
// the HRESULT, so a device must already have been created and failures are left to the caller.
// Dialog box mode lets GDI dialogs show over a full-screen picture; it depends on the lockable,
// non-multisampled back buffer that device creation asks for.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(win32::BOOL enable) {
  return g_D3D9Device->SetDialogBoxMode(enable);
}

// Asks the finished device. Device creation puts the same question to g_D3D9Object instead,
// because it needs the shader versions before a device exists.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetDeviceCaps(d3d9::D3DCAPS9* caps) {
  return g_D3D9Device->GetDeviceCaps(caps);
}

// Adds a reference the caller must release, or a later device reset fails. With the single back
// buffer set at creation, index 0 is the valid one.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetBackBuffer(win32::UINT swapChain, win32::UINT index, int type,
                                                          IDirect3DSurface9** surface) {
  return g_D3D9Device->GetBackBuffer(swapChain, index, type, surface);
}

// Zero levels asks for the full mip chain: 256 x 64 gives 9 levels, down to 1 x 1. Textures in the
// default pool must be released before a device reset and made again afterwards.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateTexture(win32::UINT width, win32::UINT height,
                                                          win32::UINT levels, win32::DWORD usage, int format,
                                                          int pool, IDirect3DTexture9** texture,
                                                          void* sharedHandle) {
  return g_D3D9Device->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle);
}

// Depth halves from level to level along with width and height, stopping at 1: 32 x 32 x 8 has
// depth 1 from the fourth level on, and 6 levels in all.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVolumeTexture(win32::UINT width, win32::UINT height,
                                                                win32::UINT depth, win32::UINT levels,
                                                                win32::DWORD usage, int format, int pool,
                                                                IDirect3DVolumeTexture9** texture,
                                                                void* sharedHandle) {
  return g_D3D9Device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture,
                                           sharedHandle);
}

// One edge length is enough because the six faces are square. Each face gets its own mip chain, so
// an edge of 128 with zero levels makes 8 levels per face.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateCubeTexture(win32::UINT edge, win32::UINT levels,
                                                              win32::DWORD usage, int format, int pool,
                                                              IDirect3DCubeTexture9** texture,
                                                              void* sharedHandle) {
  return g_D3D9Device->CreateCubeTexture(edge, levels, usage, format, pool, texture, sharedHandle);
}

// The surface can be drawn to but not sampled as a texture; StretchRect carries its picture to one
// that can. A multisampled target can't be lockable.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateRenderTarget(win32::UINT width, win32::UINT height,
                                                               int format, int multiSample,
                                                               win32::DWORD quality, win32::BOOL lockable,
                                                               IDirect3DSurface9** surface,
                                                               void* sharedHandle) {
  return g_D3D9Device->CreateRenderTarget(width, height, format, multiSample, quality, lockable, surface,
                                          sharedHandle);
}

// With discard set, the depth contents are undefined once another depth surface is bound, so pass
// 0 if they must outlive a switch.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface(
    win32::UINT width, win32::UINT height, int format, int multiSample, win32::DWORD quality,
    win32::BOOL discard, IDirect3DSurface9** surface, void* sharedHandle) {
  return g_D3D9Device->CreateDepthStencilSurface(width, height, format, multiSample, quality, discard,
                                                 surface, sharedHandle);
}

// Copies from a system-memory texture to a default-pool one, and just the regions marked dirty in
// the source. Both must have the same type and format.
win32::HRESULT GraphicsApi_IDirect3DDevice9_UpdateTexture(IDirect3DBaseTexture9* source,
                                                          IDirect3DBaseTexture9* destination) {
  return g_D3D9Device->UpdateTexture(source, destination);
}

// Reads pixels back to system memory. The destination must match the target in size and format,
// and the call waits for the graphics card to finish, so it is costly inside a frame.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                                                IDirect3DSurface9* destination) {
  return g_D3D9Device->GetRenderTargetData(renderTarget, destination);
}

// A null rectangle stands for the whole surface. Both surfaces must be in the default pool.
// Copying from a multisampled target to a plain one also resolves the samples.
win32::HRESULT GraphicsApi_IDirect3DDevice9_StretchRect(IDirect3DSurface9* source,
                                                        const win32::RECT* sourceRect,
                                                        IDirect3DSurface9* destination,
                                                        const win32::RECT* destinationRect, int filter) {
  return g_D3D9Device->StretchRect(source, sourceRect, destination, destinationRect, filter);
}

// Works on the surface it is given, whatever target or viewport is current, whereas Clear acts on
// the bound target.
win32::HRESULT GraphicsApi_IDirect3DDevice9_ColorFill(IDirect3DSurface9* surface, const win32::RECT* rect,
                                                      D3DCOLOR colour) {
  return g_D3D9Device->ColorFill(surface, rect, colour);
}

// Makes a single-level surface that can't be bound as a texture. In the system-memory pool it can
// receive the result of GetRenderTargetData.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(win32::UINT width, win32::UINT height,
                                                                        int format, int pool,
                                                                        IDirect3DSurface9** surface,
                                                                        void* sharedHandle) {
  return g_D3D9Device->CreateOffscreenPlainSurface(width, height, format, pool, surface, sharedHandle);
}

// Setting target 0 also resets the viewport to the full size of the new surface, so a smaller
// viewport has to be set after this call. Target 0 can't be null; null on a higher index switches
// that target off.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetRenderTarget(win32::DWORD index, IDirect3DSurface9* surface) {
  return g_D3D9Device->SetRenderTarget(index, surface);
}

// Device creation makes no automatic depth surface, so depth testing has nothing to work on until
// one is set here. Null unbinds it. The surface must be at least as large as the render target.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(IDirect3DSurface9* surface) {
  return g_D3D9Device->SetDepthStencilSurface(surface);
}

// Fails when no depth surface is bound. On success the caller owns a new reference and must
// release it.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(IDirect3DSurface9** surface) {
  return g_D3D9Device->GetDepthStencilSurface(surface);
}

// Draw calls belong between this and EndScene, and scenes can't be nested.
win32::HRESULT GraphicsApi_IDirect3DDevice9_BeginScene() { return g_D3D9Device->BeginScene(); }

// Must follow a successful BeginScene, and come before the frame is presented.
win32::HRESULT GraphicsApi_IDirect3DDevice9_EndScene() { return g_D3D9Device->EndScene(); }

// A zero count with null rectangles clears the whole viewport, not the whole target if the
// viewport is smaller. Asking for depth or stencil fails while no depth surface is bound.
win32::HRESULT GraphicsApi_IDirect3DDevice9_Clear(win32::DWORD count, const d3d9::D3DRECT* rects,
                                                  win32::DWORD flags, D3DCOLOR colour, float z,
                                                  win32::DWORD stencil) {
  return g_D3D9Device->Clear(count, rects, flags, colour, z, stencil);
}

// Feeds the fixed-function pipeline; a vertex shader gets its matrices through the constant
// registers instead.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetTransform(int state, const d3d9::D3DMATRIX* matrix) {
  return g_D3D9Device->SetTransform(state, matrix);
}

// The rectangle must lie inside the current render target, so the target is set first.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetViewport(const d3d9::D3DVIEWPORT9* viewport) {
  return g_D3D9Device->SetViewport(viewport);
}

win32::HRESULT GraphicsApi_IDirect3DDevice9_SetMaterial(const d3d9::D3DMATERIAL9* material) {
  return g_D3D9Device->SetMaterial(material);
}

win32::HRESULT GraphicsApi_IDirect3DDevice9_GetMaterial(d3d9::D3DMATERIAL9* material) {
  return g_D3D9Device->GetMaterial(material);
}

// Stores the light's values without switching it on; LightEnable does that.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetLight(win32::DWORD index, const d3d9::D3DLIGHT9* light) {
  return g_D3D9Device->SetLight(index, light);
}

// Enabling an index that SetLight has not filled gives a default white directional light rather
// than an error.
win32::HRESULT GraphicsApi_IDirect3DDevice9_LightEnable(win32::DWORD index, win32::BOOL enable) {
  return g_D3D9Device->LightEnable(index, enable);
}

// States that hold a float take its bit pattern, not a converted number: 1.0f goes in as
// 0x3F800000.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetRenderState(win32::DWORD state, win32::DWORD value) {
  return g_D3D9Device->SetRenderState(state, value);
}

// The device keeps a reference to the texture until the stage is given another or null, so a
// texture left bound is not freed by the caller's own release.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetTexture(win32::DWORD stage, IDirect3DBaseTexture9* texture) {
  return g_D3D9Device->SetTexture(stage, texture);
}

// Stage states steer fixed-function blending; a bound pixel shader replaces the colour and alpha
// operations.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetTextureStageState(win32::DWORD stage, win32::DWORD type,
                                                                 win32::DWORD value) {
  return g_D3D9Device->SetTextureStageState(stage, type, value);
}

// Filtering and addressing belong to the sampler, so they stay in force when SetTexture changes
// the texture.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetSamplerState(win32::DWORD sampler, win32::DWORD type,
                                                            win32::DWORD value) {
  return g_D3D9Device->SetSamplerState(sampler, type, value);
}

// Has no effect until the scissor test render state is on. Right and bottom are exclusive: 10 to
// 20 keeps pixels 10 through 19.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetScissorRect(const win32::RECT* rect) {
  return g_D3D9Device->SetScissorRect(rect);
}

// The last argument counts primitives, not indices: two triangles of a list read 6 indices.
// baseVertex is added to each index, so index 5 with a base of 100 fetches vertex 105; minVertex
// is counted from that base too.
win32::HRESULT GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitive(int type, int baseVertex,
                                                                 win32::UINT minVertex,
                                                                 win32::UINT vertexCount,
                                                                 win32::UINT startIndex,
                                                                 win32::UINT primitiveCount) {
  return g_D3D9Device->DrawIndexedPrimitive(type, baseVertex, minVertex, vertexCount, startIndex,
                                            primitiveCount);
}

// The vertices are read before the call returns, so the caller may reuse the memory at once.
// Stream 0 is unbound afterwards, and SetStreamSource is needed before the next buffered draw.
win32::HRESULT GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(int type, win32::UINT primitiveCount,
                                                            const void* vertices, win32::UINT stride) {
  return g_D3D9Device->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
}

// Unbinds the index buffer as well as stream 0, so both must be set again before
// DrawIndexedPrimitive.
win32::HRESULT GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(int type, win32::UINT minVertex,
                                                                   win32::UINT vertexCount,
                                                                   win32::UINT primitiveCount,
                                                                   const void* indices, int indexFormat,
                                                                   const void* vertices, win32::UINT stride) {
  return g_D3D9Device->DrawIndexedPrimitiveUP(type, minVertex, vertexCount, primitiveCount, indices,
                                              indexFormat, vertices, stride);
}

// No count is passed; the array must finish with the D3DDECL_END element.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexDeclaration(
    const d3d9::D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
  return g_D3D9Device->CreateVertexDeclaration(elements, declaration);
}

// This and SetFVF replace each other's vertex layout, so the later call wins.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  return g_D3D9Device->SetVertexDeclaration(declaration);
}

win32::HRESULT GraphicsApi_IDirect3DDevice9_SetFVF(win32::DWORD fvf) { return g_D3D9Device->SetFVF(fvf); }

// The length is not passed either: the compiled token stream carries its own end mark.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexShader(const win32::DWORD* function,
                                                               IDirect3DVertexShader9** shader) {
  return g_D3D9Device->CreateVertexShader(function, shader);
}

// Null goes back to fixed-function vertex processing.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShader(IDirect3DVertexShader9* shader) {
  return g_D3D9Device->SetVertexShader(shader);
}

// Start and count are in registers of four floats, so a 4 x 4 matrix is a count of 4 and reads 16
// floats.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantF(win32::UINT start, const float* data,
                                                                     win32::UINT count) {
  return g_D3D9Device->SetVertexShaderConstantF(start, data, count);
}

// Integer registers also hold four values each: a count of 2 reads 8 ints.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantI(win32::UINT start, const int* data,
                                                                     win32::UINT count) {
  return g_D3D9Device->SetVertexShaderConstantI(start, data, count);
}

// Boolean registers hold one value each, so a count of 4 reads 4 BOOLs, not 16.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantB(win32::UINT start,
                                                                     const win32::BOOL* data,
                                                                     win32::UINT count) {
  return g_D3D9Device->SetVertexShaderConstantB(start, data, count);
}

// Offset and stride are in bytes. With offset 64 and stride 32, vertex 10 starts at byte 384.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetStreamSource(win32::UINT stream,
                                                            IDirect3DVertexBuffer9* buffer,
                                                            win32::UINT offset, win32::UINT stride) {
  return g_D3D9Device->SetStreamSource(stream, buffer, offset, stride);
}

// The index width comes from the buffer's own format, while DrawIndexedPrimitiveUP has to be told
// it.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetIndices(IDirect3DIndexBuffer9* buffer) {
  return g_D3D9Device->SetIndices(buffer);
}

win32::HRESULT GraphicsApi_IDirect3DDevice9_CreatePixelShader(const win32::DWORD* function,
                                                              IDirect3DPixelShader9** shader) {
  return g_D3D9Device->CreatePixelShader(function, shader);
}

// Null hands blending back to the texture stage states.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShader(IDirect3DPixelShader9* shader) {
  return g_D3D9Device->SetPixelShader(shader);
}

// Pixel shader registers are separate from the vertex shader's, so a value both shaders use has to
// be set twice.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantF(win32::UINT start, const float* data,
                                                                    win32::UINT count) {
  return g_D3D9Device->SetPixelShaderConstantF(start, data, count);
}

win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantI(win32::UINT start, const int* data,
                                                                    win32::UINT count) {
  return g_D3D9Device->SetPixelShaderConstantI(start, data, count);
}

// Counts single BOOLs, unlike the float and integer setters above, which count groups of four.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantB(win32::UINT start,
                                                                    const win32::BOOL* data,
                                                                    win32::UINT count) {
  return g_D3D9Device->SetPixelShaderConstantB(start, data, count);
}

}  // namespace RuZiv
