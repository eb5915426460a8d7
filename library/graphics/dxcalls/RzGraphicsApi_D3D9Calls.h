/*
 * Gives the back end plain functions for Direct3D 9, all working on one shared object and one
 * shared device held in globals. The order of calls matters: load the library, create the object,
 * create the device, and only then use the device and resource functions; shutting down runs the
 * other way. Objects come back through pointer parameters and belong to the caller, who gives them
 * up through GraphicsApi_IUnknown_Release. Loading threads use the _ASync forms with the same
 * arguments plus a flag, so that creation, locking and copying reach the device from the main
 * thread.
 */
#pragma once
// Every call the layer makes into Direct3D 9: one function per method,
// named after interface and method. Object functions call through
// g_D3D9Object, device functions through g_D3D9Device; resources come first
// in the parameters. Each passes the method's result back unchanged. The
// layer also loads and frees d3d9.dll and makes the Direct3D object and
// device the back end draws with.
//
// The _ASync forms take one more parameter, `loadingThread`: 0 makes the
// call at once, anything else hands it to the main thread
// (AsyncJob_RequestOnMainThread) and waits for the method's result.

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

using d3d9::D3DCOLOR;
using d3d9::IDirect3DBaseTexture9;
using d3d9::IDirect3DCubeTexture9;
using d3d9::IDirect3DIndexBuffer9;
using d3d9::IDirect3DPixelShader9;
using d3d9::IDirect3DSurface9;
using d3d9::IDirect3DTexture9;
using d3d9::IDirect3DVertexBuffer9;
using d3d9::IDirect3DVertexDeclaration9;
using d3d9::IDirect3DVertexShader9;
using d3d9::IDirect3DVolumeTexture9;

// ---- The library, the object and the device --------------------------------------

// LoadLibrary of d3d9.dll, kept until GraphicsApi_FreeD3D9. 0, or -1 (with
// a log line) when it cannot be loaded.
int GraphicsApi_LoadD3D9();
// Frees d3d9.dll when it is loaded (with a log line). 0.
int GraphicsApi_FreeD3D9();

// Makes the Direct3D object: 9Ex unless g_Direct3D9ExDisabled, else plain
// Direct3D 9. 0 or -1, each step logged.
int GraphicsApi_Direct3D9_Create();
// One attempt at the device for the window (or the chosen full-screen
// mode): mixed vertex processing when the adapter has shader model 2, else
// (and after a failure) software; a 9Ex device through a 9Ex object. Its
// buffers are cleared to the background and swap chain 0 is kept. 0, -1, or
// -2 when the 9Ex device could not be made (9Ex is then switched off).
int GraphicsApi_Direct3DDevice9_Create();
// 1 when the device reports itself lost (any answer but success), else 0.
int GraphicsApi_IDirect3DDevice9_TestCooperativeLevel();

// Releases the object and forgets it: Release's answer, 0 without one.
win32::ULONG GraphicsApi_IDirect3D9_Release();
// Releases swap chain 0 (when held), then the device (with a log line),
// forgetting both. 0.
int GraphicsApi_IDirect3DDevice9_Release();
// Release of any Direct3D 9 object: the reference count left.
win32::ULONG GraphicsApi_IUnknown_Release(win32::IUnknown* object);
// Lets a loading thread drop a reference on the main thread. As with the direct form, the answer
// is a reference count, not an HRESULT, so 0 means the object is gone.
win32::ULONG GraphicsApi_IUnknown_Release_ASync(win32::IUnknown* object, int loadingThread);

// ---- Direct3D 9 object ------------------------------------------------------------------

win32::HRESULT GraphicsApi_IDirect3D9_GetAdapterIdentifier(win32::UINT adapter, win32::DWORD flags,
                                                           d3d9::D3DADAPTER_IDENTIFIER9* identifier);
// Asks whether `checkFormat` can serve as `resourceType` with `usage` while the display is in
// `adapterFormat`. Success means yes. It needs the object but no device, so formats can be chosen
// before one exists.
win32::HRESULT GraphicsApi_IDirect3D9_CheckDeviceFormat(win32::UINT adapter, int deviceType,
                                                        int adapterFormat, win32::DWORD usage,
                                                        int resourceType, int checkFormat);
