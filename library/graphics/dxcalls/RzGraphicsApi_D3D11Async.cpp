// The Direct3D 11 calls a loading thread makes: at once when the flag is
// 0, else on the main thread (RzGraphicsApi_MainThreadCall.h), counted as
// the direct calls are.

#include <array>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Counting.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"

namespace RuZiv {
namespace {

// Volume textures are only made by loading threads, so the direct call
// lives here.
win32::HRESULT CreateTexture3D(const d3d11::D3D11_TEXTURE3D_DESC* desc,
                               const d3d11::D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture3D** texture) {
  // The creation is evaluated first, as an argument, so the counter receives its finished HRESULT
  // and hands it back to the caller.
  return GraphicsApi_CountCreated(D3D11ObjectKind::Texture3D,
                                  g_D3D11Device->CreateTexture3D(desc, initialData, texture));
}

// A free function, since its address is what GraphicsApi_CallAsync takes as template argument. The
// global context is read when the call runs, not when it is requested, so it must still exist
// then.
void Unmap(ID3D11Resource* resource, win32::UINT subresource) {
  g_D3D11DeviceContext->Unmap(resource, subresource);
}

// The colour travels by value, so the main thread reads its own copy.
void ClearRenderTargetView(ID3D11RenderTargetView* view, std::array<float, 4> colour) {
  GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(view, colour.data());
}

}  // namespace

// The function to run is fixed at compile time and the arguments follow the flag in its own
// parameter order. Pointers are passed on as they are: desc, initialData and buffer must still be
// valid when the call runs, and the new object is written through buffer by the thread that runs
// it.
win32::HRESULT GraphicsApi_ID3D11Device_CreateBuffer_ASync(const d3d11::D3D11_BUFFER_DESC* desc,
                                                           const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                                                           ID3D11Buffer** buffer, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateBuffer>(loadingThread != 0, desc, initialData,
                                                                       buffer);
}

// When initialData is given it points to an array, one entry for each mip level of each slice: 3
// levels in 2 slices take 6 entries. The array and the pixels behind it must stay readable until
// the call has run.
win32::HRESULT GraphicsApi_ID3D11Device_CreateTexture2D_ASync(
    const d3d11::D3D11_TEXTURE2D_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
    ID3D11Texture2D** texture, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateTexture2D>(loadingThread != 0, desc,
                                                                          initialData, texture);
}

win32::HRESULT GraphicsApi_ID3D11Device_CreateTexture3D_ASync(
    const d3d11::D3D11_TEXTURE3D_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
    ID3D11Texture3D** texture, int loadingThread) {
  // Names the function above rather than a shared direct call, which keeps volume textures in the
  // count whichever thread makes them.
  return GraphicsApi_CallAsync<&CreateTexture3D>(loadingThread != 0, desc, initialData, texture);
}

// A null desc asks for a view of the whole resource in the resource's own format. The finished
// view holds its own reference to the resource, so the caller's reference is still the caller's to
// release.
win32::HRESULT GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(
    ID3D11Resource* resource, const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
    ID3D11ShaderResourceView** view, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateShaderResourceView>(loadingThread != 0,
                                                                                   resource, desc, view);
}

// The resource must have been created with the render target bind flag, or Direct3D refuses the
// view; that failure comes back as the HRESULT.
win32::HRESULT GraphicsApi_ID3D11Device_CreateRenderTargetView_ASync(
    ID3D11Resource* resource, const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** view,
    int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateRenderTargetView>(loadingThread != 0, resource,
                                                                                 desc, view);
}

// The resource needs the depth stencil bind flag, and one with a typeless format needs a desc that
// names the depth format, since null would take over the typeless one.
win32::HRESULT GraphicsApi_ID3D11Device_CreateDepthStencilView_ASync(
    ID3D11Resource* resource, const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc, ID3D11DepthStencilView** view,
    int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateDepthStencilView>(loadingThread != 0, resource,
                                                                                 desc, view);
}

// The code is compiled shader bytecode and length counts its bytes. Only the pointer is passed on,
// so the buffer must stay in place until the call has run; the finished shader no longer needs it.
// The linkage may be null when the shader uses no dynamic linking.
win32::HRESULT GraphicsApi_ID3D11Device_CreateVertexShader_ASync(const void* code, d3d11::SIZE_T length,
                                                                 ID3D11ClassLinkage* linkage,
                                                                 ID3D11VertexShader** shader,
                                                                 int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateVertexShader>(loadingThread != 0, code, length,
                                                                             linkage, shader);
}

// The same bytecode pointer rule holds as for vertex shaders. Direct3D checks the shader stage, so
// the bytecode of another stage fails here instead of at the draw.
win32::HRESULT GraphicsApi_ID3D11Device_CreateGeometryShader_ASync(const void* code, d3d11::SIZE_T length,
                                                                   ID3D11ClassLinkage* linkage,
                                                                   ID3D11GeometryShader** shader,
                                                                   int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreateGeometryShader>(loadingThread != 0, code,
                                                                               length, linkage, shader);
}

win32::HRESULT GraphicsApi_ID3D11Device_CreatePixelShader_ASync(const void* code, d3d11::SIZE_T length,
                                                                ID3D11ClassLinkage* linkage,
                                                                ID3D11PixelShader** shader,
                                                                int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_CreatePixelShader>(loadingThread != 0, code, length,
                                                                            linkage, shader);
}

// Returns a plain int, not an HRESULT, so it must not be tested with FAILED. Both sampleCount and
// quality are pointers handed to the thread that runs the search, so they must point at variables
// that outlive it.
int GraphicsApi_ID3D11Device_FindMultisampleQuality_ASync(dxgi::DXGI_FORMAT format, win32::UINT* sampleCount,
                                                          win32::UINT* quality, int exact,
                                                          int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Device_FindMultisampleQuality>(loadingThread != 0, format,
                                                                                 sampleCount, quality, exact);
}

// The pointer is passed by value, so the caller's variable keeps its old address; it has to be
// cleared by the caller and not used again once its reference is given up.
win32::ULONG GraphicsApi_ID3D11Buffer_Release_ASync(ID3D11Buffer* object, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Buffer_Release>(loadingThread != 0, object);
}
// Views made from the texture hold references of their own, so its memory is freed only after
// those are released as well.
win32::ULONG GraphicsApi_ID3D11Texture2D_Release_ASync(ID3D11Texture2D* object, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Texture2D_Release>(loadingThread != 0, object);
}
win32::ULONG GraphicsApi_ID3D11Texture3D_Release_ASync(ID3D11Texture3D* object, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11Texture3D_Release>(loadingThread != 0, object);
}
// Gives up the view's hold on its texture too; the texture itself still needs its own release.
win32::ULONG GraphicsApi_ID3D11DepthStencilView_Release_ASync(ID3D11DepthStencilView* object,
                                                              int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11DepthStencilView_Release>(loadingThread != 0, object);
}
win32::ULONG GraphicsApi_ID3D11VertexShader_Release_ASync(ID3D11VertexShader* object, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11VertexShader_Release>(loadingThread != 0, object);
}
win32::ULONG GraphicsApi_ID3D11PixelShader_Release_ASync(ID3D11PixelShader* object, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11PixelShader_Release>(loadingThread != 0, object);
}

// The immediate context may be used by only one thread at a time, which is why a loading thread
// has to pass a nonzero flag. On success mapped receives the address and the pitches; rows must be
// stepped by the row pitch, which can be larger than the width in bytes.
win32::HRESULT GraphicsApi_ID3D11DeviceContext_Map_ASync(ID3D11Resource* resource, win32::UINT subresource,
                                                         int mapType, win32::UINT flags,
                                                         d3d11::D3D11_MAPPED_SUBRESOURCE* mapped,
                                                         int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11DeviceContext_Map>(loadingThread != 0, resource,
                                                                     subresource, mapType, flags, mapped);
}

// Must name the same resource and subresource as the map before it, and the address obtained there
// is invalid afterwards. Direct3D's Unmap returns nothing, so the int comes from
// GraphicsApi_CallAsync and not from the device.
int GraphicsApi_ID3D11DeviceContext_Unmap_ASync(ID3D11Resource* resource, win32::UINT subresource,
                                                int loadingThread) {
  return GraphicsApi_CallAsync<&Unmap>(loadingThread != 0, resource, subresource);
}

// A null box updates the whole subresource. The pitches describe the source data in bytes: a
// tightly packed row of 64 pixels at 4 bytes each has a rowPitch of 256, and depthPitch matters
// only for volume textures. The data is passed as a pointer, so it must stay unchanged until the
// call has run.
int GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(ID3D11Resource* resource, win32::UINT subresource,
                                                            const d3d11::D3D11_BOX* box, const void* data,
                                                            win32::UINT rowPitch, win32::UINT depthPitch,
                                                            int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11DeviceContext_UpdateSubresource>(
      loadingThread != 0, resource, subresource, box, data, rowPitch, depthPitch);
}

// The parameter is really a pointer, so the four floats are read here, before the call is handed
// over. The caller's array may therefore change or go out of scope as soon as this returns, but
// the view must live until the clear has run.
int GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(ID3D11RenderTargetView* view,
                                                                const float colour[4], int loadingThread) {
  return GraphicsApi_CallAsync<&ClearRenderTargetView>(
      loadingThread != 0, view, std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]});
}

// Everything but the view travels by value. The flags choose whether depth, stencil or both are
// cleared, and the value of a part that is not chosen is ignored.
int GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView_ASync(ID3D11DepthStencilView* view,
                                                                win32::UINT flags, float depth,
                                                                d3d11::UINT8 stencil, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView>(
      loadingThread != 0, view, flags, depth, stencil);
}

}  // namespace RuZiv
