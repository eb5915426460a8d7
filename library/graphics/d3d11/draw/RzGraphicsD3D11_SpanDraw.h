#pragma once
// Circles and ovals on this back end are rasterised on the CPU into
// horizontal spans (one per row of a filled shape, so each pixel blends
// once) or single points, collected in work buffer 0 as Vertex2DNoTex and
// drawn directly as a line list or point list, 2000 vertices at a time.

#include <cstdint>

#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

class D3D11SpanDraw {
 public:
  // The common start of every circle and oval: flush what is pending,
  // reserve work buffer 0, set the untextured 2D state and work out the
  // vertex colour from `screenColour`. -1 without device or memory.
  int Begin(std::uint32_t screenColour);
  // Pixels left to right inclusive on `row`, cut to the draw area; the
  // vertices sit at the given offsets from the pixel edges.
  void AddSpan(int left, int right, int row, float yOffset);
  // One pixel as a point, when inside the draw area.
  void AddPoint(int x, int y);
  // Draws what was collected. 0.
  int Finish();

  const win32::RECT& Area() const { return area_; }

 private:
  void Add(float x, float y, int topology);
  void Draw();

  win32::RECT area_{};
  float depth_ = 0.0f;
  std::uint32_t colour_ = 0;
  unsigned char* vertices_ = nullptr;
  int count_ = 0;
  int topology_ = 0;
};

// The packed vertex colour of a shape: the batch's draw colour with each
// colour byte scaled by the matching component of `screenColour`.
std::uint32_t Graphics_D3D11_ShapeColour(std::uint32_t screenColour);

// The untextured 2D draw state of a shape (draw flags 0x20).
void Graphics_D3D11_BeginUntexturedDraw();

}  // namespace RuZiv
