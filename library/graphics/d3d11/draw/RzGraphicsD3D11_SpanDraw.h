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
  // line's ends sit 0.1 right of the pixel edges, `yOffset` below the
  // row's top.
  void AddSpan(std::int64_t left, std::int64_t right, std::int64_t row, float yOffset) const;
  // One pixel as a point, when inside the draw area.
  void AddPoint(std::int64_t x, std::int64_t y) const;
  // Draws what was collected. 0.
  int Finish() const;

  const win32::RECT& Area() const { return area_; }

 private:
  void Add(float x, float y, int topology) const;
  void Draw() const;

  win32::RECT area_{};
  float depth_ = 0.0f;
  std::uint32_t colour_ = 0;
  unsigned char* vertices_ = nullptr;
  // The walks hand their plotter over as const.
  mutable int count_ = 0;
  mutable int topology_ = 0;
};

// The packed vertex colour of a shape: the batch's draw colour with each
// colour byte scaled by the matching component of `screenColour`.
std::uint32_t Graphics_D3D11_ShapeColour(std::uint32_t screenColour);

// The start of every untextured shape: clears the draw texture and hands
// the draw state over for draw flags 0x20 when needed. -1 without device.
int Graphics_D3D11_Shape_Begin();

}  // namespace RuZiv
