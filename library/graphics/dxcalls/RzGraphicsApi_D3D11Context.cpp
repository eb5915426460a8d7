// The immediate context's methods as the layer calls them (not counted).

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// The shared context is used as it stands, so it must exist before this or another context call is
// made. Bound buffers stay bound, and referenced by the pipeline, until their slot is set again.
void GraphicsApi_ID3D11DeviceContext_VSSetConstantBuffers(win32::UINT startSlot, win32::UINT count,
                                                          ID3D11Buffer* const* buffers) {
  g_D3D11DeviceContext->VSSetConstantBuffers(startSlot, count, buffers);
}
void GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers(win32::UINT startSlot, win32::UINT count,
                                                          ID3D11Buffer* const* buffers) {
  g_D3D11DeviceContext->PSSetConstantBuffers(startSlot, count, buffers);
}
// If a view's resource is still bound for output, Direct3D binds null in its place and the shader
// reads zeros, so change the render targets first.
void GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(win32::UINT startSlot, win32::UINT count,
                                                          ID3D11ShaderResourceView* const* views) {
  g_D3D11DeviceContext->PSSetShaderResources(startSlot, count, views);
}
void GraphicsApi_ID3D11DeviceContext_PSSetSamplers(win32::UINT startSlot, win32::UINT count,
                                                   ID3D11SamplerState* const* samplers) {
  g_D3D11DeviceContext->PSSetSamplers(startSlot, count, samplers);
}
void GraphicsApi_ID3D11DeviceContext_VSSetShader(ID3D11VertexShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count) {
  g_D3D11DeviceContext->VSSetShader(shader, instances, count);
}
// A null shader switches the pixel stage off, which gives a depth-only pass: depth is still
// written, colour is not.
void GraphicsApi_ID3D11DeviceContext_PSSetShader(ID3D11PixelShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count) {
  g_D3D11DeviceContext->PSSetShader(shader, instances, count);
}
// Null sends primitives on without a geometry stage; a shader left bound here goes on applying to
// later draws.
void GraphicsApi_ID3D11DeviceContext_GSSetShader(ID3D11GeometryShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count) {
  g_D3D11DeviceContext->GSSetShader(shader, instances, count);
}
// Hull and domain shaders work as a pair and need a patch topology, so ordinary triangle draws
// need both set to null.
void GraphicsApi_ID3D11DeviceContext_HSSetShader(ID3D11HullShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count) {
  g_D3D11DeviceContext->HSSetShader(shader, instances, count);
}
void GraphicsApi_ID3D11DeviceContext_DSSetShader(ID3D11DomainShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count) {
  g_D3D11DeviceContext->DSSetShader(shader, instances, count);
}
void GraphicsApi_ID3D11DeviceContext_CSSetShader(ID3D11ComputeShader* shader,
                                                 ID3D11ClassInstance* const* instances, win32::UINT count) {
  g_D3D11DeviceContext->CSSetShader(shader, instances, count);
}
// startIndex counts indices, not bytes, and baseVertex is added to each index read. With 16-bit
// indices and no buffer offset, startIndex 6 begins at byte 12, and index 3 with baseVertex 100
// fetches vertex 103.
void GraphicsApi_ID3D11DeviceContext_DrawIndexed(win32::UINT indexCount, win32::UINT startIndex,
                                                 int baseVertex) {
  g_D3D11DeviceContext->DrawIndexed(indexCount, startIndex, baseVertex);
}
void GraphicsApi_ID3D11DeviceContext_Draw(win32::UINT vertexCount, win32::UINT startVertex) {
  g_D3D11DeviceContext->Draw(vertexCount, startVertex);
}
win32::HRESULT GraphicsApi_ID3D11DeviceContext_Map(ID3D11Resource* resource, win32::UINT subresource,
                                                   int mapType, win32::UINT flags,
                                                   d3d11::D3D11_MAPPED_SUBRESOURCE* mapped) {
  return g_D3D11DeviceContext->Map(resource, subresource, mapType, flags, mapped);
}
void GraphicsApi_ID3D11DeviceContext_IASetInputLayout(ID3D11InputLayout* layout) {
  g_D3D11DeviceContext->IASetInputLayout(layout);
}
// The three arrays run in step, one entry per slot, with strides and offsets in bytes. The stride
// is set here and is not part of the input layout.
void GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(win32::UINT startSlot, win32::UINT count,
                                                        ID3D11Buffer* const* buffers,
                                                        const win32::UINT* strides,
                                                        const win32::UINT* offsets) {
  g_D3D11DeviceContext->IASetVertexBuffers(startSlot, count, buffers, strides, offsets);
}
// `format` must be a 16-bit or 32-bit unsigned integer format, and `offset` is in bytes.
void GraphicsApi_ID3D11DeviceContext_IASetIndexBuffer(ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format,
                                                      win32::UINT offset) {
  g_D3D11DeviceContext->IASetIndexBuffer(buffer, format, offset);
}
void GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(int topology) {
  g_D3D11DeviceContext->IASetPrimitiveTopology(topology);
}
// Replaces the whole set of targets: slots from `count` up are cleared, so going from 3 targets to
// 1 needs no explicit nulls. A null depthView leaves the draws without a depth buffer.
void GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(win32::UINT count,
                                                        ID3D11RenderTargetView* const* views,
                                                        ID3D11DepthStencilView* depthView) {
  g_D3D11DeviceContext->OMSetRenderTargets(count, views, depthView);
}
// A null state means the default, with blending off. Samples whose bit in sampleMask is clear are
// not written, so 0xFFFFFFFF lets them all through.
void GraphicsApi_ID3D11DeviceContext_OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4],
                                                     win32::UINT sampleMask) {
  g_D3D11DeviceContext->OMSetBlendState(state, blendFactor, sampleMask);
}
// Null does not turn depth off: the default state tests with "less" and writes depth, so drawing
// without a test needs a state object of its own.
void GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(ID3D11DepthStencilState* state,
                                                            win32::UINT stencilRef) {
  g_D3D11DeviceContext->OMSetDepthStencilState(state, stencilRef);
}
void GraphicsApi_ID3D11DeviceContext_RSSetState(ID3D11RasterizerState* state) {
  g_D3D11DeviceContext->RSSetState(state);
}
// Viewports past `count` are disabled. Setting render targets does not adjust them, so a target of
// another size needs this call too.
void GraphicsApi_ID3D11DeviceContext_RSSetViewports(win32::UINT count,
                                                    const d3d11::D3D11_VIEWPORT* viewports) {
  g_D3D11DeviceContext->RSSetViewports(count, viewports);
}
void GraphicsApi_ID3D11DeviceContext_CopyResource(ID3D11Resource* destination, ID3D11Resource* source) {
  g_D3D11DeviceContext->CopyResource(destination, source);
}
// The data is copied before the call returns, so the caller may reuse its memory at once, even if
// the GPU has not yet carried out the update.
void GraphicsApi_ID3D11DeviceContext_UpdateSubresource(ID3D11Resource* resource, win32::UINT subresource,
                                                       const d3d11::D3D11_BOX* box, const void* data,
                                                       win32::UINT rowPitch, win32::UINT depthPitch) {
  g_D3D11DeviceContext->UpdateSubresource(resource, subresource, box, data, rowPitch, depthPitch);
}
// Clears the whole view whatever the viewport and scissor rectangles are.
void GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(ID3D11RenderTargetView* view,
                                                           const float colour[4]) {
  g_D3D11DeviceContext->ClearRenderTargetView(view, colour);
}
void GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView(ID3D11DepthStencilView* view, win32::UINT flags,
                                                           float depth, d3d11::UINT8 stencil) {
  g_D3D11DeviceContext->ClearDepthStencilView(view, flags, depth, stencil);
}
void GraphicsApi_ID3D11DeviceContext_ResolveSubresource(ID3D11Resource* destination,
                                                        win32::UINT destinationSubresource,
                                                        ID3D11Resource* source, win32::UINT sourceSubresource,
                                                        dxgi::DXGI_FORMAT format) {
  g_D3D11DeviceContext->ResolveSubresource(destination, destinationSubresource, source, sourceSubresource,
                                           format);
}
// Asks the texture itself, so the context and its bindings are not touched. MipLevels comes back
// as the real number, even for a texture created with 0 to get the full chain.
void GraphicsApi_ID3D11Texture2D_GetDesc(ID3D11Texture2D* texture, d3d11::D3D11_TEXTURE2D_DESC* desc) {
  texture->GetDesc(desc);
}

}  // namespace RuZiv
