/*
 * Declares a flat set of functions that take a Direct3D 11 object from creation through use to
 * release. A creation raises the count of its kind, the context functions bind the object to the
 * pipeline, a draw uses whatever is bound at that moment, and the release lowers the count again.
 * The totals are meaningful only if both ends of an object's life pass through here. Bindings stay
 * in force until replaced, so the order of context calls matters: state first, then the draw.
 * Loading threads can reach the creation, update and release calls they need through the _ASync
 * forms.
 */
#pragma once
// Every call the layer makes into Direct3D 11: one function per method,
// named after interface and method. Device functions call through
// g_D3D11Device, context functions through g_D3D11DeviceContext; the other
// objects come first in the parameters. Each passes the method's result
// back unchanged (HRESULT, or the reference count for Release) and adds
// nothing but the live-object counts below.
//
// The _ASync forms take one more parameter, `loadingThread`: 0 makes the
// call at once (counted the same), anything else hands it to the main
// thread (AsyncJob_RequestOnMainThread) and waits for the method's result.
// Forms of methods without a result return 0.

#include <cstdint>

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

using d3d11::ID3D11BlendState;
using d3d11::ID3D11Buffer;
using d3d11::ID3D11ClassInstance;
using d3d11::ID3D11ClassLinkage;
using d3d11::ID3D11ComputeShader;
using d3d11::ID3D11DepthStencilState;
using d3d11::ID3D11DepthStencilView;
using d3d11::ID3D11DomainShader;
using d3d11::ID3D11GeometryShader;
using d3d11::ID3D11HullShader;
using d3d11::ID3D11InputLayout;
using d3d11::ID3D11PixelShader;
using d3d11::ID3D11RasterizerState;
using d3d11::ID3D11RenderTargetView;
using d3d11::ID3D11Resource;
using d3d11::ID3D11SamplerState;
using d3d11::ID3D11ShaderResourceView;
using d3d11::ID3D11Texture2D;
using d3d11::ID3D11Texture3D;
using d3d11::ID3D11VertexShader;

// ---- Live objects ---------------------------------------------------------------

// The kinds counted; the numbers index g_D3D11ObjectCount.
enum class D3D11ObjectKind : int {
  // The values run on from 0 without gaps because they serve as array indexes. A kind put in the
  // middle shifts those after it, so all code that uses the numbers has to be rebuilt together.
  Buffer = 0,
  Texture1D,
  Texture2D,
  Texture3D,
  // Views are counted apart from the resource they look into: a texture with one shader view and
  // one render target view adds 1 to each of three kinds, so 3 to the sum.
  ShaderResourceView,
  RenderTargetView,
  DepthStencilView,
  InputLayout,
  VertexShader,
  GeometryShader,
  PixelShader,
  BlendState,
  DepthStencilState,
  RasterizerState,
  SamplerState,
};
// One more than the last value: SamplerState is 14, which makes 15 entries. It must grow with the
// enum, or the count of a new last kind would be written past the end of the array.
inline constexpr int kD3D11ObjectKindCount = 15;

// A creation adds 1 to its kind when the method answers exactly S_OK, a
// release subtracts 1 before it calls Release; never reset, so the totals
// run on across device re-creations. Changed on the main thread only (or by
// a loading thread's direct call).
extern std::int32_t g_D3D11ObjectCount[kD3D11ObjectKindCount];

// Logs the kinds still alive (count above 0) and their sum, after the back
// end has released everything.
void GraphicsApi_D3D11_DumpObjectCount();

// ---- Device (counted creations) -----------------------------------------------

win32::HRESULT GraphicsApi_ID3D11Device_CreateBuffer(const d3d11::D3D11_BUFFER_DESC* desc,
                                                     const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                                                     ID3D11Buffer** buffer);
// Initial data is an array with one entry per subresource, mip by mip within each slice: 2 slices
// of 4 mips need 8 entries, and slice 1, mip 2 is entry 1 * 4 + 2 = 6. Multisampled textures take
// no initial data. A null `texture` only validates the description and gives S_FALSE, which is not
// S_OK and so is not counted.
win32::HRESULT GraphicsApi_ID3D11Device_CreateTexture2D(const d3d11::D3D11_TEXTURE2D_DESC* desc,
                                                        const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                                                        ID3D11Texture2D** texture);
