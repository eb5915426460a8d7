/*
 * Stands in for the Direct3D 9 root object, device, textures, surfaces and buffers in tests. Each
 * method first passes its name and arguments to Note, then returns a result without doing any
 * graphics work. Calls that hand back a pointer through a pointer-to-pointer argument end in
 * Answer on that argument, and nearly all the others return g_answer as it stands. That value is
 * shared, so changing it changes the result of calls on all these objects at once. No call depends
 * on an earlier one: what a Set method receives is not kept for a later Get or draw.
 */
#pragma once
// Direct3D 9 objects that answer whatever the test says and note each call,
// as answering_fakes.h does for Direct3D 11 and DXGI.

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/dxcalls/answering_fakes.h"

namespace dxcalls_test {

// The adapter-level fake, and the one class here with fields of its own. A test fills monitor and
// levels before running the code that queries them, and reads checks afterwards.
class AnsweringDirect3D9 : public Answering<d3d9::IDirect3D9> {
 public:
  win32::HRESULT GetAdapterDisplayMode(win32::UINT adapter, d3d9::D3DDISPLAYMODE* mode) override {
    Note("GetAdapterDisplayMode", adapter, mode);
    // Nothing in this method fills *mode, so even when g_answer is a success code the caller sees
    // whatever the structure held before the call. A test that needs a certain display mode has to
    // put it there itself.
    return g_answer;
  }
  win32::HRESULT CreateDevice(win32::UINT adapter, int deviceType, win32::HWND focusWindow,
                              win32::DWORD behaviourFlags, d3d9::D3DPRESENT_PARAMETERS* parameters,
                              d3d9::IDirect3DDevice9** device) override {
    // The present parameters are noted by address and not written back here, whereas a real
    // runtime may replace zero back buffer sizes with the window's. Code that reads the sizes
    // after this call gets its own values.
    Note("CreateDevice", adapter, deviceType, focusWindow, behaviourFlags, parameters, device);
    return Answer(device);
  }
  win32::HRESULT GetAdapterIdentifier(win32::UINT adapter, win32::DWORD flags,
                                      d3d9::D3DADAPTER_IDENTIFIER9* identifier) override {
    Note("GetAdapterIdentifier", adapter, flags, identifier);
    return g_answer;
  }
  win32::HRESULT CheckDeviceFormat(win32::UINT adapter, int deviceType, int adapterFormat, win32::DWORD usage,
                                   int resourceType, int checkFormat) override {
    // The three formats and types are all plain ints, so the compiler cannot catch two of them
    // swapped by the caller. The noted order, which is that of the signature, is what shows such a
    // mistake.
    Note("CheckDeviceFormat", adapter, deviceType, adapterFormat, usage, resourceType, checkFormat);
    return g_answer;
  }
  win32::HRESULT CheckDepthStencilMatch(win32::UINT adapter, int deviceType, int adapterFormat,
                                        int renderTargetFormat, int depthStencilFormat) override {
    Note("CheckDepthStencilMatch", adapter, deviceType, adapterFormat, renderTargetFormat,
         depthStencilFormat);
    return g_answer;
  }
  win32::HRESULT GetDeviceCaps(win32::UINT adapter, int deviceType, d3d9::D3DCAPS9* caps) override {
    Note("GetDeviceCaps", adapter, deviceType, caps);
    // The capability structure stays as the caller left it, as in the device's method of the same
    // name. Both note "GetDeviceCaps", but this one with three arguments and the device's with
    // one.
    return g_answer;
  }
  win32::HMONITOR GetAdapterMonitor(win32::UINT adapter) override {
    Note("GetAdapterMonitor", adapter);
    // The result is a handle and not an HRESULT, so g_answer cannot serve here. The same handle
    // comes back for every adapter number.
    return monitor;
  }
  // Levels from `levels` by (format, type); other pairs answer g_answer.
  win32::HRESULT CheckDeviceMultiSampleType(win32::UINT adapter, int deviceType, int format,
                                            win32::BOOL windowed, int type,
                                            win32::DWORD* qualityLevels) override {
    Note("CheckDeviceMultiSampleType", adapter, deviceType, format, windowed, type, qualityLevels);
    // Recorded before the lookup, so pairs that are not in levels appear in checks too, in call
    // order and with repeats kept. Adapter and device type go only to Note.
    checks.emplace_back(format, type, windowed);
    // The key leaves out windowed, so a windowed and a full-screen query for the same pair get the
    // same result. With levels holding {22, 4} -> 3, a query for format 22 and type 4 stores 3 in
    // *qualityLevels and returns S_OK, while format 22 and type 8 falls through to g_answer.
    const auto found = levels.find({format, type});
    // On this path *qualityLevels is not written. If g_answer is a success code, a caller that
    // goes on to read the count finds its own earlier value there.
    if (found == levels.end()) return g_answer;
    *qualityLevels = found->second;
    // A listed pair succeeds even while g_answer holds a failure, which lets a test refuse most
    // types and accept chosen ones. The write above means that qualityLevels must not be null for
    // a listed pair.
    return win32::S_OK;
  }