// Two formats that each pass CheckDeviceFormat may still not work together, so a depth format
// should be checked against its render target format here.
win32::HRESULT GraphicsApi_IDirect3D9_CheckDepthStencilMatch(win32::UINT adapter, int deviceType,
                                                             int adapterFormat, int renderTargetFormat,
                                                             int depthStencilFormat);
// Describes the adapter through the object, so it can be used before the device exists, for
// instance to look at the shader model.
win32::HRESULT GraphicsApi_IDirect3D9_GetDeviceCaps(win32::UINT adapter, int deviceType,
                                                    d3d9::D3DCAPS9* caps);
// Answers with a monitor handle instead of an HRESULT. The handle belongs to the system and needs
// no release.
win32::HMONITOR GraphicsApi_IDirect3D9_GetAdapterMonitor(win32::UINT adapter);

// The best multisampling for `format` at most *type samples on adapter 0
// in the window's current mode: lowers *type until the colour format and a
// 16-bit depth buffer both take it (down to 0, none) and *quality to what
// both offer. With `exact`, a type that does not work gives quality 0 and
// -1. Else 0.
int GraphicsApi_IDirect3D9_FindMultisampleQuality(int format, int* type, win32::DWORD* quality, int exact);
// The flag must be exactly 1 for the hand-over to the main thread.
int GraphicsApi_IDirect3D9_FindMultisampleQuality_ASync(int format, int* type, win32::DWORD* quality,
                                                        int exact, int loadingThread);

// ---- Direct3D 9 device ------------------------------------------------------------------

win32::HRESULT GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(win32::BOOL enable);
// The same structure as the object's GetDeviceCaps fills, but asked of the device in use, so it
// needs g_D3D9Device.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetDeviceCaps(d3d9::D3DCAPS9* caps);
// Adds a reference to the back buffer. Release it after use: a device cannot be reset while such a
// reference is held.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetBackBuffer(win32::UINT swapChain, win32::UINT index, int type,
                                                          IDirect3DSurface9** surface);
// `levels` of 0 creates the whole mip chain down to 1 x 1. Usage and pool must suit each other: a
// render target, for example, has to be in the default pool.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateTexture(win32::UINT width, win32::UINT height,
                                                          win32::UINT levels, win32::DWORD usage, int format,
                                                          int pool, IDirect3DTexture9** texture,
                                                          void* sharedHandle);
// Depth halves along with width and height from level to level, so a 64 x 64 x 64 texture has 7
// levels when `levels` is 0.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVolumeTexture(win32::UINT width, win32::UINT height,
                                                                win32::UINT depth, win32::UINT levels,
                                                                win32::DWORD usage, int format, int pool,
                                                                IDirect3DVolumeTexture9** texture,
                                                                void* sharedHandle);
// Creates six square faces with `levels` levels each. A single face is reached through
// GetCubeMapSurface, for which this header has an _ASync form.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateCubeTexture(win32::UINT edge, win32::UINT levels,
                                                              win32::DWORD usage, int format, int pool,
                                                              IDirect3DCubeTexture9** texture,
                                                              void* sharedHandle);
// Makes a bare surface, which cannot be set as a texture. `multiSample` and `quality` can come
// from GraphicsApi_IDirect3D9_FindMultisampleQuality, and have to match those of the depth surface
// used with it.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateRenderTarget(win32::UINT width, win32::UINT height,
                                                               int format, int multiSample,
                                                               win32::DWORD quality, win32::BOOL lockable,
                                                               IDirect3DSurface9** surface,
                                                               void* sharedHandle);
// With `discard` set, the depth contents may be lost once another depth surface is set, so leave
// it off when they are needed again later.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface(
    win32::UINT width, win32::UINT height, int format, int multiSample, win32::DWORD quality,
    win32::BOOL discard, IDirect3DSurface9** surface, void* sharedHandle);
// Copies from a system memory texture to a default pool texture. Both must be of the same kind and
// format.
win32::HRESULT GraphicsApi_IDirect3DDevice9_UpdateTexture(IDirect3DBaseTexture9* source,
                                                          IDirect3DBaseTexture9* destination);
