#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SpanDraw.h"

#include <algorithm>
#include <cstring>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/model/RzModel.h"

namespace RuZiv {

namespace {

constexpr int kVertexBytes = 20;
constexpr int kVerticesPerDraw = 2000;
constexpr int kTopologyPoints = 1;
constexpr int kTopologyLines = 2;
constexpr float kEdgeOffset = 0.1f;

std::uint32_t Scale(std::uint32_t drawColour, int shift, int component) {
  return (((drawColour >> shift) & 0xFF) * static_cast<std::uint32_t>(component) / 255) << shift;
}

}  // namespace

std::uint32_t Graphics_D3D11_ShapeColour(std::uint32_t screenColour) {
  int r = 0, g = 0, b = 0;
  ColorFormat_ScreenColorToRGB(screenColour, &r, &g, &b);
  const std::uint32_t draw = g_D3D11DrawBatch.drawColour;
  return (draw & 0xFF000000u) | Scale(draw, 16, r) | Scale(draw, 8, g) | Scale(draw, 0, b);
}

void Graphics_D3D11_BeginUntexturedDraw() {
  // Until the batch's settings transfer takes this over: the blend of the
  // front end's mode and the matching untextured pixel shader, no culling
  // and no depth test, as a 2D shape is drawn.
  const int mode = g_GraphicsState.blendMode == 3 ? 16 : g_GraphicsState.blendMode;
  const int kind = g_D3D11BlendModeTable[mode & 31].pixelShaderKind;
  Graphics_D3D11_StateCache_SetBlendMode(mode & 31, 0);
  Graphics_D3D11_StateCache_SetCullMode(0);
  Graphics_D3D11_StateCache_SetDepthEnable(0);
  Graphics_D3D11_StateCache_SetAlphaTestRef(-1);
  Graphics_D3D11_StateCache_SetAlphaTestMode(5);
  if (g_D3D11StateCache.pixelShader != g_D3D11PixelShaderNoTex2D[kind * 2])
    Graphics_D3D11_StateCache_SetPixelShader(g_D3D11PixelShaderNoTex2D[kind * 2], 1);
}

int D3D11SpanDraw::Begin(std::uint32_t screenColour) {
  Graphics_Hardware_FlushBatch(0);
  Model_FlushPendingDraw();
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  if (Graphics_WorkBuffer_Reserve(kWorkBufferVertices, kVerticesPerDraw * kVertexBytes) < 0) return -1;
  Graphics_D3D11_BeginUntexturedDraw();
  area_ = g_GraphicsState.drawArea;
  depth_ = g_GraphicsState.depth2D;
  colour_ = Graphics_D3D11_ShapeColour(screenColour);
  vertices_ = static_cast<unsigned char*>(g_WorkBuffers[kWorkBufferVertices].data);
  count_ = 0;
  return 0;
}

void D3D11SpanDraw::AddSpan(int left, int right, int row, float yOffset) {
  left = std::max(left, static_cast<int>(area_.left));
  right = std::min(right, static_cast<int>(area_.right) - 1);
  const float y = static_cast<float>(row) + yOffset;
  Add(static_cast<float>(left) + kEdgeOffset, y, kTopologyLines);
  Add(static_cast<float>(right + 1) + kEdgeOffset, y, kTopologyLines);
}

void D3D11SpanDraw::AddPoint(int x, int y) {
  if (x < area_.left || x >= area_.right || y < area_.top || y >= area_.bottom) return;
  Add(static_cast<float>(x) + kEdgeOffset, static_cast<float>(y) + kEdgeOffset, kTopologyPoints);
}

void D3D11SpanDraw::Add(float x, float y, int topology) {
  topology_ = topology;
  const float rhw = 1.0f;
  unsigned char* v = vertices_ + count_ * kVertexBytes;
  std::memcpy(v, &x, 4);
  std::memcpy(v + 4, &y, 4);
  std::memcpy(v + 8, &depth_, 4);
  std::memcpy(v + 12, &rhw, 4);
  std::memcpy(v + 16, &colour_, 4);
  if (++count_ == kVerticesPerDraw) Draw();
}

void D3D11SpanDraw::Draw() {
  Graphics_D3D11_DrawVerticesDirect(0, topology_, vertices_, count_, 1);
  count_ = 0;
}

int D3D11SpanDraw::Finish() {
  if (count_ > 0) Draw();
  return 0;
}

}  // namespace RuZiv
