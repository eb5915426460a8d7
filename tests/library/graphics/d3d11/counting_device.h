/*
 * Wraps the library's current device and keeps a tally of successful creations under each method's
 * name. The constructor puts the object into the global device pointer and the destructor puts the
 * wrapped device back. Each creation goes to the wrapped device first, and its result then passes
 * through Note, which updates the tally and returns the result unchanged. The tally is never
 * reset, so a test reads it before and after the step it examines and compares the two numbers.
 */
#pragma once
// A device that passes every call on to the real one and counts the
// objects made through it, so a test can tell whether the back end made an
// object anew. An address cannot tell: once the old object is freed, the
// allocator may hand its place to the new one. It stands in place of the
// back end's device for its own life.

#include <map>
#include <string>

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "platform/directx/d3d11/d3d11.h"

namespace graphics_test {

class CountingDevice final : public d3d11::ID3D11Device {
 public:
  // Construct this only once the device exists: the pointer is used without a null check and no
  // reference is taken. The context global is left alone, so a counting context can be in place at
  // the same time.
  CountingDevice() : inner_(RuZiv::g_D3D11Device) { RuZiv::g_D3D11Device = this; }
  // Has to run before the wrapped device is released or replaced, because it writes the old
  // pointer back whatever the global holds by then.
  ~CountingDevice() { RuZiv::g_D3D11Device = inner_; }
  // A second object with the same inner_ would write the global again when it ended.
  CountingDevice(const CountingDevice&) = delete;
  CountingDevice& operator=(const CountingDevice&) = delete;

  // How many objects a creation method ("CreateBuffer") has made so far.
  int Made(const std::string& method) const {
    // The name must match exactly, with no prefix search. Using find keeps the method const and
    // adds no empty entry for a name that was never counted.
    const auto found = made_.find(method);
    return found == made_.end() ? 0 : found->second;
  }

  using HRESULT = win32::HRESULT;
  using UINT = win32::UINT;

  // Answered by the wrapped device, so objects created through an interface obtained here are not
  // counted.
  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    return inner_->QueryInterface(iid, object);
  }
  win32::ULONG AddRef() override { return inner_->AddRef(); }
  // Drops a reference on the wrapped device only; this object ends with its scope.
  win32::ULONG Release() override { return inner_->Release(); }

