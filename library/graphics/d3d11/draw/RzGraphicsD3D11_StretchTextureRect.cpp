// The textured-quad copy of the transfer pass: a source rectangle drawn
// into a destination rectangle with the pass's own state, the cached state
// put back afterwards.

#include <cstring>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_TransferPipeline.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

// With no second texture the descriptor is all zero and so is the rectangle, which BuildQuad then
// leaves unread.
win32::RECT WholeOr(const win32::RECT* rect, const d3d11::D3D11_TEXTURE2D_DESC& desc) {
  if (rect != nullptr) return *rect;
  return {0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height)};
}

// Maps 0 to -1 and the full width to 1: x 160 in a 640 wide target gives 0.25 * 2 - 1 = -0.5.
float ClipX(float x, float width) { return x / width * 2.0f - 1.0f; }
// Negated because pixel rows count downwards while clip space points up: y 120 of 480 gives 0.5.
float ClipY(float y, float height) { return -(y / height * 2.0f - 1.0f); }

// Four vertices top-left, top-right, bottom-left, bottom-right: clip-space
// position, then the first and second texture's coordinates.
void BuildQuad(const win32::RECT& destination, const d3d11::D3D11_TEXTURE2D_DESC& destinationDesc,
               const win32::RECT& source, const d3d11::D3D11_TEXTURE2D_DESC& sourceDesc, const win32::RECT& second,
               const d3d11::D3D11_TEXTURE2D_DESC* secondDesc, float out[4][6]) {
  const float dw = static_cast<float>(destinationDesc.Width);
  const float dh = static_cast<float>(destinationDesc.Height);
  const float sw = static_cast<float>(sourceDesc.Width);
  const float sh = static_cast<float>(sourceDesc.Height);
  const float xs[2] = {ClipX(static_cast<float>(destination.left), dw), ClipX(static_cast<float>(destination.right), dw)};
  const float ys[2] = {ClipY(static_cast<float>(destination.top), dh), ClipY(static_cast<float>(destination.bottom), dh)};
  // Edges are divided by the size with no half-texel shift. In a copy of equal size pixel centres
  // therefore fall on texel centres. Left 64 and right 128 of a 256 wide texture give 0.25 and
  // 0.5.
  const float us[2] = {source.left / sw, source.right / sw};
  const float vs[2] = {source.top / sh, source.bottom / sh};
  float u2[2] = {0, 0};
  float v2[2] = {0, 0};
  // Without a second texture its coordinates stay zero, which also avoids dividing by the zero
  // size in an unfilled descriptor.
  if (secondDesc != nullptr) {
    const float w2 = static_cast<float>(secondDesc->Width);
    const float h2 = static_cast<float>(secondDesc->Height);
    u2[0] = second.left / w2;
    u2[1] = second.right / w2;
    v2[0] = second.top / h2;
    v2[1] = second.bottom / h2;
  }
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 picks left or right and bit 1 top or bottom, so corner 2 is bottom-left. This order
    // forms a strip whose first triangle is clockwise, as the culling state needs. A destination
    // rectangle must therefore have left below right and top below bottom, while a source
    // rectangle may be reversed to mirror the image.
    const int x = corner & 1;
    const int y = corner >> 1;
    const float vertex[6] = {xs[x], ys[y], us[x], vs[y], u2[x], v2[y]};
    std::memcpy(out[corner], vertex, sizeof vertex);
  }
}

// Caller-given vertices: positions converted to clip space, the eight
// coordinate pairs copied.
void BuildGiven(const float* given, const d3d11::D3D11_TEXTURE2D_DESC& destinationDesc, float out[4][18]) {
  const float dw = static_cast<float>(destinationDesc.Width);
  const float dh = static_cast<float>(destinationDesc.Height);
  for (int corner = 0; corner < 4; ++corner) {
    // Each given vertex is 21 floats, so the caller supplies 84, with the corners in the same
    // strip order as BuildQuad's. Floats 2 to 4 are skipped and 5 to 20 are the coordinates, which
    // must already be normalised because they are copied as they are.
    const float* in = given + corner * kD3D11TransferGivenVertexFloats;
    out[corner][0] = ClipX(in[0], dw);
    out[corner][1] = ClipY(in[1], dh);
    std::memcpy(&out[corner][2], in + 5, 16 * sizeof(float));
  }
}