  // Null until a test sets it, so by default GetAdapterMonitor reports no monitor.
  win32::HMONITOR monitor = nullptr;
  // Keyed by (format, type) in that order; the value is the number stored in *qualityLevels. An
  // entry of 0 still counts as found and gives S_OK. While the map is empty, every check answers
  // g_answer.
  std::map<std::pair<int, int>, win32::DWORD> levels;
  // Every multisample check as (format, type, windowed).
  std::vector<std::tuple<int, int, win32::BOOL>> checks;
};

// The device fake keeps no state of its own: bindings, render states and scene nesting are not
// tracked, so calls are accepted in any order. Its notes do not include the device's address,
// unlike those of the textures, surfaces and buffers below, so two devices cannot be told apart by
// their arguments.
class AnsweringDevice9 : public Answering<d3d9::IDirect3DDevice9> {
 public:
  win32::HRESULT CreateTexture(win32::UINT width, win32::UINT height, win32::UINT levels, win32::DWORD usage,
                               int format, int pool, d3d9::IDirect3DTexture9** texture,
                               void* sharedHandle) override {
    Note("CreateTexture", width, height, levels, usage, format, pool, texture, sharedHandle);
    // The size, level count, format and pool are only noted; Answer receives nothing but the
    // out-pointer. What comes back therefore does not vary with the requested dimensions, and a
    // test checks those through the note.
    return Answer(texture);
  }
  win32::HRESULT UpdateTexture(d3d9::IDirect3DBaseTexture9* source,
                               d3d9::IDirect3DBaseTexture9* destination) override {
    // Source and destination have the same type, so a swapped pair would compile; the position in
    // the note is what tells them apart.
    Note("UpdateTexture", source, destination);
    return g_answer;
  }
  win32::HRESULT TestCooperativeLevel() override {
    Note("TestCooperativeLevel");
    // A test can play a lost device by putting that code in g_answer, but the other calls that
    // return g_answer then report it too until the value is changed back.
    return g_answer;
  }
  win32::HRESULT GetBackBuffer(win32::UINT swapChain, win32::UINT index, int type,
                               d3d9::IDirect3DSurface9** surface) override {
    Note("GetBackBuffer", swapChain, index, type, surface);
    // Neither the swap chain number nor the buffer index is range-checked, so index 5 takes the
    // same path as index 0.
    return Answer(surface);
  }
  win32::HRESULT SetRenderTarget(win32::DWORD index, d3d9::IDirect3DSurface9* surface) override {
    Note("SetRenderTarget", index, surface);
    return g_answer;
  }
  win32::HRESULT SetViewport(const d3d9::D3DVIEWPORT9* viewport) override {
    // Note gets the address and not the fields. A test that compares viewport values must read
    // them through the pointer while the caller's structure still exists.
    Note("SetViewport", viewport);
    return g_answer;
  }
  win32::HRESULT SetMaterial(const d3d9::D3DMATERIAL9* material) override {
    Note("SetMaterial", material);
    return g_answer;
  }
  win32::HRESULT GetMaterial(d3d9::D3DMATERIAL9* material) override {
    Note("GetMaterial", material);
    // Not paired with SetMaterial: *material is left alone here, so a material set earlier does
    // not come back.
    return g_answer;
  }
  win32::HRESULT SetRenderState(win32::DWORD state, win32::DWORD value) override {
    Note("SetRenderState", state, value);
    return g_answer;
  }
  win32::HRESULT SetSamplerState(win32::DWORD sampler, win32::DWORD type, win32::DWORD value) override {
    // All three values are DWORDs, so exchanging the sampler and the state type would compile and
    // shows only in the order noted.
    Note("SetSamplerState", sampler, type, value);
    return g_answer;
  }
  win32::HRESULT BeginScene() override {
    Note("BeginScene");
    return g_answer;
  }
  win32::HRESULT EndScene() override {
    // No check is made that a matching BeginScene came first. A test of scene pairing has to
    // compare the noted calls.
    Note("EndScene");
    return g_answer;
  }
  win32::HRESULT SetDialogBoxMode(win32::BOOL enable) override {
    Note("SetDialogBoxMode", enable);
    return g_answer;
  }
  win32::HRESULT Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                         const void* dirtyRegion) override {
    Note("Present", source, destination, window, dirtyRegion);
    return g_answer;
  }
  win32::HRESULT GetDeviceCaps(d3d9::D3DCAPS9* caps) override {
    Note("GetDeviceCaps", caps);
    return g_answer;
  }
  win32::HRESULT GetSwapChain(win32::UINT index, d3d9::IDirect3DSwapChain9** chain) override {
    Note("GetSwapChain", index, chain);
    return Answer(chain);
  }
  win32::HRESULT CreateVolumeTexture(win32::UINT width, win32::UINT height, win32::UINT depth,
                                     win32::UINT levels, win32::DWORD usage, int format, int pool,
                                     d3d9::IDirect3DVolumeTexture9** texture, void* sharedHandle) override {
    Note("CreateVolumeTexture", width, height, depth, levels, usage, format, pool, texture, sharedHandle);
    // Same path as CreateTexture, with depth noted between height and levels.
    return Answer(texture);
  }
  win32::HRESULT CreateCubeTexture(win32::UINT edge, win32::UINT levels, win32::DWORD usage, int format,
                                   int pool, d3d9::IDirect3DCubeTexture9** texture,
                                   void* sharedHandle) override {
    Note("CreateCubeTexture", edge, levels, usage, format, pool, texture, sharedHandle);
    return Answer(texture);
  }
  win32::HRESULT CreateVertexBuffer(win32::UINT length, win32::DWORD usage, win32::DWORD fvf, int pool,
                                    d3d9::IDirect3DVertexBuffer9** buffer, void* sharedHandle) override {
    Note("CreateVertexBuffer", length, usage, fvf, pool, buffer, sharedHandle);
    // No memory of the given length is set aside here. The buffer's Lock is a separate fake call
    // that knows nothing of this length.
    return Answer(buffer);
  }
  win32::HRESULT CreateIndexBuffer(win32::UINT length, win32::DWORD usage, int format, int pool,
                                   d3d9::IDirect3DIndexBuffer9** buffer, void* sharedHandle) override {
    Note("CreateIndexBuffer", length, usage, format, pool, buffer, sharedHandle);
    return Answer(buffer);
  }
  win32::HRESULT CreateRenderTarget(win32::UINT width, win32::UINT height, int format, int multiSample,
                                    win32::DWORD quality, win32::BOOL lockable,
                                    d3d9::IDirect3DSurface9** surface, void* sharedHandle) override {
    Note("CreateRenderTarget", width, height, format, multiSample, quality, lockable, surface, sharedHandle);
    // The sixth argument is lockable here but discard in CreateDepthStencilSurface. The two
    // signatures otherwise match in types, so the name noted first is what separates the calls.
    return Answer(surface);
  }
  win32::HRESULT CreateDepthStencilSurface(win32::UINT width, win32::UINT height, int format, int multiSample,
                                           win32::DWORD quality, win32::BOOL discard,
                                           d3d9::IDirect3DSurface9** surface, void* sharedHandle) override {
    Note("CreateDepthStencilSurface", width, height, format, multiSample, quality, discard, surface,
         sharedHandle);
    return Answer(surface);
  }
  win32::HRESULT UpdateSurface(d3d9::IDirect3DSurface9* source, const win32::RECT* sourceRect,
                               d3d9::IDirect3DSurface9* destination,
                               const win32::POINT* destinationPoint) override {
    // Each surface is followed by its own rectangle or point, in the interface's order. A null
    // rectangle or point is noted like any other pointer, since nothing here reads through it.
    Note("UpdateSurface", source, sourceRect, destination, destinationPoint);
    return g_answer;
  }
  win32::HRESULT GetRenderTargetData(d3d9::IDirect3DSurface9* renderTarget,
                                     d3d9::IDirect3DSurface9* destination) override {
    Note("GetRenderTargetData", renderTarget, destination);
    return g_answer;
  }
  win32::HRESULT StretchRect(d3d9::IDirect3DSurface9* source, const win32::RECT* sourceRect,
                             d3d9::IDirect3DSurface9* destination, const win32::RECT* destinationRect,
                             int filter) override {
    Note("StretchRect", source, sourceRect, destination, destinationRect, filter);
    // No pixels are copied, and the rectangles are not compared with any surface size.
    return g_answer;
  }
  win32::HRESULT ColorFill(d3d9::IDirect3DSurface9* surface, const win32::RECT* rect,
                           d3d9::D3DCOLOR colour) override {
    Note("ColorFill", surface, rect, colour);
    return g_answer;
  }
  win32::HRESULT CreateOffscreenPlainSurface(win32::UINT width, win32::UINT height, int format, int pool,
                                             d3d9::IDirect3DSurface9** surface, void* sharedHandle) override {
    Note("CreateOffscreenPlainSurface", width, height, format, pool, surface, sharedHandle);
    return Answer(surface);
  }
  win32::HRESULT SetDepthStencilSurface(d3d9::IDirect3DSurface9* surface) override {
    Note("SetDepthStencilSurface", surface);
    return g_answer;
  }
  win32::HRESULT GetDepthStencilSurface(d3d9::IDirect3DSurface9** surface) override {
    Note("GetDepthStencilSurface", surface);
    // Unrelated to SetDepthStencilSurface: the surface last set is not remembered, so code that
    // saves and later restores the binding gets back what Answer supplies.
    return Answer(surface);
  }
  win32::HRESULT Clear(win32::DWORD count, const d3d9::D3DRECT* rects, win32::DWORD flags,
                       d3d9::D3DCOLOR colour, float z, win32::DWORD stencil) override {
    // The rectangle count is noted beside the pointer but not checked against it, so a count of 0
    // with null rectangles passes through like any other clear.
    Note("Clear", count, rects, flags, colour, z, stencil);
    return g_answer;
  }
  win32::HRESULT SetTransform(int state, const d3d9::D3DMATRIX* matrix) override {
    // Only the matrix's address reaches Note, so two different matrices built in turn in the same
    // variable give equal arguments.
    Note("SetTransform", state, matrix);
    return g_answer;
  }
  win32::HRESULT SetLight(win32::DWORD index, const d3d9::D3DLIGHT9* light) override {
    Note("SetLight", index, light);
    return g_answer;
  }
  win32::HRESULT LightEnable(win32::DWORD index, win32::BOOL enable) override {
    Note("LightEnable", index, enable);
    return g_answer;
  }
  win32::HRESULT SetTexture(win32::DWORD stage, d3d9::IDirect3DBaseTexture9* texture) override {
    Note("SetTexture", stage, texture);
    return g_answer;
  }
  win32::HRESULT SetTextureStageState(win32::DWORD stage, win32::DWORD type, win32::DWORD value) override {
    Note("SetTextureStageState", stage, type, value);
    return g_answer;
  }
  win32::HRESULT SetScissorRect(const win32::RECT* rect) override {
    Note("SetScissorRect", rect);
    return g_answer;
  }
  win32::HRESULT DrawIndexedPrimitive(int type, int baseVertex, win32::UINT minVertex,
                                      win32::UINT vertexCount, win32::UINT startIndex,
                                      win32::UINT primitiveCount) override {
    // Six integers in a row, with startIndex after vertexCount. Keep this order when editing,
    // because tests can only match arguments by position.
    Note("DrawIndexedPrimitive", type, baseVertex, minVertex, vertexCount, startIndex, primitiveCount);
    return g_answer;
  }
  win32::HRESULT DrawPrimitiveUP(int type, win32::UINT primitiveCount, const void* vertices,
                                 win32::UINT stride) override {
    Note("DrawPrimitiveUP", type, primitiveCount, vertices, stride);
    // The vertex memory is not read by this method, so primitiveCount and stride need not describe
    // a real array.
    return g_answer;
  }
  win32::HRESULT DrawIndexedPrimitiveUP(int type, win32::UINT minVertex, win32::UINT vertexCount,
                                        win32::UINT primitiveCount, const void* indices, int indexFormat,
                                        const void* vertices, win32::UINT stride) override {
    Note("DrawIndexedPrimitiveUP", type, minVertex, vertexCount, primitiveCount, indices, indexFormat,
         vertices, stride);
    return g_answer;
  }
  win32::HRESULT CreateVertexDeclaration(const d3d9::D3DVERTEXELEMENT9* elements,
                                         d3d9::IDirect3DVertexDeclaration9** declaration) override {
    Note("CreateVertexDeclaration", elements, declaration);
    // The element array is not walked, so a list without its end marker is not noticed here.
    return Answer(declaration);
  }
  win32::HRESULT SetVertexDeclaration(d3d9::IDirect3DVertexDeclaration9* declaration) override {
    Note("SetVertexDeclaration", declaration);
    return g_answer;
  }
  win32::HRESULT SetFVF(win32::DWORD fvf) override {
    Note("SetFVF", fvf);
    return g_answer;
  }
  win32::HRESULT CreateVertexShader(const win32::DWORD* function,
                                    d3d9::IDirect3DVertexShader9** shader) override {
    Note("CreateVertexShader", function, shader);
    // The shader code is not parsed; the function pointer is noted and the result depends on
    // Answer alone.
    return Answer(shader);
  }
  win32::HRESULT SetVertexShader(d3d9::IDirect3DVertexShader9* shader) override {
    Note("SetVertexShader", shader);
    return g_answer;
  }
  win32::HRESULT SetVertexShaderConstantF(win32::UINT start, const float* data, win32::UINT count) override {
    Note("SetVertexShaderConstantF", start, data, count);
    return g_answer;
  }
  win32::HRESULT SetVertexShaderConstantI(win32::UINT start, const int* data, win32::UINT count) override {
    Note("SetVertexShaderConstantI", start, data, count);
    return g_answer;
  }
  win32::HRESULT SetVertexShaderConstantB(win32::UINT start, const win32::BOOL* data,
                                          win32::UINT count) override {
    Note("SetVertexShaderConstantB", start, data, count);
    return g_answer;
  }
  win32::HRESULT SetStreamSource(win32::UINT stream, d3d9::IDirect3DVertexBuffer9* buffer, win32::UINT offset,
                                 win32::UINT stride) override {
    Note("SetStreamSource", stream, buffer, offset, stride);
    // No reference is taken on the buffer in this method, unlike on a real device, which holds one
    // while the buffer is bound.
    return g_answer;
  }
  win32::HRESULT SetIndices(d3d9::IDirect3DIndexBuffer9* buffer) override {
    Note("SetIndices", buffer);
    return g_answer;
  }
  win32::HRESULT CreatePixelShader(const win32::DWORD* function,
                                   d3d9::IDirect3DPixelShader9** shader) override {
    Note("CreatePixelShader", function, shader);
    return Answer(shader);
  }
  win32::HRESULT SetPixelShader(d3d9::IDirect3DPixelShader9* shader) override {
    Note("SetPixelShader", shader);
    return g_answer;
  }
  win32::HRESULT SetPixelShaderConstantF(win32::UINT start, const float* data, win32::UINT count) override {
    Note("SetPixelShaderConstantF", start, data, count);
    return g_answer;
  }
  win32::HRESULT SetPixelShaderConstantI(win32::UINT start, const int* data, win32::UINT count) override {
    Note("SetPixelShaderConstantI", start, data, count);
    return g_answer;
  }
  win32::HRESULT SetPixelShaderConstantB(win32::UINT start, const win32::BOOL* data,
                                         win32::UINT count) override {
    Note("SetPixelShaderConstantB", start, data, count);
    return g_answer;
  }
};

