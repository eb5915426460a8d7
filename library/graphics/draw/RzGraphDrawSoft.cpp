// The software halves of the graph draws: the graph's memory image drawn
// onto the software target through the rasteriser, weighted by the blend
// graph's image when one is set. Each counts as one draw call of the frame.

#include <cstdint>

#include "library/core/numeric/RzMath.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgQuad.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"

namespace RuZiv {

int Graphics_Soft_DrawGraphAt(int x, int y, GraphHandleData* graph, int transparent) {
  Graphics_Screen_CountDraw();
  MemImgBlit(GraphDraw_SoftTarget(), &graph->image.software, x, y, transparent, GraphDraw_SoftWeight());
  return 0;
}

int Graphics_Soft_DrawGraphStretched(int x1, int y1, int x2, int y2, GraphHandleData* graph, int transparent) {
  Graphics_Screen_CountDraw();
  MemImgStretchBlit(GraphDraw_SoftTarget(), &graph->image.software, x1, y1, x2, y2, transparent,
                    GraphDraw_SoftWeight());
  return 0;
}

int Graphics_Soft_DrawGraphRotated(float x, float y, double scale, double angle, GraphHandleData* graph,
                                   int transparent, int turnHorizontally, int turnVertically) {
  Graphics_Screen_CountDraw();
  const float scaleF = static_cast<float>(scale);
  MemImgRotateBlit(GraphDraw_SoftTarget(), &graph->image.software, TruncFloatToInt(x), TruncFloatToInt(y),
                   static_cast<float>(angle), scaleF, scaleF, transparent, turnHorizontally, turnVertically,
                   GraphDraw_SoftWeight());
  return 0;
}

// The rasteriser's quadrilateral draws the two triangles as a pair, so the
// pixels of their shared diagonal are blended once, not twice.
int Graphics_Soft_DrawGraphQuad(const int corners[8], GraphHandleData* graph, int transparent) {
  Graphics_Screen_CountDraw();
  std::int32_t points[8];
  for (int i = 0; i < 8; ++i) points[i] = corners[i];
  MemImgDrawQuad(GraphDraw_SoftTarget(), &graph->image.software, points, transparent, GraphDraw_SoftWeight());
  return 0;
}

int Graphics_Soft_DrawGraphQuadF(const float corners[8], GraphHandleData* graph, int transparent) {
  int truncated[8];
  for (int i = 0; i < 8; ++i) truncated[i] = TruncFloatToInt(corners[i]);
  return Graphics_Soft_DrawGraphQuad(truncated, graph, transparent);
}

}  // namespace RuZiv