// What the state cache records as bound goes back to the device.
void RestoreCachedBindings() {
  // The pass binds past the cache, so the cache still describes the state from before it. Leaving
  // out a binding that the pass changes would make the cache disagree with the device, and later
  // draws that rely on it would use the transfer's state.
  const D3D11StateCache& c = g_D3D11StateCache;
  const win32::UINT offset = 0;
  d3d11::ID3D11Buffer* buffer = c.vertexBuffer;
  GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(0, 1, &buffer, &c.vertexStride, &offset);
  GraphicsApi_ID3D11DeviceContext_VSSetShader(c.vertexShader, nullptr, 0);
  GraphicsApi_ID3D11DeviceContext_PSSetShader(c.pixelShader, nullptr, 0);
  GraphicsApi_ID3D11DeviceContext_IASetInputLayout(c.inputLayout);
  GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(c.topology);
  const float noFactor[4] = {0, 0, 0, 0};
  GraphicsApi_ID3D11DeviceContext_OMSetBlendState(c.blend, noFactor, 0xFFFFFFFF);
  GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(c.depthStencil, 0);
  GraphicsApi_ID3D11DeviceContext_RSSetState(c.rasterizer);
  GraphicsApi_ID3D11DeviceContext_PSSetSamplers(0, 3, c.sampler);
  GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(kD3D11TargetSlots, c.targetView, c.depthView);
  GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &c.viewport);
  // Comes after the targets: D3D11 binds null in place of a view whose texture is still bound for
  // output, and a cached texture may be the one this pass has just written.
  GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(0, 3, c.psResources);
}

}  // namespace

