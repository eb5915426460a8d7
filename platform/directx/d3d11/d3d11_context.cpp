// The immediate context's state setters and what it reports of them.

#include <algorithm>

#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {
namespace {

// Common path of the sampler, constant-buffer and shader-resource setters: objects[i] goes to slot
// start + i. A null array, or a null entry in it, unbinds the slot, and slots outside the range
// keep what they held.
template <typename Interface>
void SetSlots(ComRef<Interface>* slots, UINT slotCount, UINT start, UINT count, Interface* const* objects) {
  // The second test drops what runs past the table: with 16 slots, a start of 14 and a count of 4,
  // only slots 14 and 15 are written.
  for (UINT i = 0; i < count && start + i < slotCount; ++i)
    slots[start + i].Reset(objects != nullptr ? objects[i] : nullptr);
}

}  // namespace

// The reference value belongs to the binding, not to the state object, so one state can be bound
// again with another value.
void ImmediateContext::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) {
  bound_.depthStencil.Reset(state);
  bound_.stencilRef = stencilRef;
}

// The sample mask is ignored. A null factor array stands for 1, 1, 1, 1, the same values
// ClearState puts back.
void ImmediateContext::OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4], UINT) {
  bound_.blend.Reset(state);
  for (int i = 0; i < 4; ++i) bound_.blendFactor[i] = blendFactor != nullptr ? blendFactor[i] : 1.0f;
}

void ImmediateContext::PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) {
  SetSlots(bound_.pixelSamplers, 16, start, count, samplers);
}

void ImmediateContext::VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) {
  SetSlots(bound_.vertexSamplers, 16, start, count, samplers);
}

// Replaces the whole list rather than merging into it: a count of 0 leaves no viewports, and
// entries after the sixteenth are dropped. The values are copied, so the caller's array need not
// outlive the call.
void ImmediateContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) {
  bound_.viewports.assign(viewports, viewports + std::min<UINT>(count, 16));
}

void ImmediateContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects) {
  bound_.scissors.assign(rects, rects + std::min<UINT>(count, 16));
}

void ImmediateContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                          ID3D11DepthStencilView* depthView) {
  bound_.renderTargetCount = std::min<UINT>(count, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT);
  // Unlike the slot setters, this rewrites all eight targets: a call with a count of 2 sets 0 and
  // 1 and unbinds 2 to 7, so no target of an earlier pass stays bound.
  for (UINT i = 0; i < 8; ++i) {
    bound_.renderTargets[i].Reset(i < bound_.renderTargetCount && views != nullptr ? views[i] : nullptr);
  }
  bound_.depthView.Reset(depthView);
}

void ImmediateContext::IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers,
                                          const UINT* strides, const UINT* offsets) {
  // Buffer, stride and offset share one slot index and change together; a missing stride or offset
  // array counts as zeros.
  for (UINT i = 0; i < count && start + i < 16; ++i) {
    bound_.vertexBuffers[start + i].Reset(buffers != nullptr ? buffers[i] : nullptr);
    bound_.strides[start + i] = strides != nullptr ? strides[i] : 0;
    bound_.offsets[start + i] = offsets != nullptr ? offsets[i] : 0;
  }
}

void ImmediateContext::IASetIndexBuffer(ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format, UINT offset) {
  bound_.indexBuffer.Reset(buffer);
  bound_.indexFormat = format;
  bound_.indexOffset = offset;
}

void ImmediateContext::VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) {
  SetSlots(bound_.vertexConstants, 16, start, count, buffers);
}

void ImmediateContext::PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) {
  SetSlots(bound_.pixelConstants, 16, start, count, buffers);
}

void ImmediateContext::PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) {
  SetSlots(bound_.pixelResources, 16, start, count, views);
}

void ImmediateContext::VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) {
  SetSlots(bound_.vertexResources, 16, start, count, views);
}

// Resets the members of bound_ one by one, so a binding added there needs its reset here too, or
// it would survive the call and keep its reference.
void ImmediateContext::ClearState() {
  bound_.rasterizer.Reset(nullptr);
  bound_.depthStencil.Reset(nullptr);
  bound_.stencilRef = 0;
  bound_.blend.Reset(nullptr);
  for (float& f : bound_.blendFactor) f = 1.0f;
  for (int i = 0; i < 16; ++i) {
    bound_.pixelSamplers[i].Reset(nullptr);
    bound_.vertexSamplers[i].Reset(nullptr);
    bound_.vertexBuffers[i].Reset(nullptr);
    bound_.strides[i] = 0;
    bound_.offsets[i] = 0;
    bound_.vertexConstants[i].Reset(nullptr);
    bound_.pixelConstants[i].Reset(nullptr);
    bound_.pixelResources[i].Reset(nullptr);
    bound_.vertexResources[i].Reset(nullptr);
  }
  bound_.viewports.clear();
  bound_.scissors.clear();
  // With a count of 0 the setter unbinds all eight targets and the depth view and zeroes the
  // count.
  OMSetRenderTargets(0, nullptr, nullptr);
  bound_.topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  bound_.inputLayout.Reset(nullptr);
  bound_.indexBuffer.Reset(nullptr);
  bound_.indexFormat = 0;
  bound_.indexOffset = 0;
  bound_.vertexShader.Reset(nullptr);
  bound_.pixelShader.Reset(nullptr);
}

void ImmediateContext::Flush() {
  GlScope scope(*core_);
  // The scope has to be entered first; when it tests false, no OpenGL call is made.
  if (scope) glFlush();
}

// A snapshot: descriptions and lists are copied, but bound objects are given as bare addresses
// without a reference, good for comparing and not for keeping an object alive. Samplers and shader
// resources are those of the pixel stage only.
ContextRecord ImmediateContext::Record() const {
  ContextRecord record;
  record.hasRasterizer = bound_.rasterizer.get() != nullptr;
  // GetDesc runs only on a bound object; otherwise the record keeps its zeroed description.
  if (record.hasRasterizer) bound_.rasterizer.get()->GetDesc(&record.rasterizer);
  record.hasDepthStencil = bound_.depthStencil.get() != nullptr;
  if (record.hasDepthStencil) bound_.depthStencil.get()->GetDesc(&record.depthStencil);
  record.hasBlend = bound_.blend.get() != nullptr;
  if (record.hasBlend) bound_.blend.get()->GetDesc(&record.blend);
  for (int i = 0; i < 16; ++i) {
    record.hasSampler[i] = bound_.pixelSamplers[i].get() != nullptr;
    if (record.hasSampler[i]) bound_.pixelSamplers[i].get()->GetDesc(&record.samplers[i]);
    record.shaderResources[i] = bound_.pixelResources[i].get();
  }
  record.viewports = bound_.viewports;
  record.renderTargetCount = bound_.renderTargetCount;
  for (int i = 0; i < 8; ++i) record.renderTargets[i] = bound_.renderTargets[i].get();
  record.depthView = bound_.depthView.get();
  record.topology = bound_.topology;
  record.inputLayout = bound_.inputLayout.get();
  record.vertexShader = bound_.vertexShader.get();
  // The map, upload and draw history lives outside bound_, so ClearState does not erase it.
  record.mapCount = mapCount_;
  record.lastMapType = lastMapType_;
  record.lastMapped = lastMapped_;
  record.mapped = mapped_;
  record.uploads = uploads_;
  record.draws = draws_;
  return record;
}

}  // namespace d3d11::detail