// A null `desc` views the whole resource in its own format, which does not work for a typeless
// one. The view holds its own reference to the resource, so the memory stays in use until the view
// goes too, even when the texture's count has already been lowered.
win32::HRESULT GraphicsApi_ID3D11Device_CreateShaderResourceView(
    ID3D11Resource* resource, const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
    ID3D11ShaderResourceView** view);
// A null `desc` selects mip 0 in the resource's own format. The resource must have been created
// with the render target bind flag, or the creation fails.
win32::HRESULT GraphicsApi_ID3D11Device_CreateRenderTargetView(
    ID3D11Resource* resource, const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc,
    ID3D11RenderTargetView** view);
// A depth buffer that shaders also read is created typeless, and `desc` must then name the depth
// format: an R24G8 typeless texture is viewed as D24_UNORM_S8_UINT here and as
// R24_UNORM_X8_TYPELESS for reading.
win32::HRESULT GraphicsApi_ID3D11Device_CreateDepthStencilView(
    ID3D11Resource* resource, const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
    ID3D11DepthStencilView** view);
// The elements are checked against the input signature inside `shaderCode`, so the vertex shader's
// bytecode must still be in memory when the layout is made. The layout then fits other vertex
// shaders with the same input signature. `count` is in elements, `shaderLength` in bytes.
win32::HRESULT GraphicsApi_ID3D11Device_CreateInputLayout(const d3d11::D3D11_INPUT_ELEMENT_DESC* elements,
                                                          win32::UINT count, const void* shaderCode,
                                                          d3d11::SIZE_T shaderLength,
                                                          ID3D11InputLayout** layout);
// `code` is compiled bytecode for this stage and `length` its size in bytes. It is read during the
// call, so the caller may free it afterwards, unless an input layout still has to be made from it.
// `linkage` is null for shaders without dynamic linkage.
win32::HRESULT GraphicsApi_ID3D11Device_CreateVertexShader(const void* code, d3d11::SIZE_T length,
                                                           ID3D11ClassLinkage* linkage,
                                                           ID3D11VertexShader** shader);
win32::HRESULT GraphicsApi_ID3D11Device_CreateGeometryShader(const void* code, d3d11::SIZE_T length,
                                                             ID3D11ClassLinkage* linkage,
                                                             ID3D11GeometryShader** shader);
win32::HRESULT GraphicsApi_ID3D11Device_CreatePixelShader(const void* code, d3d11::SIZE_T length,
                                                          ID3D11ClassLinkage* linkage,
                                                          ID3D11PixelShader** shader);
// Direct3D hands back the existing object with one more reference when an equal description is
// created twice. Both calls succeed and count, so the kind shows 2 for a single object, and two
// releases are needed to bring it back to 0. The other three state creations below behave the same
// way.
win32::HRESULT GraphicsApi_ID3D11Device_CreateBlendState(const d3d11::D3D11_BLEND_DESC* desc,
                                                         ID3D11BlendState** state);
win32::HRESULT GraphicsApi_ID3D11Device_CreateDepthStencilState(const d3d11::D3D11_DEPTH_STENCIL_DESC* desc,
                                                                ID3D11DepthStencilState** state);
// State objects cannot be changed once made: another cull mode or depth bias needs its own object,
// which replaces the whole rasterizer state when bound.
win32::HRESULT GraphicsApi_ID3D11Device_CreateRasterizerState(const d3d11::D3D11_RASTERIZER_DESC* desc,
                                                              ID3D11RasterizerState** state);
win32::HRESULT GraphicsApi_ID3D11Device_CreateSamplerState(const d3d11::D3D11_SAMPLER_DESC* desc,
                                                           ID3D11SamplerState** state);
// Success alone does not mean that the format suits a purpose. The uses it allows are separate
// bits in *support, so the caller tests the one it needs, such as render target or multisample
// resolve.
win32::HRESULT GraphicsApi_ID3D11Device_CheckFormatSupport(dxgi::DXGI_FORMAT format, win32::UINT* support);

