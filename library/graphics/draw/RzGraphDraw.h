#pragma once
// Putting graphs on the draw target: at a position, stretched, rotated,
// mirrored, onto four free corners, through textured vertices, as a
// sub-rectangle, tiled, and one general transformed draw that picks the
// simplest of these. Every form reads the blend mode, tint, draw area,
// draw target and blend graph of the draw state and hands the draw to the
// back end (hardware graphs) or the software rasteriser (software graphs),
// by each graph's own kind.
//
// Every form returns 0 (or the back end's result) on success and -1 for an
// invalid graph, a failed load or a blend graph that does not cover the
// graph on the software path; an empty draw area gives 0 without drawing.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// Quads of four vertices (top-left, top-right, bottom-left, bottom-right of
// the image); x and y in pixels of the target, u and v in the graph's
// texture (0 to 1).
struct GraphVertexList {
  int quadCount;
  const GraphDrawVertex* vertices;
  ObjectHandle graph;
  int transparent;
};

// The reference point (cx, cy) of the graph lands on (x, y).
struct GraphTransformedDraw {
  int x;
  int y;
  int cx;
  int cy;
  double scaleX;
  double scaleY;
  double angle;
  ObjectHandle graph;
  int transparent;
  int turnHorizontally;
  int turnVertically;
};

// transparent: 0 copies every pixel, non-zero honours the graph's
// transparent colour or alpha. -1 before the layer has started.
int Graphics_Graph_DrawAt(int x, int y, ObjectHandle graph, int transparent);
int Graphics_Graph_DrawAtF(float x, float y, ObjectHandle graph, int transparent);
// The image drawn at (x, y) through a graph made from it (the current
// creation settings) and deleted after the draw; its alpha, when it has
// one, is honoured. Always 0.
int Graphics_BaseImage_DrawAt(int x, int y, const BaseImage* image);
// Corners given the wrong way round mirror the graph.
int Graphics_Graph_DrawStretched(int x1, int y1, int x2, int y2, ObjectHandle graph, int transparent);
int Graphics_Graph_DrawStretchedF(float x1, float y1, float x2, float y2, ObjectHandle graph, int transparent);
// The graph's centre lands on (x, y); angle in radians.
int Graphics_Graph_DrawRotated(float x, float y, double scale, double angle, ObjectHandle graph, int transparent,
                               int turnHorizontally, int turnVertically);
int Graphics_Graph_DrawTurned(int x, int y, ObjectHandle graph, int transparent, int turnHorizontally,
                              int turnVertically);
int Graphics_Graph_DrawTurnedF(float x, float y, ObjectHandle graph, int transparent, int turnHorizontally,
                               int turnVertically);
// Corners top-left, top-right, bottom-right, bottom-left of the image.
int Graphics_Graph_DrawCorners(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                               ObjectHandle graph, int transparent);
// backEndFlag goes unchanged to the back end.
int Graphics_Graph_DrawQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                             ObjectHandle graph, int transparent, int backEndFlag);
// Hardware graphs only: a software graph draws nothing (0). -1 before the
// layer has started.
int Graphics_Graph_DrawVertexList(const GraphVertexList* list);
// The graph's sub-rectangle (sx, sy, width, height) at (x, y).
int Graphics_Graph_DrawRect(int x, int y, int sx, int sy, int width, int height, ObjectHandle graph, int transparent,
                            int turnHorizontally, int turnVertically);
int Graphics_Graph_DrawRectF(float x, float y, int sx, int sy, int width, int height, ObjectHandle graph,
                             int transparent, int turnHorizontally, int turnVertically);
int Graphics_Graph_DrawRectStretchedF(float x1, float y1, float x2, float y2, int sx, int sy, int width, int height,
                                      ObjectHandle graph, int transparent);
// Fills the rectangle with the graph repeated as tiles, shifted by the
// offset, scaled and turned about the rectangle's centre.
int Graphics_Graph_DrawTiled(int x1, int y1, int x2, int y2, int offsetX, int offsetY, double scale, double angle,
                             ObjectHandle graph, int transparent);
// The reference point (cx, cy) of the graph lands on (x, y).
int Graphics_Graph_DrawTransformed(float x, float y, float cx, float cy, double scaleX, double scaleY, double angle,
                                   int transparent, int turnVertically, int pixelCentre, ObjectHandle graph,
                                   int turnHorizontally);
void Graphics_Graph_DrawFromParams(const GraphTransformedDraw* params);

// ---- The software and tiled halves -----------------------------------------

int Graphics_Soft_DrawGraphAt(int x, int y, GraphHandleData* graph, int transparent);
// In the caller's corner order: reversed corners mirror.
int Graphics_Soft_DrawGraphStretched(int x1, int y1, int x2, int y2, GraphHandleData* graph, int transparent);
int Graphics_Soft_DrawGraphRotated(float x, float y, double scale, double angle, GraphHandleData* graph,
                                   int transparent, int turnHorizontally, int turnVertically);
// corners: top-left, top-right, bottom-left, bottom-right of the image, as
// x and y pairs.
int Graphics_Soft_DrawGraphQuad(const int corners[8], GraphHandleData* graph, int transparent);
int Graphics_Soft_DrawGraphQuadF(const float corners[8], GraphHandleData* graph, int transparent);

}  // namespace RuZiv