// Every failure returns before the first binding call, so only the successful path has to restore
// anything. The textures supply the sizes and the views supply the pixels, so each view must
// belong to the texture passed with it.
int Graphics_D3D11_StretchTextureRect(d3d11::ID3D11Texture2D* source, d3d11::ID3D11ShaderResourceView* sourceView,
                                      const win32::RECT* sourceRect, d3d11::ID3D11Texture2D* destination,
                                      d3d11::ID3D11RenderTargetView* destinationView,
                                      const win32::RECT* destinationRect, int bilinear, int alphaBlend,
                                      d3d11::ID3D11VertexShader* vertexShader, d3d11::ID3D11PixelShader* pixelShader,
                                      d3d11::ID3D11Texture2D* second, d3d11::ID3D11ShaderResourceView* secondView,
                                      const win32::RECT* secondRect, const float* givenVertices, int thirdTexture,
                                      d3d11::ID3D11ShaderResourceView* thirdView, unsigned char wrap) {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  const D3D11SimpleTransfer& t = g_D3D11SimpleTransfer;
  if (t.blends[0] == nullptr && Graphics_D3D11_SimpleTransfer_CreateStates() != 0) return -1;
  // Returns at once when the pipeline exists, so asking on each transfer costs little.
  if (Graphics_D3D11_TransferPipeline_Create() != 0) return -1;
  const D3D11TransferPipeline& p = g_D3D11TransferPipeline;
  // Queued draws go out first, under their own state and before the copy reads a source they may
  // be drawing into.
  Graphics_Hardware_FlushAll();

  d3d11::D3D11_TEXTURE2D_DESC sourceDesc{};
  d3d11::D3D11_TEXTURE2D_DESC destinationDesc{};
  d3d11::D3D11_TEXTURE2D_DESC secondDesc{};
  GraphicsApi_ID3D11Texture2D_GetDesc(source, &sourceDesc);
  GraphicsApi_ID3D11Texture2D_GetDesc(destination, &destinationDesc);
  // Only the second texture is optional; source and destination must both be given.
  if (second != nullptr) GraphicsApi_ID3D11Texture2D_GetDesc(second, &secondDesc);

  const bool given = givenVertices != nullptr;
  float quad[4][6];
  float caller[4][18];
  if (given) {
    // Given vertices replace all three rectangles, which are then ignored.
    BuildGiven(givenVertices, destinationDesc, caller);
  } else {
    BuildQuad(WholeOr(destinationRect, destinationDesc), destinationDesc, WholeOr(sourceRect, sourceDesc), sourceDesc,
              WholeOr(secondRect, secondDesc), second != nullptr ? &secondDesc : nullptr, quad);
  }
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  // Discard hands out fresh memory, so an earlier transfer the GPU has not finished keeps its own
  // vertices.
  if (win32::FAILED(GraphicsApi_ID3D11DeviceContext_Map(p.vertexBuffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
    return -1;
  if (given) {
    std::memcpy(mapped.pData, caller, sizeof caller);
  } else {
    // The quad form fills only the first 96 bytes of the buffer, which is sized for the larger
    // form.
    std::memcpy(mapped.pData, quad, sizeof quad);
  }
  GraphicsApi_ID3D11DeviceContext_Unmap_ASync(p.vertexBuffer, 0, 0);

  // Targets change before the source views are bound, so a source that was the current render
  // target is released from output first. D3D11 would otherwise bind null in its place. No depth
  // view is needed with depth testing off.
  GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(1, &destinationView, nullptr);
  // Null entries are bound too, which clears textures that earlier draws left in those slots.
  d3d11::ID3D11ShaderResourceView* views[3] = {sourceView, secondView, thirdTexture != 0 ? thirdView : nullptr};
  GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(0, 3, views);
  // Covers the whole destination, not just the rectangle, because the clip-space positions were
  // worked out against its full size.
  const d3d11::D3D11_VIEWPORT viewport{0.0f, 0.0f, static_cast<float>(destinationDesc.Width),
                                       static_cast<float>(destinationDesc.Height), 0.0f, 1.0f};
  GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &viewport);
  d3d11::ID3D11SamplerState* sampler = t.samplers[bilinear != 0 ? 1 : 0];
  // The second texture shares the first one's filter. With wrap set the third is sampled nearest
  // even in a bilinear transfer: slots 0 and 1 then use sampler 1 and slot 2 uses sampler 2.
  d3d11::ID3D11SamplerState* samplers[3] = {sampler, second != nullptr ? sampler : nullptr,
                                            thirdTexture != 0 ? (wrap != 0 ? t.samplers[2] : sampler) : nullptr};
  GraphicsApi_ID3D11DeviceContext_PSSetSamplers(0, 3, samplers);
  GraphicsApi_ID3D11DeviceContext_RSSetState(t.rasterizer);
  GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(t.depthStencil, 0);
  const float noFactor[4] = {0, 0, 0, 0};
  GraphicsApi_ID3D11DeviceContext_OMSetBlendState(t.blends[alphaBlend != 0 ? 1 : 0], noFactor, 0xFFFFFFFF);
  GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  // The layout follows the vertex form alone, so a caller's own vertex shader must accept the
  // inputs of the form it is used with.
  GraphicsApi_ID3D11DeviceContext_IASetInputLayout(given ? p.givenLayout : p.quadLayout);
  GraphicsApi_ID3D11DeviceContext_PSSetShader(pixelShader != nullptr ? pixelShader : p.pixelShader, nullptr, 0);
  d3d11::ID3D11VertexShader* ownVertexShader = given ? p.givenVertexShader : p.quadVertexShader;
  GraphicsApi_ID3D11DeviceContext_VSSetShader(vertexShader != nullptr ? vertexShader : ownVertexShader, nullptr, 0);
  // Must match the form written to the buffer above: 24 bytes a vertex for the quad, 72 for given
  // vertices.
  const win32::UINT stride = given ? kD3D11TransferGivenStride : kD3D11TransferQuadStride;
  const win32::UINT offset = 0;
  d3d11::ID3D11Buffer* buffer = p.vertexBuffer;
  GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(0, 1, &buffer, &stride, &offset);

  GraphicsApi_ID3D11DeviceContext_Draw(4, 0);
  ++g_GraphicsState.frameDrawCalls;
  RestoreCachedBindings();
  return 0;
}

}  // namespace RuZiv