// The best multisampling for `format` at most *sampleCount samples: lowers
// *sampleCount until the colour format and a 16-bit depth buffer both take
// it (down to 1, no multisampling) and *quality to what both offer. With
// `exact`, a count that does not work gives quality 0 and -1. Else 0.
int GraphicsApi_ID3D11Device_FindMultisampleQuality(dxgi::DXGI_FORMAT format, win32::UINT* sampleCount,
                                                    win32::UINT* quality, int exact);

// For a constant buffer the size in `desc` must be a multiple of 16, so 20 bytes of constants need
// 32. The calling thread waits until the call is done, so `desc` and the data may live on its
// stack.
win32::HRESULT GraphicsApi_ID3D11Device_CreateBuffer_ASync(const d3d11::D3D11_BUFFER_DESC* desc,
                                                           const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                                                           ID3D11Buffer** buffer, int loadingThread);
// The counters are plain integers, so two threads adding at the same moment could lose a step;
// handing the creation to the main thread avoids that.
win32::HRESULT GraphicsApi_ID3D11Device_CreateTexture2D_ASync(
    const d3d11::D3D11_TEXTURE2D_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
    ID3D11Texture2D** texture, int loadingThread);
// The depth slices of a mip form one subresource, so initial data has an entry per mip, not per
// slice: a 16 x 16 x 16 texture with its full chain of 5 mips takes 5 entries, each with a slice
// pitch to step through the depth.
win32::HRESULT GraphicsApi_ID3D11Device_CreateTexture3D_ASync(
    const d3d11::D3D11_TEXTURE3D_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
    ID3D11Texture3D** texture, int loadingThread);
// Because each request is finished before it returns, a texture created by the call before is
// ready to be viewed here, provided its result was tested first.
win32::HRESULT GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(
    ID3D11Resource* resource, const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
    ID3D11ShaderResourceView** view, int loadingThread);
win32::HRESULT GraphicsApi_ID3D11Device_CreateRenderTargetView_ASync(
    ID3D11Resource* resource, const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** view,
    int loadingThread);
win32::HRESULT GraphicsApi_ID3D11Device_CreateDepthStencilView_ASync(
    ID3D11Resource* resource, const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc, ID3D11DepthStencilView** view,
    int loadingThread);
win32::HRESULT GraphicsApi_ID3D11Device_CreateVertexShader_ASync(const void* code, d3d11::SIZE_T length,
                                                                 ID3D11ClassLinkage* linkage,
                                                                 ID3D11VertexShader** shader,
                                                                 int loadingThread);
win32::HRESULT GraphicsApi_ID3D11Device_CreateGeometryShader_ASync(const void* code, d3d11::SIZE_T length,
                                                                   ID3D11ClassLinkage* linkage,
                                                                   ID3D11GeometryShader** shader,
                                                                   int loadingThread);
win32::HRESULT GraphicsApi_ID3D11Device_CreatePixelShader_ASync(const void* code, d3d11::SIZE_T length,
                                                                ID3D11ClassLinkage* linkage,
                                                                ID3D11PixelShader** shader,
                                                                int loadingThread);
// *sampleCount is input and output, so set it before each search; a value left from an earlier one
// caps the next. Asking for 8 without `exact`, where 4 is the highest count both formats take,
// brings back 4.
int GraphicsApi_ID3D11Device_FindMultisampleQuality_ASync(dxgi::DXGI_FORMAT format, win32::UINT* sampleCount,
                                                          win32::UINT* quality, int exact, int loadingThread);

// ---- Releases (counted) -------------------------------------------------------

