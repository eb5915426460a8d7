// The live Direct3D 11 object counts and their report in the log.

#include "library/core/log/RzLog.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// The two counting helpers index this array by D3D11ObjectKind: a creation that answers S_OK adds
// one, a counted release takes one off. Static storage starts at zero, so no setup is needed
// before the first creation.
std::int32_t g_D3D11ObjectCount[kD3D11ObjectKindCount] = {};

// Geometry shaders have a counter but no line in the table, so they are missing from the total as
// well as from the lines.
void GraphicsApi_D3D11_DumpObjectCount() {
  // Every kind but the geometry shaders, in kind order.
  static constexpr struct {
    // Selects the counter to read. A new kind needs its own row here before it shows up in the
    // report.
    D3D11ObjectKind kind;
    // Must hold exactly one %d, because the count is the only argument passed with it.
    const char16_t* format;
  } kLines[] = {
      {D3D11ObjectKind::Buffer, u"ID3D11Buffer : %d"},
      {D3D11ObjectKind::Texture1D, u"ID3D11Texture1D : %d"},
      {D3D11ObjectKind::Texture2D, u"ID3D11Texture2D : %d"},
      {D3D11ObjectKind::Texture3D, u"ID3D11Texture3D : %d"},
      {D3D11ObjectKind::ShaderResourceView, u"ID3D11ShaderResourceView : %d"},
      {D3D11ObjectKind::RenderTargetView, u"ID3D11RenderTargetView : %d"},
      {D3D11ObjectKind::DepthStencilView, u"ID3D11DepthStencilView : %d"},
      {D3D11ObjectKind::InputLayout, u"ID3D11InputLayout : %d"},
      {D3D11ObjectKind::VertexShader, u"ID3D11VertexShader : %d"},
      {D3D11ObjectKind::PixelShader, u"ID3D11PixelShader : %d"},
      {D3D11ObjectKind::BlendState, u"ID3D11BlendState : %d"},
      {D3D11ObjectKind::DepthStencilState, u"ID3D11DepthStencilState : %d"},
      {D3D11ObjectKind::RasterizerState, u"ID3D11RasterizerState : %d"},
      {D3D11ObjectKind::SamplerState, u"ID3D11SamplerState : %d"},
  };
  Log_Add(u"Direct3D11 のオブジェクト数を出力\n");
  int total = 0;
  for (const auto& line : kLines) {
    const std::int32_t count = g_D3D11ObjectCount[static_cast<int>(line.kind)];
    // Zero and negative counts print nothing and stay out of the total. With 3 buffers, 0 textures
    // and 2 sampler states, two lines appear and the total is 5.
    if (count <= 0) continue;
    Log_Printf(line.format, count);
    total += count;
  }
  // Written even when no kind had a line, in which case it reports 0.
  Log_Printf(u"Direct3D11 のオブジェクト合計数 : %d", total);
}

}  // namespace RuZiv
