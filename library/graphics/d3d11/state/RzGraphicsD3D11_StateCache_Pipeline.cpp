// The pipeline bindings: sent to the device as soon as they change.

#include <algorithm>

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

using namespace d3d11;

D3D11StateCache& Cache() { return g_D3D11StateCache; }

// A view of a texture array; its mip slice sits where a plain 2D view's
// does.
constexpr int kRtvDimensionTexture2DArray = 5;

using ConstantBufferSend = void (*)(UINT, UINT, ID3D11Buffer* const*);

// Shared by the vertex and pixel stages; recorded is that stage's slot array and send its device
// call. The range is compared and sent as a whole, so one differing buffer sends all of them.
int SetConstantBuffers(ID3D11Buffer** recorded, int first, int count, ID3D11Buffer* const* buffers,
                       ConstantBufferSend send) {
  if (!StateCache_HasDevice()) return -1;
  // A range reaching past the last slot is refused whole, with nothing recorded. A null array is
  // accepted only with a count of 0.
  if (first < 0 || count < 0 || first + count > kD3D11ConstantBufferSlots ||
      (count > 0 && buffers == nullptr))
    return -1;
  if (StateCache_Unchanged(std::equal(buffers, buffers + count, recorded + first))) return 0;
  std::copy(buffers, buffers + count, recorded + first);
  send(static_cast<UINT>(first), static_cast<UINT>(count), buffers);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// The size of mip level `level` of a side.
UINT MipSide(UINT side, UINT level) { return level >= 32 ? 1u : std::max(1u, side >> level); }

// Reads the mip level that a view draws into; views of other kinds count as level 0. The view must
// not be null.
UINT MipSliceOf(ID3D11RenderTargetView* view) {
  D3D11_RENDER_TARGET_VIEW_DESC desc{};
  view->GetDesc(&desc);
  return desc.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2D ||
                 desc.ViewDimension == kRtvDimensionTexture2DArray
             ? desc.Texture2D.MipSlice
             : 0u;
}

}  // namespace

// The record is compared first, so setting the same topology again costs no device call. Pending
// drawing is not flushed here.
int Graphics_D3D11_StateCache_SetPrimitiveTopology(int topology) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.topology == topology)) return 0;
  cache.topology = topology;
  GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(topology);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetInputLayout(ID3D11InputLayout* layout) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.inputLayout == layout)) return 0;
  cache.inputLayout = layout;
  // A null layout is recorded but not sent, so the device keeps the earlier one. The next real
  // layout differs from the record and is sent.
  if (layout != nullptr) GraphicsApi_ID3D11DeviceContext_IASetInputLayout(layout);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetVertexShader(ID3D11VertexShader* shader, int standard) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.vertexShader == shader)) return 0;
  cache.vertexShader = shader;
  cache.vertexShaderStandard = standard;
  GraphicsApi_ID3D11DeviceContext_VSSetShader(shader, nullptr, 0);
  // Only a shader that is not a standard one raises the draw-setting flag; the record and the
  // device call are the same for both kinds.
  if (standard == 0) g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetPixelShader(ID3D11PixelShader* shader, int standard) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.pixelShader == shader)) return 0;
  cache.pixelShader = shader;
  cache.pixelShaderStandard = standard;
  GraphicsApi_ID3D11DeviceContext_PSSetShader(shader, nullptr, 0);
  if (standard == 0) g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Unbinds the vertex shader and input layout. If the bound shader is a standard one and
// keepStandard is nonzero, it counts as unchanged and stays.
int Graphics_D3D11_StateCache_ResetVertexShader(int keepStandard) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.vertexShaderStandard != 0 && keepStandard != 0)) return 0;
  StateCache_FlushPending();
  // With the records emptied, the next setter call with a real shader or layout sees a difference
  // and sends it, even if it is the one that was bound before.
  cache.vertexShader = nullptr;
  cache.inputLayout = nullptr;
  cache.vertexShaderStandard = 0;
  GraphicsApi_ID3D11DeviceContext_VSSetShader(nullptr, nullptr, 0);
  // Sent directly, because Graphics_D3D11_StateCache_SetInputLayout does not pass a null layout on
  // to the device.
  GraphicsApi_ID3D11DeviceContext_IASetInputLayout(nullptr);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Null is a valid shader here and unbinds the stage. Pending drawing is flushed before the change,