win32::ULONG GraphicsApi_ID3D11Buffer_Release(ID3D11Buffer* object);
// The count drops once per call, not once per destroyed object. A reference added by AddRef
// elsewhere is not counted, so the reference count returned can be above 0 although this kind's
// count has gone down.
win32::ULONG GraphicsApi_ID3D11Texture2D_Release(ID3D11Texture2D* object);
win32::ULONG GraphicsApi_ID3D11Texture3D_Release(ID3D11Texture3D* object);
win32::ULONG GraphicsApi_ID3D11ShaderResourceView_Release(ID3D11ShaderResourceView* object);
// A view that is still bound is kept alive by the pipeline until other targets are set. This
// matters before a swap chain resize, which fails while references to its back buffers remain.
win32::ULONG GraphicsApi_ID3D11RenderTargetView_Release(ID3D11RenderTargetView* object);
win32::ULONG GraphicsApi_ID3D11DepthStencilView_Release(ID3D11DepthStencilView* object);
win32::ULONG GraphicsApi_ID3D11InputLayout_Release(ID3D11InputLayout* object);
win32::ULONG GraphicsApi_ID3D11VertexShader_Release(ID3D11VertexShader* object);
win32::ULONG GraphicsApi_ID3D11GeometryShader_Release(ID3D11GeometryShader* object);
win32::ULONG GraphicsApi_ID3D11PixelShader_Release(ID3D11PixelShader* object);
win32::ULONG GraphicsApi_ID3D11BlendState_Release(ID3D11BlendState* object);
win32::ULONG GraphicsApi_ID3D11DepthStencilState_Release(ID3D11DepthStencilState* object);
win32::ULONG GraphicsApi_ID3D11RasterizerState_Release(ID3D11RasterizerState* object);
win32::ULONG GraphicsApi_ID3D11SamplerState_Release(ID3D11SamplerState* object);

// When this returns, the count is lowered and the caller's reference is gone, so the pointer must
// not be used again unless another reference is held.
win32::ULONG GraphicsApi_ID3D11Buffer_Release_ASync(ID3D11Buffer* object, int loadingThread);
win32::ULONG GraphicsApi_ID3D11Texture2D_Release_ASync(ID3D11Texture2D* object, int loadingThread);
win32::ULONG GraphicsApi_ID3D11Texture3D_Release_ASync(ID3D11Texture3D* object, int loadingThread);
win32::ULONG GraphicsApi_ID3D11DepthStencilView_Release_ASync(ID3D11DepthStencilView* object,
                                                              int loadingThread);
win32::ULONG GraphicsApi_ID3D11VertexShader_Release_ASync(ID3D11VertexShader* object, int loadingThread);
win32::ULONG GraphicsApi_ID3D11PixelShader_Release_ASync(ID3D11PixelShader* object, int loadingThread);

// ---- Immediate context ----------------------------------------------------------

void GraphicsApi_ID3D11DeviceContext_VSSetConstantBuffers(win32::UINT startSlot, win32::UINT count,
                                                          ID3D11Buffer* const* buffers);
// Vertex and pixel shader slots are separate, so a buffer that both stages read is bound twice. A
// startSlot of 2 with a count of 3 sets slots 2, 3 and 4 from the first three entries; the other
// slots keep what they had.
void GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers(win32::UINT startSlot, win32::UINT count,
                                                          ID3D11Buffer* const* buffers);
void GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(win32::UINT startSlot, win32::UINT count,
                                                          ID3D11ShaderResourceView* const* views);
void GraphicsApi_ID3D11DeviceContext_PSSetSamplers(win32::UINT startSlot, win32::UINT count,
                                                   ID3D11SamplerState* const* samplers);
void GraphicsApi_ID3D11DeviceContext_VSSetShader(ID3D11VertexShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count);
void GraphicsApi_ID3D11DeviceContext_PSSetShader(ID3D11PixelShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count);
void GraphicsApi_ID3D11DeviceContext_GSSetShader(ID3D11GeometryShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count);
void GraphicsApi_ID3D11DeviceContext_HSSetShader(ID3D11HullShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count);
void GraphicsApi_ID3D11DeviceContext_DSSetShader(ID3D11DomainShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count);
void GraphicsApi_ID3D11DeviceContext_CSSetShader(ID3D11ComputeShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count);
void GraphicsApi_ID3D11DeviceContext_DrawIndexed(win32::UINT indexCount, win32::UINT startIndex,
                                                 int baseVertex);
void GraphicsApi_ID3D11DeviceContext_Draw(win32::UINT vertexCount, win32::UINT startVertex);
// A subresource number is mip + slice * mip count: mip 1 of slice 2 in a texture with 5 mips is
// 11. Rows in the mapped memory are RowPitch bytes apart, which may be more than the pixels fill,
// so step by that and not by the width.
win32::HRESULT GraphicsApi_ID3D11DeviceContext_Map(ID3D11Resource* resource, win32::UINT subresource,
                                                   int mapType, win32::UINT flags,
                                                   d3d11::D3D11_MAPPED_SUBRESOURCE* mapped);