// Reads a render target back into a system memory surface of the same size and format. It waits
// for the drawing to finish, so calling it often costs time. A multisampled target has to be
// resolved with StretchRect first.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                                                IDirect3DSurface9* destination);
// Scales when the rectangles differ in size, and also turns a multisampled surface into a plain
// one. Null rectangles mean whole surfaces, and `filter` says how pixels are combined.
win32::HRESULT GraphicsApi_IDirect3DDevice9_StretchRect(IDirect3DSurface9* source,
                                                        const win32::RECT* sourceRect,
                                                        IDirect3DSurface9* destination,
                                                        const win32::RECT* destinationRect, int filter);
// Works on default pool surfaces and needs no render target to be set, unlike Clear.
win32::HRESULT GraphicsApi_IDirect3DDevice9_ColorFill(IDirect3DSurface9* surface, const win32::RECT* rect,
                                                      D3DCOLOR colour);
// A surface made here in system memory can be the destination of GetRenderTargetData or the source
// of UpdateSurface.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(win32::UINT width, win32::UINT height,
                                                                        int format, int pool,
                                                                        IDirect3DSurface9** surface,
                                                                        void* sharedHandle);
// Setting a target resets the viewport to the target's full size, so call SetViewport after this
// and not before. Target 0 cannot be null, while higher indices take null to be switched off.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetRenderTarget(win32::DWORD index, IDirect3DSurface9* surface);
// Null detaches the depth buffer. A depth surface that is set must be at least as large as the
// render target and use the same multisampling.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(IDirect3DSurface9* surface);
// Adds a reference that the caller must release. Without a depth surface set, the device answers
// with an error.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(IDirect3DSurface9** surface);
// Opens the section in which drawing calls are valid. It fails when a scene is already open, so it
// must alternate with EndScene.
win32::HRESULT GraphicsApi_IDirect3DDevice9_BeginScene();
// Closes the scene opened by BeginScene, and has to come before the frame is presented.
win32::HRESULT GraphicsApi_IDirect3DDevice9_EndScene();
// A `count` of 0 with null `rects` clears the whole viewport, not the whole target when the
// viewport is smaller. `flags` choose among colour, depth and stencil, and naming a buffer that is
// not there makes the call fail.
win32::HRESULT GraphicsApi_IDirect3DDevice9_Clear(win32::DWORD count, const d3d9::D3DRECT* rects,
                                                  win32::DWORD flags, D3DCOLOR colour, float z,
                                                  win32::DWORD stencil);
// `state` selects the world, view, projection or texture matrix. The fixed pipeline uses these; a
// vertex shader gets its matrices through constants instead.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetTransform(int state, const d3d9::D3DMATRIX* matrix);
// The rectangle must lie within the current render target, so set the target first.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetViewport(const d3d9::D3DVIEWPORT9* viewport);
// Has an effect only with fixed-function lighting switched on.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetMaterial(const d3d9::D3DMATERIAL9* material);
// Fills the caller's structure with the current material, which allows it to be changed for a
// while and put back.
win32::HRESULT GraphicsApi_IDirect3DDevice9_GetMaterial(d3d9::D3DMATERIAL9* material);
// Sets the properties of a light but does not switch it on. That is done by LightEnable with the
// same index.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetLight(win32::DWORD index, const d3d9::D3DLIGHT9* light);
// Enabling an index that SetLight has not filled gives a default directional light, so set the
// light first.
win32::HRESULT GraphicsApi_IDirect3DDevice9_LightEnable(win32::DWORD index, win32::BOOL enable);
// `value` is a raw DWORD even for states that are floats. Those take the bits of the float, not a
// converted number: 1.0f is passed as 0x3F800000.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetRenderState(win32::DWORD state, win32::DWORD value);
// The device keeps a reference to a texture that is set. Set the stage to null before relying on a
// release to free the texture.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetTexture(win32::DWORD stage, IDirect3DBaseTexture9* texture);
// Controls how a stage combines colour and alpha without a pixel shader. Filtering and addressing
// belong to SetSamplerState.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetTextureStageState(win32::DWORD stage, win32::DWORD type,
                                                                 win32::DWORD value);
