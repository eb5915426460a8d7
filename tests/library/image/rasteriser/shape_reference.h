#pragma once
// A plain model of the one-colour shapes, written from their rules and not
// from the rasteriser's code: which pixels each shape visits, in order and
// as often as it blends them, and what one visit does to a pixel (every
// channel on its own, the tables' divisions written as divisions, all in
// 64 bits). The fast shapes are compared against it.

#include <cstdint>
#include <vector>

#include "library/image/memimg/RzMemImg.h"

namespace shape_reference {

struct Visit {
  std::int64_t x, y;
};

// The clip rectangle of the draw state cut to the image.
struct Clip {
  std::int64_t left, top, right, bottom;
};
Clip ClipFor(const RuZiv::MEMIMG* destination);

std::vector<Visit> FillRect(const Clip& clip, const win32::RECT* rect, std::int64_t width,
                            std::int64_t height);
std::vector<Visit> Line(const Clip& clip, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
std::vector<Visit> Circle(const Clip& clip, std::int64_t x, std::int64_t y, std::int64_t r, bool fill);
std::vector<Visit> Oval(const Clip& clip, std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry,
                        bool fill);

// The colour after the draw state's tint, for the destination's kind.
std::uint32_t Tinted(int kind, std::uint32_t colour);

// One visit of the blend mode of the draw state: the new pixel value from
// the destination pixel d and the colour after the tint. `drawn` false
// when the mode or its parameter draws nothing.
std::uint32_t Blend(int kind, std::uint32_t d, std::uint32_t c, bool* drawn);

// Applies the visits to a 16- or 32-bit destination (nothing for other
// kinds or palette images; alpha images only when allowAlpha).
void Draw(RuZiv::MEMIMG* destination, const std::vector<Visit>& visits, std::uint32_t colour,
          bool allowAlpha);

}  // namespace shape_reference
