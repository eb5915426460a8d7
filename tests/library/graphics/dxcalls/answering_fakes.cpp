/*
 * Defines the record and the answers that all the fakes share, and the device methods too long for
 * the class body. A creating method notes its name and arguments in parameter order, then returns
 * g_answer through Answer, which leaves the out pointer's target alone. A test therefore sets
 * g_answer before the call and reads g_lastCall or g_callOrder after it. The multisample check
 * differs: it looks its result up in the device's own table.
 */
#include "tests/library/graphics/dxcalls/answering_fakes.h"

namespace dxcalls_test {

NotedCall g_lastCall;
// The fakes only append to this, so a test that compares the whole order has to empty it before
// the calls it is about.
std::vector<std::string> g_callOrder;
// Success by default, yet even then no object is handed out.
win32::HRESULT g_answer = win32::S_OK;
// Zero is what a last Release reports; the fake itself stays alive whatever the number.
win32::ULONG g_releaseAnswer = 0;

// The description and the data are noted as addresses and never read, so a test compares them with
// the pointers it passed in.
win32::HRESULT AnsweringDevice::CreateBuffer(const d3d11::D3D11_BUFFER_DESC* desc,
                                             const d3d11::D3D11_SUBRESOURCE_DATA* data,
                                             d3d11::ID3D11Buffer** buffer) {
  Note("CreateBuffer", desc, data, buffer);
  return Answer(buffer);
}
win32::HRESULT AnsweringDevice::CreateRasterizerState(const d3d11::D3D11_RASTERIZER_DESC* desc,
                                                      d3d11::ID3D11RasterizerState** state) {
  Note("CreateRasterizerState", desc, state);
  return Answer(state);
}
win32::HRESULT AnsweringDevice::CreateDepthStencilState(const d3d11::D3D11_DEPTH_STENCIL_DESC* desc,
                                                        d3d11::ID3D11DepthStencilState** state) {
  Note("CreateDepthStencilState", desc, state);
  return Answer(state);
}
win32::HRESULT AnsweringDevice::CreateBlendState(const d3d11::D3D11_BLEND_DESC* desc,
                                                 d3d11::ID3D11BlendState** state) {
  Note("CreateBlendState", desc, state);
  return Answer(state);
}
win32::HRESULT AnsweringDevice::CreateSamplerState(const d3d11::D3D11_SAMPLER_DESC* desc,
                                                   d3d11::ID3D11SamplerState** state) {
  Note("CreateSamplerState", desc, state);
  return Answer(state);
}
win32::HRESULT AnsweringDevice::CreateTexture2D(const d3d11::D3D11_TEXTURE2D_DESC* desc,
                                                const d3d11::D3D11_SUBRESOURCE_DATA* data,
                                                d3d11::ID3D11Texture2D** texture) {
  Note("CreateTexture2D", desc, data, texture);
  return Answer(texture);
}
win32::HRESULT AnsweringDevice::CreateRenderTargetView(d3d11::ID3D11Resource* resource,
                                                       const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                                       d3d11::ID3D11RenderTargetView** view) {
  Note("CreateRenderTargetView", resource, desc, view);
  return Answer(view);
}
win32::HRESULT AnsweringDevice::CreateDepthStencilView(d3d11::ID3D11Resource* resource,
                                                       const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                                       d3d11::ID3D11DepthStencilView** view) {
  Note("CreateDepthStencilView", resource, desc, view);
  return Answer(view);
}
win32::HRESULT AnsweringDevice::CreateShaderResourceView(d3d11::ID3D11Resource* resource,
                                                         const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                         d3d11::ID3D11ShaderResourceView** view) {
  Note("CreateShaderResourceView", resource, desc, view);
  return Answer(view);
}
// The length sits among the pointers as a plain number, in args[1]; the shader code is not looked
// at, so any address will do for it.
win32::HRESULT AnsweringDevice::CreateVertexShader(const void* code, d3d11::SIZE_T length,
                                                   d3d11::ID3D11ClassLinkage* linkage,
                                                   d3d11::ID3D11VertexShader** shader) {
  Note("CreateVertexShader", code, length, linkage, shader);
  return Answer(shader);
}
win32::HRESULT AnsweringDevice::CreatePixelShader(const void* code, d3d11::SIZE_T length,
                                                  d3d11::ID3D11ClassLinkage* linkage,
                                                  d3d11::ID3D11PixelShader** shader) {
  Note("CreatePixelShader", code, length, linkage, shader);
  return Answer(shader);
}
win32::HRESULT AnsweringDevice::CreateGeometryShader(const void* code, d3d11::SIZE_T length,
                                                     d3d11::ID3D11ClassLinkage* linkage,
                                                     d3d11::ID3D11GeometryShader** shader) {
  Note("CreateGeometryShader", code, length, linkage, shader);
  return Answer(shader);
}
// The elements are not walked, whatever the count says: args[0] is the array's address and args[1]
// the count.
win32::HRESULT AnsweringDevice::CreateInputLayout(const d3d11::D3D11_INPUT_ELEMENT_DESC* elements,
                                                  win32::UINT count, const void* code, d3d11::SIZE_T length,
                                                  d3d11::ID3D11InputLayout** layout) {
  Note("CreateInputLayout", elements, count, code, length, layout);
  return Answer(layout);
}
win32::HRESULT AnsweringDevice::CreateTexture3D(const d3d11::D3D11_TEXTURE3D_DESC* desc,
                                                const d3d11::D3D11_SUBRESOURCE_DATA* data,
                                                d3d11::ID3D11Texture3D** texture) {
  Note("CreateTexture3D", desc, data, texture);
  return Answer(texture);
}
// The support bits are not written even on success, so the caller goes on with the value it had
// put there.
win32::HRESULT AnsweringDevice::CheckFormatSupport(dxgi::DXGI_FORMAT format, win32::UINT* support) {
  Note("CheckFormatSupport", format, support);
  return g_answer;
}
// This one does write through its pointer, so `levels` has to point at a real number.
win32::HRESULT AnsweringDevice::CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT format, win32::UINT samples,
                                                              win32::UINT* levels) {
  Note("CheckMultisampleQualityLevels", format, samples, levels);
  // g_lastCall keeps just the latest probe, while this list keeps the whole series of format and
  // sample count pairs.
  checks.emplace_back(format, samples);
  *levels = 0;
  // The parameter hides the member of the same name, hence `this->`. The sample count is the index
  // itself: with {0, 1, 0, 0, 3}, 4 samples give 3 levels and 8 samples lie past the end and stay
  // at 0. There is no early exit, so of two entries that match, the later one counts.
  for (const FormatLevels& entry : this->levels) {
    if (entry.format == format && samples < entry.levelsBySamples.size())
      *levels = entry.levelsBySamples[samples];
  }
  // A count with levels succeeds even while g_answer is a failure. One without levels returns
  // g_answer, which may itself be S_OK, so the zero in `levels` is what marks it as unsupported.
  return *levels != 0 ? win32::S_OK : g_answer;
}

}  // namespace dxcalls_test