// so it still runs with the old shader.
int Graphics_D3D11_StateCache_SetGeometryShader(ID3D11GeometryShader* shader) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.geometryShader == shader)) return 0;
  StateCache_FlushPending();
  cache.geometryShader = shader;
  GraphicsApi_ID3D11DeviceContext_GSSetShader(shader, nullptr, 0);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_ResetGeometryShader() {
  // Going through the setter means no flush and no device call when the record already shows no
  // geometry shader.
  return Graphics_D3D11_StateCache_SetGeometryShader(nullptr);
}

int Graphics_D3D11_StateCache_SetVertexBuffer(ID3D11Buffer* buffer, unsigned int stride) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // The stride is compared too, since the same buffer read with another vertex size needs a new
  // binding.
  if (StateCache_Unchanged(cache.vertexBuffer == buffer && cache.vertexStride == stride)) return 0;
  cache.vertexBuffer = buffer;
  cache.vertexStride = stride;
  // A null buffer only updates the record; the device keeps its binding until a real buffer
  // arrives.
  if (buffer != nullptr) {
    const UINT offset = 0;
    GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
  }
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetIndexBuffer(ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.indexBuffer == buffer)) return 0;
  cache.indexBuffer = buffer;
  cache.indexFormat = format;
  // As with the vertex buffer, null is recorded without a device call. The last argument starts
  // reading at byte 0.
  if (buffer != nullptr) GraphicsApi_ID3D11DeviceContext_IASetIndexBuffer(buffer, format, 0);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetVSConstantBuffers(int first, int count, ID3D11Buffer* const* buffers) {
  return SetConstantBuffers(Cache().vsConstantBuffers, first, count, buffers,
                            GraphicsApi_ID3D11DeviceContext_VSSetConstantBuffers);
}

int Graphics_D3D11_StateCache_SetPSConstantBuffers(int first, int count, ID3D11Buffer* const* buffers) {
  return SetConstantBuffers(Cache().psConstantBuffers, first, count, buffers,
                            GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers);
}