// From here on the notes start with the object's own address, so a test holding several textures
// can tell which one was used.
class AnsweringTexture9 : public Answering<d3d9::IDirect3DTexture9> {
 public:
  win32::HRESULT LockRect(win32::UINT level, d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                          win32::DWORD flags) override {
    Note("LockRect", static_cast<void*>(this), level, locked, rect, flags);
    // *locked receives no address or pitch here. Code that writes texels after a successful answer
    // uses whatever the test or the caller put into that structure beforehand.
    return g_answer;
  }
  win32::HRESULT UnlockRect(win32::UINT level) override {
    Note("UnlockRect", static_cast<void*>(this), level);
    return g_answer;
  }
  win32::HRESULT GetSurfaceLevel(win32::UINT level, d3d9::IDirect3DSurface9** surface) override {
    Note("GetSurfaceLevel", static_cast<void*>(this), level, surface);
    // The level is not checked against a level count, so any number reaches Answer.
    return Answer(surface);
  }
};

// The cube variant adds the face before the level. Its LockRect and UnlockRect share their names
// with the texture's and surface's in the notes, so an expected call must include the face as well
// as the address.
class AnsweringCubeTexture9 : public Answering<d3d9::IDirect3DCubeTexture9> {
 public:
  win32::HRESULT GetCubeMapSurface(int face, win32::UINT level, d3d9::IDirect3DSurface9** surface) override {
    Note("GetCubeMapSurface", static_cast<void*>(this), face, level, surface);
    return Answer(surface);
  }
  win32::HRESULT LockRect(int face, win32::UINT level, d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                          win32::DWORD flags) override {
    Note("LockRect", static_cast<void*>(this), face, level, locked, rect, flags);
    return g_answer;
  }
  win32::HRESULT UnlockRect(int face, win32::UINT level) override {
    Note("UnlockRect", static_cast<void*>(this), face, level);
    return g_answer;
  }
};