void GraphicsApi_ID3D11DeviceContext_IASetInputLayout(ID3D11InputLayout* layout);
void GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(win32::UINT startSlot, win32::UINT count,
                                                        ID3D11Buffer* const* buffers,
                                                        const win32::UINT* strides,
                                                        const win32::UINT* offsets);
void GraphicsApi_ID3D11DeviceContext_IASetIndexBuffer(ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format,
                                                      win32::UINT offset);
void GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(int topology);
void GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(win32::UINT count,
                                                        ID3D11RenderTargetView* const* views,
                                                        ID3D11DepthStencilView* depthView);
void GraphicsApi_ID3D11DeviceContext_OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4],
                                                     win32::UINT sampleMask);
void GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(ID3D11DepthStencilState* state,
                                                            win32::UINT stencilRef);
void GraphicsApi_ID3D11DeviceContext_RSSetState(ID3D11RasterizerState* state);
void GraphicsApi_ID3D11DeviceContext_RSSetViewports(win32::UINT count,
                                                    const d3d11::D3D11_VIEWPORT* viewports);
// Copies all subresources, so both resources must have the same type and dimensions and compatible
// formats, and must not be the same one. The destination comes first.
void GraphicsApi_ID3D11DeviceContext_CopyResource(ID3D11Resource* destination, ID3D11Resource* source);
void GraphicsApi_ID3D11DeviceContext_UpdateSubresource(ID3D11Resource* resource, win32::UINT subresource,
                                                       const d3d11::D3D11_BOX* box, const void* data,
                                                       win32::UINT rowPitch, win32::UINT depthPitch);
void GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(ID3D11RenderTargetView* view,
                                                           const float colour[4]);
void GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView(ID3D11DepthStencilView* view, win32::UINT flags,
                                                           float depth, d3d11::UINT8 stencil);
// Averages a multisampled source into a destination with one sample per pixel, the step needed
// before ordinary texture sampling. `format` says how to read the samples when the resources are
// typeless.
void GraphicsApi_ID3D11DeviceContext_ResolveSubresource(ID3D11Resource* destination,
                                                        win32::UINT destinationSubresource,
                                                        ID3D11Resource* source, win32::UINT sourceSubresource,
                                                        dxgi::DXGI_FORMAT format);
void GraphicsApi_ID3D11Texture2D_GetDesc(ID3D11Texture2D* texture, d3d11::D3D11_TEXTURE2D_DESC* desc);

// Only the map request goes through the main thread; the caller may fill the returned memory
// itself. On failure there is no memory to write to and nothing to unmap.
win32::HRESULT GraphicsApi_ID3D11DeviceContext_Map_ASync(ID3D11Resource* resource, win32::UINT subresource,
                                                         int mapType, win32::UINT flags,
                                                         d3d11::D3D11_MAPPED_SUBRESOURCE* mapped,
                                                         int loadingThread);
// Must name the same resource and subresource as the map. The mapped pointer is invalid from here
// on, and the GPU cannot use the resource before this call.
int GraphicsApi_ID3D11DeviceContext_Unmap_ASync(ID3D11Resource* resource, win32::UINT subresource,
                                                int loadingThread);
// The box is half open: left 0 and right 4 cover 4 columns. For block-compressed formats rowPitch
// spans a row of blocks, so a BC1 image 256 pixels wide has 64 blocks of 8 bytes, 512 in all.
int GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(ID3D11Resource* resource, win32::UINT subresource,
                                                            const d3d11::D3D11_BOX* box, const void* data,
                                                            win32::UINT rowPitch, win32::UINT depthPitch,
                                                            int loadingThread);
int GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(ID3D11RenderTargetView* view,
                                                                const float colour[4], int loadingThread);
// `flags` picks the parts to clear: 1 for depth, 2 for stencil, 3 for both. A part left out keeps
// its contents, and its value here is ignored.
int GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView_ASync(ID3D11DepthStencilView* view,
                                                                win32::UINT flags, float depth,
                                                                d3d11::UINT8 stencil, int loadingThread);

}  // namespace RuZiv