  // The description is not looked at, so vertex, index and constant buffers all share one tally.
  // To tell them apart, a test has to narrow the step it measures.
  HRESULT CreateBuffer(const d3d11::D3D11_BUFFER_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                       d3d11::ID3D11Buffer** buffer) override {
    // The inner call is an argument of Note, so it has finished and its result is known before
    // anything is counted.
    return Note("CreateBuffer", inner_->CreateBuffer(desc, initialData, buffer));
  }
  HRESULT CreateRasterizerState(const d3d11::D3D11_RASTERIZER_DESC* desc,
                                d3d11::ID3D11RasterizerState** state) override {
    return Note("CreateRasterizerState", inner_->CreateRasterizerState(desc, state));
  }
  HRESULT CreateDepthStencilState(const d3d11::D3D11_DEPTH_STENCIL_DESC* desc,
                                  d3d11::ID3D11DepthStencilState** state) override {
    return Note("CreateDepthStencilState", inner_->CreateDepthStencilState(desc, state));
  }
  HRESULT CreateBlendState(const d3d11::D3D11_BLEND_DESC* desc, d3d11::ID3D11BlendState** state) override {
    return Note("CreateBlendState", inner_->CreateBlendState(desc, state));
  }
  HRESULT CreateSamplerState(const d3d11::D3D11_SAMPLER_DESC* desc, d3d11::ID3D11SamplerState** state) override {
    return Note("CreateSamplerState", inner_->CreateSamplerState(desc, state));
  }
  // A view of the texture is tallied under its own method: a texture remade together with its
  // shader view raises two counts by one each.
  HRESULT CreateTexture2D(const d3d11::D3D11_TEXTURE2D_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                          d3d11::ID3D11Texture2D** texture) override {
    return Note("CreateTexture2D", inner_->CreateTexture2D(desc, initialData, texture));
  }
  HRESULT CreateRenderTargetView(d3d11::ID3D11Resource* resource, const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                 d3d11::ID3D11RenderTargetView** view) override {
    return Note("CreateRenderTargetView", inner_->CreateRenderTargetView(resource, desc, view));
  }
  HRESULT CreateDepthStencilView(d3d11::ID3D11Resource* resource, const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                 d3d11::ID3D11DepthStencilView** view) override {
    return Note("CreateDepthStencilView", inner_->CreateDepthStencilView(resource, desc, view));
  }
  HRESULT CreateShaderResourceView(d3d11::ID3D11Resource* resource,
                                   const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                   d3d11::ID3D11ShaderResourceView** view) override {
    return Note("CreateShaderResourceView", inner_->CreateShaderResourceView(resource, desc, view));
  }
  HRESULT CreateVertexShader(const void* code, d3d11::SIZE_T length, d3d11::ID3D11ClassLinkage* linkage,
                             d3d11::ID3D11VertexShader** shader) override {
    return Note("CreateVertexShader", inner_->CreateVertexShader(code, length, linkage, shader));
  }
  HRESULT CreatePixelShader(const void* code, d3d11::SIZE_T length, d3d11::ID3D11ClassLinkage* linkage,
                            d3d11::ID3D11PixelShader** shader) override {
    return Note("CreatePixelShader", inner_->CreatePixelShader(code, length, linkage, shader));
  }
  HRESULT CreateInputLayout(const d3d11::D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* shaderCode,
                            d3d11::SIZE_T shaderLength, d3d11::ID3D11InputLayout** layout) override {
    return Note("CreateInputLayout", inner_->CreateInputLayout(elements, count, shaderCode, shaderLength, layout));
  }
  // The queries from here to GetFeatureLevel create no object and leave the tally as it is.
  HRESULT CheckFormatSupport(dxgi::DXGI_FORMAT format, UINT* support) override {
    return inner_->CheckFormatSupport(format, support);
  }
  HRESULT CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT format, UINT sampleCount, UINT* levels) override {
    return inner_->CheckMultisampleQualityLevels(format, sampleCount, levels);
  }
  HRESULT GetDeviceRemovedReason() override { return inner_->GetDeviceRemovedReason(); }
  d3d11::D3D_FEATURE_LEVEL GetFeatureLevel() override { return inner_->GetFeatureLevel(); }
  // Hands out the wrapped device's own context, not the one in the library's global, so calls on
  // it bypass a counting context installed there.
  void GetImmediateContext(d3d11::ID3D11DeviceContext** context) override { inner_->GetImmediateContext(context); }
  HRESULT CreateTexture3D(const d3d11::D3D11_TEXTURE3D_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* initialData,
                          d3d11::ID3D11Texture3D** texture) override {
    return Note("CreateTexture3D", inner_->CreateTexture3D(desc, initialData, texture));
  }
  HRESULT CreateGeometryShader(const void* code, d3d11::SIZE_T length, d3d11::ID3D11ClassLinkage* linkage,
                               d3d11::ID3D11GeometryShader** shader) override {
    return Note("CreateGeometryShader", inner_->CreateGeometryShader(code, length, linkage, shader));
  }

 private:
  // A creation counts only when it made something.
  HRESULT Note(const char* method, HRESULT result) {
    // Compares with S_OK itself, so another success code such as S_FALSE is not counted. The first
    // success under a name starts from the zero that the map gives a new entry.
    if (result == win32::S_OK) ++made_[method];
    return result;
  }

  // Borrowed for the life of this object; the reference count is left as it was found.
  d3d11::ID3D11Device* inner_;
  // Holds a name only after its first success; until then Made answers 0.
  std::map<std::string, int> made_;
};

}  // namespace graphics_test
