/*
 * Wraps the library's current device context and keeps a list of the calls made through it. The
 * constructor swaps the object into the global pointer and the destructor puts the wrapped context
 * back, so library code needs no change to be watched. A noted call is added to the list before it
 * is forwarded with its arguments unchanged. A test usually clears the list, runs the code in
 * question and then counts entries by name. Clears of views, copies, resolves, mip generation,
 * ClearState and Flush are forwarded without an entry.
 */
#pragma once
// A device context that passes every call on to the real one and notes
// the state calls it saw, so a test can tell how often a setting reached
// the device. Install() puts it in place of the back end's context for the
// life of the object.

#include <string>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "platform/directx/d3d11/d3d11.h"

namespace graphics_test {

class CountingContext final : public d3d11::ID3D11DeviceContext {
 public:
  // The context must already exist, since the forwarding methods use inner_ without a null check.
  // No reference is taken either, so the wrapped context has to outlive this object.
  CountingContext() : inner_(RuZiv::g_D3D11DeviceContext) { RuZiv::g_D3D11DeviceContext = this; }
  // Puts back the pointer seen at construction, whatever the global holds by now. Nested wrappers
  // must therefore end in reverse order, and this one must end before the device is released or
  // replaced, or the global would point at the old context again.
  ~CountingContext() { RuZiv::g_D3D11DeviceContext = inner_; }
  // A copy's destructor would write the global a second time, possibly while the first object is
  // still in use.
  CountingContext(const CountingContext&) = delete;
  CountingContext& operator=(const CountingContext&) = delete;

