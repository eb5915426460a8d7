#pragma once
// The software rasteriser's one-colour shapes: filled rectangles, lines
// and line lists, circles and ovals, drawn into a memory image under the
// draw state (clip rectangle, blend mode and parameter, tint) set
// beforehand through the MemImgSet... calls of RzMemImg.h.
//
// What every shape does to a covered pixel:
//
// | convention     | rule                                                        |
// |----------------|-------------------------------------------------------------|
// | ends           | rectangle: right and bottom exclusive; line: the end point   |
// |                | is not drawn; circle and oval: extreme pixels included       |
// | thickness      | one pixel (thicker outlines are the caller's, as spans)      |
// | clipping       | only pixels in the clip rectangle (right and bottom          |
// |                | exclusive), cut to the destination, are written              |
// | colour         | a raw destination pixel (16-bit: the low 16 bits), tinted    |
// |                | once per call: c = (c x t) >> 8 per channel                  |
// | blend modes    | 0-4, 10 and 11 as the pipeline's direct-source rules; 1 at   |
// |                | parameter 255 is 0; 1, 2 and 3 at parameter 0 draw nothing;  |
// |                | 5-9 and others draw nothing                                  |
// | once per pixel | fills, lines, filled circles and ovals blend each covered     |
// |                | pixel once; outlines blend the points they repeat again      |
// | destinations   | 16- and 32-bit images; never a palette image; the fill also  |
// |                | refuses an image with alpha                                  |
//
// Additive and subtractive drawing work on the packed pixel (green and red
// keep a guard bit, a 32-bit pixel's fourth byte follows the carries), as
// the blits and triangles do.

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Fills the rectangle (null: the whole image); a rectangle given with its
// corners swapped fills the same pixels.
void MemImgFillRect(MEMIMG* destination, const win32::RECT* rect, std::uint32_t colour);

// Draws from (x1, y1) towards (x2, y2), without the end point: one pixel
// per step along the longer axis, the other axis following an error term.
void MemImgDrawLine(MEMIMG* destination, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint32_t colour);

// One record of a line list: the ends, the colour and a field the list
// does not read.
struct MemImgLineRecord {
  std::int32_t x1, y1, x2, y2;
  std::int32_t colour;
  std::int32_t unused;
};

// Draws the records' lines in order; nothing for a count of 0 or less.
void MemImgDrawLines(MEMIMG* destination, const MemImgLineRecord* records, std::int32_t count);

// A circle around (x, y), filled (every pixel once) or as its outline.
// Nothing for a negative radius. The adjust flags must be 0.
void MemImgDrawCircle(MEMIMG* destination, std::int32_t x, std::int32_t y, std::int32_t radius,
                      std::uint32_t colour, std::int32_t fill, std::int32_t xAdjust, std::int32_t yAdjust);

// An axis-parallel ellipse around (x, y); negative radii count as their
// absolute values; nothing when either is 0 or the larger is above
// kMemImgOvalLargestRadius. The adjust flags must be 0.
void MemImgDrawOval(MEMIMG* destination, std::int32_t x, std::int32_t y, std::int32_t xRadius,
                    std::int32_t yRadius, std::uint32_t colour, std::int32_t fill, std::int32_t xAdjust,
                    std::int32_t yAdjust);

// The oval's step threshold is the major radius squared in 32 bits.
inline constexpr std::int32_t kMemImgOvalLargestRadius = 46340;

}  // namespace RuZiv