// The setting stays with the sampler, not the texture, so it carries over when another texture is
// set. Float values such as the mip bias are passed as bits, as in SetRenderState.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetSamplerState(win32::DWORD sampler, win32::DWORD type,
                                                            win32::DWORD value);
// Takes effect only while the scissor test render state is on. Setting a new render target resets
// the rectangle.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetScissorRect(const win32::RECT* rect);
// `baseVertex` is added to each index read: index 5 with a base of 100 fetches vertex 105.
// `minVertex` is counted from that base as well. The count is in primitives, so 12 triangles of a
// list read 36 indices from `startIndex` on.
win32::HRESULT GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitive(int type, int baseVertex,
                                                                 win32::UINT minVertex,
                                                                 win32::UINT vertexCount,
                                                                 win32::UINT startIndex,
                                                                 win32::UINT primitiveCount);
// Draws straight from the caller's memory, with `stride` in bytes. The device forgets its stream 0
// buffer afterwards, so call SetStreamSource again before drawing from a buffer.
win32::HRESULT GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(int type, win32::UINT primitiveCount,
                                                            const void* vertices, win32::UINT stride);
// Takes both indices and vertices from memory. Afterwards stream 0 and the index buffer are both
// unset and must be set again before DrawIndexedPrimitive.
win32::HRESULT GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(int type, win32::UINT minVertex,
                                                                   win32::UINT vertexCount,
                                                                   win32::UINT primitiveCount,
                                                                   const void* indices, int indexFormat,
                                                                   const void* vertices, win32::UINT stride);
// The element array has no count: it must finish with the end marker, or the device reads past it.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexDeclaration(
    const d3d9::D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
// Replaces a format chosen by SetFVF. The later of the two calls decides how vertices are read.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
// The short way to describe vertices by flag bits. It displaces a declaration that was set, so the
// declaration must be set again when it is needed.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetFVF(win32::DWORD fvf);
// Reads tokens up to their end mark. Creating the shader does not select it; that takes
// SetVertexShader.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexShader(const win32::DWORD* function,
                                                               IDirect3DVertexShader9** shader);
// Null goes back to fixed-function vertex processing, where the SetTransform matrices apply again.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShader(IDirect3DVertexShader9* shader);
// `start` and `count` are in registers of four floats, not in floats. One 4 x 4 matrix has a
// `count` of 4 and reads 16 floats.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantF(win32::UINT start, const float* data,
                                                                     win32::UINT count);
// Integer registers also hold four values, so a `count` of 2 reads 8 ints. They are separate from
// the float registers with the same numbers.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantI(win32::UINT start, const int* data,
                                                                     win32::UINT count);
// Differs from the float and integer forms: a register is a single BOOL, so a `count` of 4 reads 4
// values.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantB(win32::UINT start,
                                                                     const win32::BOOL* data,
                                                                     win32::UINT count);
// `offset` and `stride` are in bytes. The stride must match the vertex layout in force, or
// vertices are read from the wrong places.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetStreamSource(win32::UINT stream,
                                                            IDirect3DVertexBuffer9* buffer,
                                                            win32::UINT offset, win32::UINT stride);
// Used by DrawIndexedPrimitive only. DrawIndexedPrimitiveUP brings its own indices and clears this
// setting.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetIndices(IDirect3DIndexBuffer9* buffer);
// Works like the vertex shader creation, without selecting the new shader.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreatePixelShader(const win32::DWORD* function,
                                                              IDirect3DPixelShader9** shader);
// Null returns to the texture stage states for colour blending.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShader(IDirect3DPixelShader9* shader);
// Pixel shader constants are kept apart from the vertex shader's, so a value both need must be set
// twice. Four floats make one register here too.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantF(win32::UINT start, const float* data,
                                                                    win32::UINT count);
// Reads four ints per register, like the vertex shader form.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantI(win32::UINT start, const int* data,
                                                                    win32::UINT count);
// Reads one BOOL per register, like the vertex shader form.
win32::HRESULT GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantB(win32::UINT start,
                                                                    const win32::BOOL* data,
                                                                    win32::UINT count);

