// The Direct3D 11 device's methods as the layer calls them, with the live
// object counts.

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Counting.h"

namespace RuZiv {

using Kind = D3D11ObjectKind;

// The device call is evaluated first, as an argument, so `buffer` is already filled when the count
// changes. Passing a null `buffer` only validates the description and answers S_FALSE, which is
// why the counter tests for exactly S_OK.
win32::HRESULT GraphicsApi_ID3D11Device_CreateBuffer(const d3d11::D3D11_BUFFER_DESC* desc,
                                                     const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                                                     ID3D11Buffer** buffer) {
  return GraphicsApi_CountCreated(Kind::Buffer, g_D3D11Device->CreateBuffer(desc, initialData, buffer));
}

// When given, `initialData` is an array with one entry per subresource: a texture with 4 mip
// levels and 6 array slices needs 24 entries.
win32::HRESULT GraphicsApi_ID3D11Device_CreateTexture2D(const d3d11::D3D11_TEXTURE2D_DESC* desc,
                                                        const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                                                        ID3D11Texture2D** texture) {
  return GraphicsApi_CountCreated(Kind::Texture2D,
                                  g_D3D11Device->CreateTexture2D(desc, initialData, texture));
}

// A null `desc` asks for a view of the whole resource in its own format. The view holds its own
// reference to the resource, so the two are counted and released separately.
win32::HRESULT GraphicsApi_ID3D11Device_CreateShaderResourceView(
    ID3D11Resource* resource, const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
    ID3D11ShaderResourceView** view) {
  return GraphicsApi_CountCreated(Kind::ShaderResourceView,
                                  g_D3D11Device->CreateShaderResourceView(resource, desc, view));
}

// The resource must have been created with the render target bind flag, otherwise the device
// refuses and the count stays as it was.
win32::HRESULT GraphicsApi_ID3D11Device_CreateRenderTargetView(
    ID3D11Resource* resource, const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc,
    ID3D11RenderTargetView** view) {
  return GraphicsApi_CountCreated(Kind::RenderTargetView,
                                  g_D3D11Device->CreateRenderTargetView(resource, desc, view));
}

// The resource needs the depth stencil bind flag. The view has its own counter, apart from that of
// the texture beneath it.
win32::HRESULT GraphicsApi_ID3D11Device_CreateDepthStencilView(
    ID3D11Resource* resource, const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
    ID3D11DepthStencilView** view) {
  return GraphicsApi_CountCreated(Kind::DepthStencilView,
                                  g_D3D11Device->CreateDepthStencilView(resource, desc, view));
}

// `shaderCode` is the compiled vertex shader whose input signature the elements are checked
// against. `count` is the number of elements, while `shaderLength` is in bytes.
win32::HRESULT GraphicsApi_ID3D11Device_CreateInputLayout(const d3d11::D3D11_INPUT_ELEMENT_DESC* elements,
                                                          win32::UINT count, const void* shaderCode,
                                                          d3d11::SIZE_T shaderLength,
                                                          ID3D11InputLayout** layout) {
  return GraphicsApi_CountCreated(
      Kind::InputLayout, g_D3D11Device->CreateInputLayout(elements, count, shaderCode, shaderLength, layout));
}

// `length` is the size of the compiled code in bytes. `linkage` may be null when the shader uses
// no dynamic linking.
win32::HRESULT GraphicsApi_ID3D11Device_CreateVertexShader(const void* code, d3d11::SIZE_T length,
                                                           ID3D11ClassLinkage* linkage,
                                                           ID3D11VertexShader** shader) {
  return GraphicsApi_CountCreated(Kind::VertexShader,
                                  g_D3D11Device->CreateVertexShader(code, length, linkage, shader));
}

// Counted like the other shaders, although GraphicsApi_D3D11_DumpObjectCount leaves this kind out
// of its report.
win32::HRESULT GraphicsApi_ID3D11Device_CreateGeometryShader(const void* code, d3d11::SIZE_T length,
                                                             ID3D11ClassLinkage* linkage,
                                                             ID3D11GeometryShader** shader) {
  return GraphicsApi_CountCreated(Kind::GeometryShader,
                                  g_D3D11Device->CreateGeometryShader(code, length, linkage, shader));
}

// Takes compiled code and its byte length, as the vertex shader form does, but adds to a counter
// of its own.
win32::HRESULT GraphicsApi_ID3D11Device_CreatePixelShader(const void* code, d3d11::SIZE_T length,
                                                          ID3D11ClassLinkage* linkage,
                                                          ID3D11PixelShader** shader) {
  return GraphicsApi_CountCreated(Kind::PixelShader,
                                  g_D3D11Device->CreatePixelShader(code, length, linkage, shader));
}

// Direct3D 11 hands back an existing state object when the description matches one. The count
// therefore follows successful calls, not distinct objects: two equal requests add 2 and need two
// releases.
win32::HRESULT GraphicsApi_ID3D11Device_CreateBlendState(const d3d11::D3D11_BLEND_DESC* desc,
                                                         ID3D11BlendState** state) {
  return GraphicsApi_CountCreated(Kind::BlendState, g_D3D11Device->CreateBlendState(desc, state));
}

// Equal descriptions can share one object here too, so each successful call still needs its own
// release.
win32::HRESULT GraphicsApi_ID3D11Device_CreateDepthStencilState(const d3d11::D3D11_DEPTH_STENCIL_DESC* desc,
                                                                ID3D11DepthStencilState** state) {
  return GraphicsApi_CountCreated(Kind::DepthStencilState,
                                  g_D3D11Device->CreateDepthStencilState(desc, state));
}

// Follows the same sharing rule as the blend states: one count and one owed release for a
// successful call.
win32::HRESULT GraphicsApi_ID3D11Device_CreateRasterizerState(const d3d11::D3D11_RASTERIZER_DESC* desc,
                                                              ID3D11RasterizerState** state) {
  return GraphicsApi_CountCreated(Kind::RasterizerState, g_D3D11Device->CreateRasterizerState(desc, state));
}

// Also shared between equal descriptions, so two returned pointers may be the same while the
// counter has risen by 2.
win32::HRESULT GraphicsApi_ID3D11Device_CreateSamplerState(const d3d11::D3D11_SAMPLER_DESC* desc,
                                                           ID3D11SamplerState** state) {
  return GraphicsApi_CountCreated(Kind::SamplerState, g_D3D11Device->CreateSamplerState(desc, state));
}

// Creates no object, so the result bypasses the counting. `support` receives a set of flag bits to
// be tested one by one.
win32::HRESULT GraphicsApi_ID3D11Device_CheckFormatSupport(dxgi::DXGI_FORMAT format, win32::UINT* support) {
  return g_D3D11Device->CheckFormatSupport(format, support);
}

}  // namespace RuZiv
