/*
 * Collects CPU-rasterised shape pixels as untextured vertices and sends them to the device in
 * batches. Begin must succeed first: it fixes the clip area, depth and colour for the whole shape
 * and points at the work buffer. Spans and points then pass through Add, which draws whenever the
 * buffer is full, and Finish draws the remainder. One topology is kept per batch, so a shape must
 * use either spans or points, not both.
 */
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SpanDraw.h"

#include <algorithm>
#include <cstring>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

constexpr int kVertexBytes = 20;
// Must stay even: a span adds two vertices, so a full buffer never splits a line between two
// draws.
constexpr int kVerticesPerDraw = 2000;
constexpr int kTopologyPoints = 1;
constexpr int kTopologyLines = 2;
// Just right of and below a pixel's edge: the rasteriser's line and point
// rules then cover the pixels meant, and only those.
constexpr float kEdgeOffset = 0.1f;

// Scales one byte in place, rounding down: 128 with component 128 gives 16384 / 255 = 64, while
// component 255 leaves the byte unchanged.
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

int Graphics_D3D11_Shape_Begin() { return Graphics_D3D11_Draw2D_Begin(nullptr, nullptr, draw_flags::kShape); }

int D3D11SpanDraw::Begin(std::uint32_t screenColour) {
  // Pending work is drawn before the shape state is set, which keeps the drawing order.
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  if (Graphics_WorkBuffer_Reserve(kWorkBufferVertices, kVerticesPerDraw * kVertexBytes) < 0) return -1;
  if (Graphics_D3D11_Shape_Begin() != 0) return -1;
  area_ = g_GraphicsState.drawArea;
  depth_ = g_GraphicsState.depth2D;
  colour_ = Graphics_D3D11_ShapeColour(screenColour);
  vertices_ = static_cast<unsigned char*>(g_WorkBuffers[kWorkBufferVertices].data);
  count_ = 0;
  return 0;
}

void D3D11SpanDraw::AddSpan(std::int64_t left, std::int64_t right, std::int64_t row, float yOffset) const {
  left = std::max<std::int64_t>(left, area_.left);
  // The area's right edge is exclusive but a span's is inclusive, hence the minus one. The row is
  // not cut here.
  right = std::min<std::int64_t>(right, area_.right - 1);
  if (left > right) return;
  const float y = static_cast<float>(row) + yOffset;
  Add(static_cast<float>(left) + kEdgeOffset, y, kTopologyLines);
  // A line leaves out its last pixel, so it ends one further on: pixels 3 to 5 run from 3.1 to
  // 6.1.
  Add(static_cast<float>(right + 1) + kEdgeOffset, y, kTopologyLines);
}

void D3D11SpanDraw::AddPoint(std::int64_t x, std::int64_t y) const {
  if (x < area_.left || x >= area_.right || y < area_.top || y >= area_.bottom) return;
  Add(static_cast<float>(x) + kEdgeOffset, static_cast<float>(y) + kEdgeOffset, kTopologyPoints);
}

void D3D11SpanDraw::Add(float x, float y, int topology) const {
  topology_ = topology;
  // Four floats and the packed colour make the 20 bytes copied.
  const Vertex2DNoTex vertex{x, y, depth_, 1.0f, colour_};
  std::memcpy(vertices_ + count_ * kVertexBytes, &vertex, kVertexBytes);
  if (++count_ == kVerticesPerDraw) Draw();
}

void D3D11SpanDraw::Draw() const {
  Graphics_D3D11_DrawVerticesDirect(0, topology_, vertices_, count_, 1);
  count_ = 0;
}

int D3D11SpanDraw::Finish() const {
  if (count_ > 0) Draw();
  return 0;
}

}  // namespace RuZiv