// Same arguments and order as the direct form, with the flag last, so a caller can switch between
// the two by adding one parameter.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateRenderTarget_ASync(
    win32::UINT width, win32::UINT height, int format, int multiSample, win32::DWORD quality,
    win32::BOOL lockable, IDirect3DSurface9** surface, void* sharedHandle, int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface_ASync(
    win32::UINT width, win32::UINT height, int format, int multiSample, win32::DWORD quality,
    win32::BOOL discard, IDirect3DSurface9** surface, void* sharedHandle, int loadingThread);
// The new texture is in `texture` when this returns, whichever thread made it, so the result can
// be checked at once.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(win32::UINT width, win32::UINT height,
                                                                win32::UINT levels, win32::DWORD usage,
                                                                int format, int pool,
                                                                IDirect3DTexture9** texture,
                                                                void* sharedHandle, int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateCubeTexture_ASync(win32::UINT edge, win32::UINT levels,
                                                                    win32::DWORD usage, int format, int pool,
                                                                    IDirect3DCubeTexture9** texture,
                                                                    void* sharedHandle, int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DDevice9_ColorFill_ASync(IDirect3DSurface9* surface,
                                                            const win32::RECT* rect, D3DCOLOR colour,
                                                            int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface_ASync(
    win32::UINT width, win32::UINT height, int format, int pool, IDirect3DSurface9** surface,
    void* sharedHandle, int loadingThread);
// The usual last step of loading: fill a system memory texture, then copy it to the one that is
// drawn with.
win32::HRESULT GraphicsApi_IDirect3DDevice9_UpdateTexture_ASync(IDirect3DBaseTexture9* source,
                                                                IDirect3DBaseTexture9* destination,
                                                                int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexShader_ASync(const win32::DWORD* function,
                                                                     IDirect3DVertexShader9** shader,
                                                                     int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreatePixelShader_ASync(const win32::DWORD* function,
                                                                    IDirect3DPixelShader9** shader,
                                                                    int loadingThread);
// The direct form is not declared here, so a caller on the main thread passes 0 for
// `loadingThread`.
win32::HRESULT GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(IDirect3DSurface9* source,
                                                                const win32::RECT* sourceRect,
                                                                IDirect3DSurface9* destination,
                                                                const win32::POINT* destinationPoint,
                                                                int loadingThread);
// Also lacks a direct form in this header. A flag of 0 creates the buffer on the calling thread.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateVertexBuffer_ASync(win32::UINT length, win32::DWORD usage,
                                                                     win32::DWORD fvf, int pool,
                                                                     IDirect3DVertexBuffer9** buffer,
                                                                     void* sharedHandle, int loadingThread);
// Differs from the vertex buffer form in its third argument, an index format in place of `fvf`.
win32::HRESULT GraphicsApi_IDirect3DDevice9_CreateIndexBuffer_ASync(win32::UINT length, win32::DWORD usage,
                                                                    int format, int pool,
                                                                    IDirect3DIndexBuffer9** buffer,
                                                                    void* sharedHandle, int loadingThread);

// ---- Direct3D 9 resources ----------------------------------------------------------------

win32::HRESULT GraphicsApi_IDirect3DTexture9_GetSurfaceLevel(IDirect3DTexture9* texture, win32::UINT level,
                                                             IDirect3DSurface9** surface);
// Fills in size, format, pool and multisampling, which tells a caller whether the surface can be
// locked or needs resolving first.
win32::HRESULT GraphicsApi_IDirect3DSurface9_GetDesc(IDirect3DSurface9* surface, d3d9::D3DSURFACE_DESC* desc);
// A null `rect` locks the whole surface. Step from row to row by the pitch in `locked`, not by
// width times pixel size. A render target can be locked only if it was created as lockable.
win32::HRESULT GraphicsApi_IDirect3DSurface9_LockRect(IDirect3DSurface9* surface,
                                                      d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                                                      win32::DWORD flags);
// Until this is called the device cannot use the surface, so it must follow a successful lock on
// the early exits too.
win32::HRESULT GraphicsApi_IDirect3DSurface9_UnlockRect(IDirect3DSurface9* surface);
// Lock and Unlock of a level of a volume texture (a null box is the whole level).
win32::HRESULT GraphicsApi_IDirect3DVolumeTexture9_LockBox(IDirect3DVolumeTexture9* texture, win32::UINT level,
                                                         d3d9::D3DLOCKED_BOX* locked, win32::DWORD flags);
// Must be given the level that was locked, as each level has its own lock.
win32::HRESULT GraphicsApi_IDirect3DVolumeTexture9_UnlockBox(IDirect3DVolumeTexture9* texture, win32::UINT level);
// Lock and Unlock of a vertex or an index buffer.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock(IDirect3DVertexBuffer9* buffer, win32::UINT offset,
                                                       win32::UINT size, void** data, win32::DWORD flags);
// Overload for index buffers, picked by the pointer type. `offset` and `size` are in bytes, and
// both 0 means the whole buffer.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock(IDirect3DIndexBuffer9* buffer, win32::UINT offset,
                                                       win32::UINT size, void** data, win32::DWORD flags);
// The pointer from Lock must not be used after this, as the memory may have moved.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock(IDirect3DVertexBuffer9* buffer);
// Index buffer counterpart of the overload above. Unlock before drawing with the buffer.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock(IDirect3DIndexBuffer9* buffer);

// Adds a reference to the level's surface, which the caller has to release.
win32::HRESULT GraphicsApi_IDirect3DTexture9_GetSurfaceLevel_ASync(IDirect3DTexture9* texture,
                                                                   win32::UINT level,
                                                                   IDirect3DSurface9** surface,
                                                                   int loadingThread);
// `locked` is filled by the time this returns, so a loading thread can write the pixels itself and
// then call the unlock form.
win32::HRESULT GraphicsApi_IDirect3DTexture9_LockRect_ASync(IDirect3DTexture9* texture, win32::UINT level,
                                                            d3d9::D3DLOCKED_RECT* locked,
                                                            const win32::RECT* rect, win32::DWORD flags,
                                                            int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(IDirect3DTexture9* texture, win32::UINT level,
                                                              int loadingThread);
// `face` runs from 0 to 5, in the order +X, -X, +Y, -Y, +Z, -Z.
win32::HRESULT GraphicsApi_IDirect3DCubeTexture9_GetCubeMapSurface_ASync(IDirect3DCubeTexture9* texture,
                                                                         int face, win32::UINT level,
                                                                         IDirect3DSurface9** surface,
                                                                         int loadingThread);
// To fill a whole cube texture, lock and unlock once per face and level: 6 faces with 3 levels
// take 18 pairs.
win32::HRESULT GraphicsApi_IDirect3DCubeTexture9_LockRect_ASync(IDirect3DCubeTexture9* texture, int face,
                                                                win32::UINT level,
                                                                d3d9::D3DLOCKED_RECT* locked,
                                                                const win32::RECT* rect, win32::DWORD flags,
                                                                int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DCubeTexture9_UnlockRect_ASync(IDirect3DCubeTexture9* texture, int face,
                                                                  win32::UINT level, int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DSurface9_LockRect_ASync(IDirect3DSurface9* surface,
                                                            d3d9::D3DLOCKED_RECT* locked,
                                                            const win32::RECT* rect, win32::DWORD flags,
                                                            int loadingThread);
// Call it even when filling the surface failed halfway, because a surface left locked cannot be
// copied from.
win32::HRESULT GraphicsApi_IDirect3DSurface9_UnlockRect_ASync(IDirect3DSurface9* surface, int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(IDirect3DVertexBuffer9* buffer,
                                                             win32::UINT offset, win32::UINT size,
                                                             void** data, win32::DWORD flags,
                                                             int loadingThread);
// Shares its name with the vertex buffer form, so a null literal as `buffer` would be ambiguous. A
// typed pointer is needed.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(IDirect3DIndexBuffer9* buffer,
                                                             win32::UINT offset, win32::UINT size,
                                                             void** data, win32::DWORD flags,
                                                             int loadingThread);
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(IDirect3DVertexBuffer9* buffer,
                                                               int loadingThread);
// The buffer's type alone chooses between this and the vertex buffer form.
win32::HRESULT GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(IDirect3DIndexBuffer9* buffer,
                                                               int loadingThread);

}  // namespace RuZiv
