/*
 * Draws one laid-out glyph through the graph functions, either as a cell of the font's cache
 * texture or as a graph of its own. The entry function suspends the caller's blend graph, then
 * sets the draw tint before each layer, because the drawing calls are given no colour. An edged
 * cache glyph takes two passes, edge then body, so the body lies on top. Each pass goes to the
 * plain, scaled or rotated routine the frame asks for, which turns pen and line offset into target
 * coordinates.
 */
#include "library/font/draw/RzFontTextureGlyph.h"

#include <cmath>

#include "library/font/text/RzFontTextColours.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {
namespace {

// Rounds toward zero: 3.7 gives 3 and -3.7 gives -3.
int Trunc(double value) { return static_cast<int>(std::trunc(value)); }
float F(double value) { return static_cast<float>(value); }

// The glyph's place in the cache texture: its cell plus the one-pixel
// border every cell has.
struct CachePlace {
  int x;
  int y;
};
CachePlace PlaceInCache(const FontHandleData& font, const GlyphSlot& glyph) {
  // With 20-pixel cells, column 2 and row 1 give (41, 21): the cell starts at (40, 20) and its
  // border takes the first pixel.
  const int cell = font.metrics.cellSize;
  return {glyph.column * cell + 1, glyph.row * cell + 1};
}

// One layer of a glyph: the graph it comes from, the width of that graph
// within the texture, and the shift of texture u for the edge half.
struct Layer {
  int graph;
  bool edge;
};

// Maps the graph turned 90 degrees clockwise: its top-left corner goes to the top right of the
// target, its top-right corner to the bottom right, and so on round. The graph's width therefore
// runs down the screen, which is why callers swap width and height.
void Corners(float xR, float yT, float xL, float yB, float s, int graph) {
  Graphics_Graph_DrawCorners(xR + s, yT + s, xR + s, yB + s, xL + s, yB + s, xL + s, yT + s, graph, 1);
}

void DrawPlain(const FontHandleData& font, const GlyphSlot& g, const Layer& layer, double pen, double line,
               const TextureTextFrame& f) {
  const int ox = g.xOffset;
  const int oy = g.yOffset;
  // Origin and pen are truncated separately, not as a sum: 10.6 and 5.6 give 15, not 16.
  const int x0 = Trunc(f.originX);
  const int y0 = Trunc(f.originY);
  if (f.vertical == 0) {
    const int x = x0 + Trunc(pen) + ox;
    const int y = y0 + Trunc(line) + oy;
    if (g.imageGlyph != 0) {
      Graphics_Graph_DrawAt(x, y, layer.graph, 1);
    } else {
      const CachePlace c = PlaceInCache(font, g);
      Graphics_Graph_DrawRect(x, y, c.x, c.y, g.width, g.height, layer.graph, 1, 0, 0);
    }
    return;
  }
  const int xR = x0 + font.metrics.height - oy - Trunc(line);
  const int yT = y0 + Trunc(pen) + ox;
  if (g.imageGlyph != 0) {
    Corners(F(xR), F(yT), F(xR - g.height), F(yT + g.width), f.halfPixel, layer.graph);
    return;
  }
  // The whole texture is drawn turned so that the glyph lands in place;
  // the draw area keeps the rest of it off the target.
  const win32::RECT saved = g_GraphicsState.drawArea;
  // Leaves one spare column on either side of the turned glyph, while the rows are exact.
  win32::RECT area{xR - g.height - 1, yT, xR + 1, yT + g.width};
  Rect_ClipToRect(&area, &saved);
  Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
  int width = 0;
  int height = 0;
  Graphics_Graph_QuerySize(font.cacheGraph, &width, &height);
  // The size queried is that of the whole cache texture, but the edge layer's graph covers only
  // half its width.
  if (layer.edge) width /= 2;
  const CachePlace c = PlaceInCache(font, g);
  const float s = f.halfPixel;
  // Hanging the turned texture from (xR + c.y, yT - c.x) brings texel (c.x, c.y) to (xR, yT). With
  // c = (41, 21), xR = 100 and yT = 50 it hangs from (121, 9); 41 down and 21 to the left is (100,
  // 50).
  Graphics_Graph_DrawCorners(F(xR + c.y) + s, F(yT - c.x) + s, F(xR + c.y) + s, F(yT - c.x + width) + s,
                             F(xR + c.y - height) + s, F(yT - c.x + width) + s, F(xR + c.y - height) + s,
                             F(yT - c.x) + s, layer.graph, 1);
  Graphics_DrawArea_Apply(saved.left, saved.top, saved.right, saved.bottom);
}

// Pen and line are already in scaled target pixels and are added as they are; only the glyph's
// offsets and sizes and the font height are multiplied by the rates.
void DrawScaled(const FontHandleData& font, const GlyphSlot& g, const Layer& layer, double pen, double line,
                const TextureTextFrame& f) {
  const double rx = f.xRate;
  const double ry = f.yRate;
  const double ox = g.xOffset;
  const double oy = g.yOffset;
  const double w = g.width;
  const double h = g.height;
  const double height = font.metrics.height;
  if (g.imageGlyph != 0) {
    if (f.vertical == 0) {
      const double x1 = f.originX + pen + ox * rx;
      const double y1 = f.originY + line + oy * ry;
      Graphics_Graph_DrawStretchedF(F(x1), F(y1), F(x1 + w * rx), F(y1 + h * ry), layer.graph, 1);
    } else {
      const double xR = f.originX - line + (height - oy) * rx;
      const double yT = f.originY + pen + ox * ry;
      Corners(F(xR), F(yT), F(xR - h * rx), F(yT + w * ry), f.halfPixel, layer.graph);
    }
    return;
  }
  // Cache glyphs take a one-pixel margin on every side.
  const CachePlace c = PlaceInCache(font, g);
  if (f.vertical == 0) {
    // Origin 100, pen 30, offset 1, rate 2 and width 10 cover 130 to 154, with the glyph itself at
    // 132 to 152.
    const double x1 = f.originX + pen + (ox - 1) * rx;
    const double y1 = f.originY + line + (oy - 1) * ry;
    Graphics_Graph_DrawRectStretchedF(F(x1), F(y1), F(x1 + (w + 2) * rx), F(y1 + (h + 2) * ry), c.x - 1, c.y - 1,
                                      g.width + 2, g.height + 2, layer.graph, 1);
    return;
  }
  const double xR = f.originX - line + (height - oy + 1) * rx;
  const double yT = f.originY + pen + (ox - 1) * ry;
  // Corners draws a whole graph, so the cell is cut out as a temporary one and deleted after the
  // draw. If it cannot be made, this layer is skipped.
  const int part = Graphics_Graph_Derive(c.x - 1, c.y - 1, g.width + 2, g.height + 2, layer.graph);
  if (part < 0) return;
  Corners(F(xR), F(yT), F(xR - (h + 2) * rx), F(yT + (w + 2) * ry), f.halfPixel, part);
  Graphics_Graph_Delete(part);
}

void DrawRotated(const FontHandleData& font, const GlyphSlot& g, const Layer& layer, double pen, double line,
                 const TextureTextFrame& f) {
  const bool cache = g.imageGlyph == 0;
  const double ox = g.xOffset - (cache ? 1 : 0);
  const double oy = g.yOffset - (cache ? 1 : 0);
  const double w = g.width + (cache ? 2 : 0);
  const double h = g.height + (cache ? 2 : 0);
  // Along and across the text, in its own frame.
  const double along = f.vertical == 0 ? f.xRate : f.yRate;
  const double across = f.vertical == 0 ? f.yRate : f.xRate;
  // Dividing by the rate takes the pen back to unscaled text pixels, the unit of the offsets and
  // the centre. Pen 30 at rate 2 with offset 1 gives u = 16; a centre at 10 then gives x1 = (16 -
  // 10) * 2 = 12.
  const double u = pen / along + ox;
  const double v = line / across + oy;
  const double x1 = (u - f.centreX) * along;
  const double y1 = (v - f.centreY) * across;
  const double x2 = (u + w - f.centreX) * along;
  const double y2 = (v + h - f.centreY) * across;
  // The centre is (0, 0) here and lands on the origin. As y grows downwards, a positive sine turns
  // the text clockwise.
  auto px = [&](double x, double y) { return F(f.originX + f.halfPixel + x * f.cosine - y * f.sine); };
  auto py = [&](double x, double y) { return F(f.originY + f.halfPixel + x * f.sine + y * f.cosine); };
  if (!cache) {
    Graphics_Graph_DrawCorners(px(x1, y1), py(x1, y1), px(x2, y1), py(x2, y1), px(x2, y2), py(x2, y2), px(x1, y2),
                               py(x1, y2), layer.graph, 1);
    return;
  }
  const CachePlace c = PlaceInCache(font, g);
  // The vertices address the whole cache texture, not the layer's own graph, so the edge half is
  // reached by moving u by half the texture.
  const float shift = layer.edge ? 0.5f : 0.0f;
  const float left = F((c.x - 1) * font.textureWidthReciprocal) + shift;
  const float right = F((c.x + g.width + 1) * font.textureWidthReciprocal) + shift;
  const float top = F((c.y - 1) * font.textureHeightReciprocal);
  const float bottom = F((c.y + g.height + 1) * font.textureHeightReciprocal);
  // Corners go row by row here, not round the outline as in the DrawCorners call above.
  const GraphDrawVertex quad[4] = {{px(x1, y1), py(x1, y1), left, top},
                                   {px(x2, y1), py(x2, y1), right, top},
                                   {px(x1, y2), py(x1, y2), left, bottom},
                                   {px(x2, y2), py(x2, y2), right, bottom}};
  const GraphVertexList list{1, quad, font.cacheGraph, 1};
  Graphics_Graph_DrawVertexList(&list);
}

void DrawLayer(const FontHandleData& font, const GlyphSlot& g, const Layer& layer, double pen, double line,
               const TextureTextFrame& f) {
  switch (f.form) {
    case TextureTextForm::Plain: DrawPlain(font, g, layer, pen, line, f); break;
    case TextureTextForm::Scaled: DrawScaled(font, g, layer, pen, line, f); break;
    case TextureTextForm::Rotated: DrawRotated(font, g, layer, pen, line, f); break;
  }
}

}  // namespace