  d3d11::ID3D11DeviceContext* inner() const { return inner_; }
  // Calls seen, oldest first: the method's name, with the first slot and
  // count for the slot-range calls ("PSSetSamplers 3+2").
  const std::vector<std::string>& calls() const { return calls_; }
  // Matches a whole entry, or a name followed by a space at the very start of an entry. With
  // "PSSetSamplers 3+2" and "PSSetSamplers 0+1" in the list, "PSSetSamplers" gives 2 and
  // "PSSetSamplers 3+2" gives 1. The space keeps "Draw" from counting "DrawIndexed 124". A method
  // that is forwarded without an entry gives 0 however often it ran.
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& call : calls_) n += call == name || call.rfind(name + " ", 0) == 0 ? 1 : 0;
    return n;
  }
  // Also empties the list that a reference from calls() shows, so copy it first if the older
  // entries are still needed.
  void Clear() { calls_.clear(); }

  using UINT = win32::UINT;

  // The wrapped context answers, so calls made through an interface obtained here go past the
  // list.
  win32::HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    return inner_->QueryInterface(iid, object);
  }
  // Reference counts are those of the wrapped context. This object's own life is its C++ scope,
  // and Release never deletes it.
  win32::ULONG AddRef() override { return inner_->AddRef(); }
  win32::ULONG Release() override { return inner_->Release(); }

  // Noted even when the state is the one already bound. That is what lets a test see whether the
  // caller filtered out a repeated setting.
  void RSSetState(d3d11::ID3D11RasterizerState* state) override {
    Note("RSSetState");
    inner_->RSSetState(state);
  }
  void OMSetDepthStencilState(d3d11::ID3D11DepthStencilState* state, UINT ref) override {
    Note("OMSetDepthStencilState");
    inner_->OMSetDepthStencilState(state, ref);
  }
  void OMSetBlendState(d3d11::ID3D11BlendState* state, const float factor[4], UINT mask) override {
    Note("OMSetBlendState");
    inner_->OMSetBlendState(state, factor, mask);
  }
  // The range is part of the entry, so setting slots 0 and 1 in one call ("0+1" is one slot, "0+2"
  // is both) reads differently from two single calls.
  void PSSetSamplers(UINT first, UINT count, d3d11::ID3D11SamplerState* const* samplers) override {
    Note("PSSetSamplers", first, count);
    inner_->PSSetSamplers(first, count, samplers);
  }
  void VSSetSamplers(UINT first, UINT count, d3d11::ID3D11SamplerState* const* samplers) override {
    Note("VSSetSamplers", first, count);
    inner_->VSSetSamplers(first, count, samplers);
  }
  // The count stays out of the entry: viewports have no first slot, so the bare name is what to
  // search for.
  void RSSetViewports(UINT count, const d3d11::D3D11_VIEWPORT* viewports) override {
    Note("RSSetViewports");
    inner_->RSSetViewports(count, viewports);
  }
  void RSSetScissorRects(UINT count, const d3d11::D3D11_RECT* rects) override {
    Note("RSSetScissorRects");
    inner_->RSSetScissorRects(count, rects);
  }
  void OMSetRenderTargets(UINT count, d3d11::ID3D11RenderTargetView* const* views,
                          d3d11::ID3D11DepthStencilView* depth) override {
    Note("OMSetRenderTargets");
    inner_->OMSetRenderTargets(count, views, depth);
  }
  void IASetPrimitiveTopology(int topology) override {
    Note("IASetPrimitiveTopology");
    inner_->IASetPrimitiveTopology(topology);
  }
  void IASetInputLayout(d3d11::ID3D11InputLayout* layout) override {
    Note("IASetInputLayout");
    inner_->IASetInputLayout(layout);
  }
  void IASetVertexBuffers(UINT first, UINT count, d3d11::ID3D11Buffer* const* buffers, const UINT* strides,
                          const UINT* offsets) override {
    Note("IASetVertexBuffers", first, count);
    inner_->IASetVertexBuffers(first, count, buffers, strides, offsets);
  }
  void IASetIndexBuffer(d3d11::ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format, UINT offset) override {
    Note("IASetIndexBuffer");
    inner_->IASetIndexBuffer(buffer, format, offset);
  }
  // The count here is of class instances, not of slots, so it is not noted.
  void VSSetShader(d3d11::ID3D11VertexShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   UINT count) override {
    Note("VSSetShader");
    inner_->VSSetShader(shader, instances, count);
  }
  void PSSetShader(d3d11::ID3D11PixelShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   UINT count) override {
    Note("PSSetShader");
    inner_->PSSetShader(shader, instances, count);
  }
  void VSSetConstantBuffers(UINT first, UINT count, d3d11::ID3D11Buffer* const* buffers) override {
    Note("VSSetConstantBuffers", first, count);
    inner_->VSSetConstantBuffers(first, count, buffers);
  }
  void PSSetConstantBuffers(UINT first, UINT count, d3d11::ID3D11Buffer* const* buffers) override {
    Note("PSSetConstantBuffers", first, count);
    inner_->PSSetConstantBuffers(first, count, buffers);
  }
  void PSSetShaderResources(UINT first, UINT count, d3d11::ID3D11ShaderResourceView* const* views) override {
    Note("PSSetShaderResources", first, count);
    inner_->PSSetShaderResources(first, count, views);
  }
  void VSSetShaderResources(UINT first, UINT count, d3d11::ID3D11ShaderResourceView* const* views) override {
    Note("VSSetShaderResources", first, count);
    inner_->VSSetShaderResources(first, count, views);
  }
  // "Draw 12": the vertex count.
  void Draw(UINT vertexCount, UINT startVertex) override {
    // The start vertex is not noted, so two draws of equal length from different places leave
    // equal entries.
    calls_.push_back("Draw " + std::to_string(vertexCount));
    inner_->Draw(vertexCount, startVertex);
  }
  // "DrawIndexed 124": the index count.
  void DrawIndexed(UINT indexCount, UINT startIndex, d3d11::INT baseVertex) override {
    calls_.push_back("DrawIndexed " + std::to_string(indexCount));
    inner_->DrawIndexed(indexCount, startIndex, baseVertex);
  }
  void ClearRenderTargetView(d3d11::ID3D11RenderTargetView* view, const float colour[4]) override {
    inner_->ClearRenderTargetView(view, colour);
  }
  void ClearDepthStencilView(d3d11::ID3D11DepthStencilView* view, UINT flags, float depth,
                             d3d11::UINT8 stencil) override {
    inner_->ClearDepthStencilView(view, flags, depth, stencil);
  }
  win32::HRESULT Map(d3d11::ID3D11Resource* resource, UINT subresource, int type, UINT flags,
                     d3d11::D3D11_MAPPED_SUBRESOURCE* mapped) override {
    // "Map 4": the map type.
    calls_.push_back("Map " + std::to_string(type));
    // The entry is already in the list at this point, so a Map that fails is counted as well.
    // Count("Map 4") picks out one map type and Count("Map") takes them all; "Unmap" is not among
    // them, as the match begins at the first letter.
    return inner_->Map(resource, subresource, type, flags, mapped);
  }
  void Unmap(d3d11::ID3D11Resource* resource, UINT subresource) override {
    Note("Unmap");
    inner_->Unmap(resource, subresource);
  }
  void UpdateSubresource(d3d11::ID3D11Resource* resource, UINT subresource, const d3d11::D3D11_BOX* box,
                         const void* data, UINT rowPitch, UINT depthPitch) override {
    Note("UpdateSubresource");
    inner_->UpdateSubresource(resource, subresource, box, data, rowPitch, depthPitch);
  }
  // Copies move data and bind nothing, so they leave no entry.
  void CopyResource(d3d11::ID3D11Resource* destination, d3d11::ID3D11Resource* source) override {
    inner_->CopyResource(destination, source);
  }
  void CopySubresourceRegion(d3d11::ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y,
                             UINT z, d3d11::ID3D11Resource* source, UINT sourceSubresource,
                             const d3d11::D3D11_BOX* box) override {
    inner_->CopySubresourceRegion(destination, destinationSubresource, x, y, z, source, sourceSubresource,
                                  box);
  }
  void ResolveSubresource(d3d11::ID3D11Resource* destination, UINT destinationSubresource,
                          d3d11::ID3D11Resource* source, UINT sourceSubresource,
                          dxgi::DXGI_FORMAT format) override {
    inner_->ResolveSubresource(destination, destinationSubresource, source, sourceSubresource, format);
  }
  void GenerateMips(d3d11::ID3D11ShaderResourceView* view) override { inner_->GenerateMips(view); }
  // This resets the bindings on the device yet leaves no entry, so the list alone does not tell
  // what is bound after it.
  void ClearState() override { inner_->ClearState(); }
  void Flush() override { inner_->Flush(); }
  void GSSetShader(d3d11::ID3D11GeometryShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   UINT count) override {
    Note("GSSetShader");
    inner_->GSSetShader(shader, instances, count);
  }
  void HSSetShader(d3d11::ID3D11HullShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   UINT count) override {
    Note("HSSetShader");
    inner_->HSSetShader(shader, instances, count);
  }
  void DSSetShader(d3d11::ID3D11DomainShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   UINT count) override {
    Note("DSSetShader");
    inner_->DSSetShader(shader, instances, count);
  }
  void CSSetShader(d3d11::ID3D11ComputeShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   UINT count) override {
    Note("CSSetShader");
    inner_->CSSetShader(shader, instances, count);
  }

 private:
  void Note(const char* name) { calls_.emplace_back(name); }
  // First 3 and count 2 give "PSSetSamplers 3+2", meaning slots 3 and 4.
  void Note(const char* name, UINT first, UINT count) {
    calls_.push_back(std::string(name) + " " + std::to_string(first) + "+" + std::to_string(count));
  }

  // Borrowed, not owned: no AddRef at construction and no Release at the end.
  d3d11::ID3D11DeviceContext* inner_;
  std::vector<std::string> calls_;
};

}  // namespace graphics_test