// Records each changed view and sends one span from the first changed slot to the last. If only
// slots 1 and 3 of 0 to 3 change, three views go out from slot 1, and slot 2 is sent again as it
// was.
int Graphics_D3D11_StateCache_SetPSShaderResources(int first, int count,
                                                   ID3D11ShaderResourceView* const* views) {
  if (!StateCache_HasDevice()) return -1;
  if (first < 0 || count < 0 || first + count > kD3D11ShaderResourceSlots || (count > 0 && views == nullptr))
    return -1;
  D3D11StateCache& cache = Cache();
  int firstChanged = -1;
  int lastChanged = -1;
  for (int i = 0; i < count; ++i) {
    const int slot = first + i;
    if (StateCache_Unchanged(cache.psResources[slot] == views[i])) continue;
    cache.psResources[slot] = views[i];
    if (firstChanged < 0) firstChanged = slot;
    lastChanged = slot;
  }
  // No slot differed, so neither the device nor the draw-setting flag is touched.
  if (firstChanged < 0) return 0;
  // The span is taken from the record, not from the caller's array. By now the record holds the
  // new views and the unchanged ones between them.
  GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(static_cast<UINT>(firstChanged),
                                                       static_cast<UINT>(lastChanged - firstChanged + 1),
                                                       &cache.psResources[firstChanged]);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Records a target's texture, view and size for one slot and then tries to bind the full set. Slot
// 0 can also set the viewport, when its view draws into a smaller mip level.
int Graphics_D3D11_StateCache_SetRenderTarget(ID3D11Texture2D* texture, ID3D11RenderTargetView* view,
                                              int slot) {
  if (!StateCache_HasDevice() || slot < 0 || slot >= kD3D11TargetSlots) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.targetTexture[slot] == texture && cache.targetView[slot] == view)) return 0;
  // Pending drawing belongs to the old target, so it has to go out before the records change.
  StateCache_FlushPending();
  cache.targetTexture[slot] = texture;
  cache.targetView[slot] = view;
  // Cleared first so that a slot without a texture does not keep the size of the one before.
  cache.targetDesc[slot] = D3D11_TEXTURE2D_DESC{};
  if (texture != nullptr) GraphicsApi_ID3D11Texture2D_GetDesc(texture, &cache.targetDesc[slot]);
  Graphics_D3D11_StateCache_ApplyRenderTargets();
  if (slot == 0 && texture != nullptr && view != nullptr) {
    const D3D11_TEXTURE2D_DESC& desc = cache.targetDesc[0];
    const UINT mip = MipSliceOf(view);
    const UINT width = MipSide(desc.Width, mip);
    const UINT height = MipSide(desc.Height, mip);
    // Applies only when the mip level is smaller than the texture. Level 2 of a 1024 x 512 texture
    // gives a viewport of 256 x 128; at full size the viewport is left as it is.
    if (width != desc.Width || height != desc.Height)
      Graphics_D3D11_StateCache_SetViewportRect(0.0f, 0.0f, static_cast<float>(width),
                                                static_cast<float>(height));
  }
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetDepthStencilBuffer(ID3D11Texture2D* texture, ID3D11DepthStencilView* view) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.depthTexture == texture && cache.depthView == view)) return 0;
  StateCache_FlushPending();
  cache.depthTexture = texture;
  cache.depthView = view;
  cache.depthDesc = D3D11_TEXTURE2D_DESC{};
  if (texture != nullptr) GraphicsApi_ID3D11Texture2D_GetDesc(texture, &cache.depthDesc);
  // A target set earlier with a different size from the old depth buffer was held back; this call
  // binds both once their sizes agree.
  Graphics_D3D11_StateCache_ApplyRenderTargets();
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Targets and depth buffer are set one call at a time, so their sizes may disagree in between.
// Going from 640 x 480 to 1024 x 1024, the new target alone is not sent; setting the matching
// depth buffer sends both. Holding back is not an error and also returns 0.
int Graphics_D3D11_StateCache_ApplyRenderTargets() {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // Every bound target and the depth buffer must share the first bound
  // target's size; otherwise the device keeps what it has.
  const D3D11_TEXTURE2D_DESC* first = nullptr;
  for (int slot = 0; slot < kD3D11TargetSlots; ++slot) {
    if (cache.targetTexture[slot] == nullptr) continue;
    const D3D11_TEXTURE2D_DESC& desc = cache.targetDesc[slot];
    if (first == nullptr) first = &desc;
    if (desc.Width != first->Width || desc.Height != first->Height) return 0;
  }
  // Without a depth texture, or without any target, there is nothing to compare and the binding
  // goes ahead.
  if (first != nullptr && cache.depthTexture != nullptr &&
      (cache.depthDesc.Width != first->Width || cache.depthDesc.Height != first->Height))
    return 0;
  // All slots are sent each time, so a slot with a null view is unbound on the device.
  GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(kD3D11TargetSlots, cache.targetView, cache.depthView);
  return 0;
}

int Graphics_D3D11_StateCache_SetViewport(const D3D11_VIEWPORT* viewport) {
  if (!StateCache_HasDevice() || viewport == nullptr) return -1;
  D3D11StateCache& cache = Cache();
  const D3D11_VIEWPORT& now = cache.viewport;
  const bool equal = now.TopLeftX == viewport->TopLeftX && now.TopLeftY == viewport->TopLeftY &&
                     now.Width == viewport->Width && now.Height == viewport->Height;
  if (StateCache_Unchanged(equal)) return 0;
  // During a forced send the flush is left out and the viewport goes straight to the device.
  if (g_D3D11StateForceSet == 0) StateCache_FlushPending();
  cache.viewport = *viewport;
  GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &cache.viewport);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetViewportRect(float x1, float y1, float x2, float y2) {
  // Turns two corners into a position and size: (10, 20) and (110, 70) give a viewport of 100 x 50
  // at (10, 20). The depth range is the full 0 to 1.
  const D3D11_VIEWPORT viewport = {x1, y1, x2 - x1, y2 - y1, 0.0f, 1.0f};
  return Graphics_D3D11_StateCache_SetViewport(&viewport);
}

}  // namespace RuZiv
