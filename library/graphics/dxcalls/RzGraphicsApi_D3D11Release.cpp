// Releases of the counted Direct3D 11 objects: every release of such an
// object goes through here, so that the live counts balance.

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Counting.h"

namespace RuZiv {

using Kind = D3D11ObjectKind;

// The count falls by one per call, not when the last reference goes, so call this once for each
// counted creation. `object` must not be null: the counter drops first and Release is then called
// through the pointer.
win32::ULONG GraphicsApi_ID3D11Buffer_Release(ID3D11Buffer* object) {
  return GraphicsApi_CountedRelease(Kind::Buffer, object);
}
win32::ULONG GraphicsApi_ID3D11Texture2D_Release(ID3D11Texture2D* object) {
  return GraphicsApi_CountedRelease(Kind::Texture2D, object);
}
// Uses the volume texture counter, which is separate from that of the 2D textures.
win32::ULONG GraphicsApi_ID3D11Texture3D_Release(ID3D11Texture3D* object) {
  return GraphicsApi_CountedRelease(Kind::Texture3D, object);
}
// Releasing a view gives up its hold on the resource, but the resource's own counter moves only
// through the resource's release function.
win32::ULONG GraphicsApi_ID3D11ShaderResourceView_Release(ID3D11ShaderResourceView* object) {
  return GraphicsApi_CountedRelease(Kind::ShaderResourceView, object);
}
win32::ULONG GraphicsApi_ID3D11RenderTargetView_Release(ID3D11RenderTargetView* object) {
  return GraphicsApi_CountedRelease(Kind::RenderTargetView, object);
}
win32::ULONG GraphicsApi_ID3D11DepthStencilView_Release(ID3D11DepthStencilView* object) {
  return GraphicsApi_CountedRelease(Kind::DepthStencilView, object);
}
win32::ULONG GraphicsApi_ID3D11InputLayout_Release(ID3D11InputLayout* object) {
  return GraphicsApi_CountedRelease(Kind::InputLayout, object);
}
win32::ULONG GraphicsApi_ID3D11VertexShader_Release(ID3D11VertexShader* object) {
  return GraphicsApi_CountedRelease(Kind::VertexShader, object);
}
// Keeps the geometry shader counter balanced even though the report does not print it.
win32::ULONG GraphicsApi_ID3D11GeometryShader_Release(ID3D11GeometryShader* object) {
  return GraphicsApi_CountedRelease(Kind::GeometryShader, object);
}
win32::ULONG GraphicsApi_ID3D11PixelShader_Release(ID3D11PixelShader* object) {
  return GraphicsApi_CountedRelease(Kind::PixelShader, object);
}
// The pointer may be shared by several equal creations, so the answer can stay above 0 after this
// call while the count still drops by one.
win32::ULONG GraphicsApi_ID3D11BlendState_Release(ID3D11BlendState* object) {
  return GraphicsApi_CountedRelease(Kind::BlendState, object);
}
win32::ULONG GraphicsApi_ID3D11DepthStencilState_Release(ID3D11DepthStencilState* object) {
  return GraphicsApi_CountedRelease(Kind::DepthStencilState, object);
}
win32::ULONG GraphicsApi_ID3D11RasterizerState_Release(ID3D11RasterizerState* object) {
  return GraphicsApi_CountedRelease(Kind::RasterizerState, object);
}
// Sampler states may be shared as well, so one release here pairs with one successful creation,
// not with the object's end.
win32::ULONG GraphicsApi_ID3D11SamplerState_Release(ID3D11SamplerState* object) {
  return GraphicsApi_CountedRelease(Kind::SamplerState, object);
}

}  // namespace RuZiv