void Font_DrawTextureGlyph(const FontHandleData& font, const GlyphSlot& glyph, double pen, double lineOffset,
                           const TextureTextFrame& frame) {
  // A blend graph would weight the glyph by the wrong pixels: it is off
  // for the glyph and set back after it.
  const GraphicsState& g = g_GraphicsState;
  // Copied before the switch-off, because g refers to the live state and would no longer hold the
  // caller's values at the end.
  const ObjectHandle blendGraph = g.blendGraph;
  const int borderPosition = g.blendGraphBorderPosition;
  const int borderRange = g.blendGraphBorderRange;
  if (blendGraph != -1) Graphics_BlendGraph_SetKind1(-1, 0, 0);
  const bool edged = (font.type & kFontTypeEdgeBit) != 0;
  // An image glyph's slotIndex is the graph to draw. It gets a single pass in the body tint, even
  // in an edged font.
  if (glyph.imageGlyph != 0) {
    Font_SetDrawTint(frame.bodyTint);
    DrawLayer(font, glyph, Layer{glyph.slotIndex, false}, pen, lineOffset, frame);
  } else {
    if (edged) {
      Font_SetDrawTint(frame.edgeTint);
      DrawLayer(font, glyph, Layer{font.edgeGraph, true}, pen, lineOffset, frame);
    }
    Font_SetDrawTint(frame.bodyTint);
    DrawLayer(font, glyph, Layer{font.cacheGraph, false}, pen, lineOffset, frame);
  }
  if (blendGraph != -1) Graphics_BlendGraph_SetKind1(blendGraph, borderPosition, borderRange);
}

}  // namespace RuZiv