class AnsweringSurface9 : public Answering<d3d9::IDirect3DSurface9> {
 public:
  win32::HRESULT GetDesc(d3d9::D3DSURFACE_DESC* desc) override {
    Note("GetDesc", static_cast<void*>(this), desc);
    // The description is not filled in, so a caller that sizes something from it works with the
    // values already in *desc.
    return g_answer;
  }
  win32::HRESULT LockRect(d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect,
                          win32::DWORD flags) override {
    Note("LockRect", static_cast<void*>(this), locked, rect, flags);
    return g_answer;
  }
  win32::HRESULT UnlockRect() override {
    // The address is the only argument, and so the only thing that links an unlock to the surface
    // it belongs to.
    Note("UnlockRect", static_cast<void*>(this));
    return g_answer;
  }
};

class AnsweringVertexBuffer9 : public Answering<d3d9::IDirect3DVertexBuffer9> {
 public:
  win32::HRESULT Lock(win32::UINT offset, win32::UINT size, void** data, win32::DWORD flags) override {
    Note("Lock", static_cast<void*>(this), offset, size, data, flags);
    // The data pointer goes through the same Answer path as created objects, although callers use
    // it as memory. The offset is not added to it here: a lock at 64 and one at 0 differ only in
    // the note.
    return Answer(data);
  }
  win32::HRESULT Unlock() override {
    Note("Unlock", static_cast<void*>(this));
    return g_answer;
  }
};

// Its notes have the same names and argument layout as the vertex buffer's, so the address is what
// tells a vertex lock from an index lock.
class AnsweringIndexBuffer9 : public Answering<d3d9::IDirect3DIndexBuffer9> {
 public:
  win32::HRESULT Lock(win32::UINT offset, win32::UINT size, void** data, win32::DWORD flags) override {
    Note("Lock", static_cast<void*>(this), offset, size, data, flags);
    return Answer(data);
  }
  win32::HRESULT Unlock() override {
    Note("Unlock", static_cast<void*>(this));
    return g_answer;
  }
};

// For interfaces that need nothing beyond what Answering already implements. If an interface has a
// further pure virtual method, the instantiation stays abstract and creating an object fails to
// compile; such an interface needs a class of its own like those above.
template <typename Interface>
class AnsweringPlain9 final : public Answering<Interface> {};

}  // namespace dxcalls_test
