/*
 * Sets the device up for drawing without a texture and sends loose vertices to it in chunks. The
 * collector's Begin runs the shared shape start, then fixes depth and colour, so that Add needs
 * only a position. Vertices wait in a shared work buffer, which nothing else may overwrite between
 * Begin and Finish. Add and Finish may follow only a Begin that returned 0.
 */
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_ShapeDraw.h"

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

constexpr int kVerticesPerDraw = 2000;
constexpr int kUntexturedVertexType = 1;

// Scales one 8-bit channel in place, rounding down: 128 with component 128 gives 16384 / 255 = 64,
// while component 255 leaves the channel unchanged.
std::uint32_t Scale(std::uint32_t drawColour, int shift, int component) {
  return (((drawColour >> shift) & 0xFF) * static_cast<std::uint32_t>(component) / 255) << shift;
}

}  // namespace

int Graphics_D3D9_Shape_Begin() {
  if (g_D3D9Device == nullptr) return -1;
  if (g_D3D9SceneBegun == 0) Graphics_D3D9_BeginScene();
  if (g_D3D9DrawSetting2D.drawTexture != nullptr) Graphics_D3D9_StateCache_SetDrawTexture(nullptr);
  if (Graphics_D3D9_DrawSettingsNeeded(d3d9_draw_flags::kUseVertexColor) != 0)
    Graphics_D3D9_ApplyDrawSettings(d3d9_draw_flags::kUseVertexColor);
  Graphics_Models_FlushPendingDraw();
  return 0;
}

std::uint32_t Graphics_D3D9_ShapeColour(std::uint32_t screenColour) {
  int r = 0, g = 0, b = 0;
  ColorFormat_ScreenColorToRGB(screenColour, &r, &g, &b);
  const std::uint32_t draw = g_D3D9VertexBatch.drawColour;
  return (draw & 0xFF000000u) | Scale(draw, 16, r) | Scale(draw, 8, g) | Scale(draw, 0, b);
}

int D3D9DirectVertices::Begin(std::uint32_t screenColour, int primitiveType) {
  // Earlier batched draws go out first, which keeps the drawing order and spares them the state
  // changes made below.
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  if (g_D3D9Device == nullptr) return -1;
  // Room for a full chunk, 2000 vertices of 20 bytes or 40,000 bytes, so Add never has to grow the
  // buffer.
  if (Graphics_WorkBuffer_Reserve(kWorkBufferVertices, kVerticesPerDraw * static_cast<int>(sizeof(D3D9Vertex2D))) <
      0)
    return -1;
  if (Graphics_D3D9_Shape_Begin() != 0) return -1;
  Graphics_D3D9_SetVertexFormatForDraw(kUntexturedVertexType);
  // Borrowed from the work buffer, not owned by the collector.
  vertices_ = static_cast<D3D9Vertex2D*>(g_WorkBuffers[kWorkBufferVertices].data);
  count_ = 0;
  primitiveType_ = primitiveType;
  depth_ = g_GraphicsState.depth2D;
  colour_ = Graphics_D3D9_ShapeColour(screenColour);
  return 0;
}

void D3D9DirectVertices::Add(float x, float y) {
  vertices_[count_] = D3D9Vertex2D{x, y, depth_, 1.0f, colour_};
  // Drawing at the 2000th vertex keeps count_ below the limit between calls, so the write above
  // stays inside the buffer.
  if (++count_ == kVerticesPerDraw) Draw();
}

void D3D9DirectVertices::Draw() {
  GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(
      primitiveType_, static_cast<win32::UINT>(Graphics_D3D9_PrimitiveCount(primitiveType_, count_)), vertices_,
      sizeof(D3D9Vertex2D));
  ++g_GraphicsState.frameDrawCalls;
  // DrawPrimitiveUP is done with the vertex memory when it returns, so the next chunk can reuse it
  // from the start.
  count_ = 0;
}

int D3D9DirectVertices::Finish() {
  // Nothing is left when no vertex was added or the last Add filled a chunk; an empty draw is
  // skipped.
  if (count_ > 0) Draw();
  return 0;
}

}  // namespace RuZiv
