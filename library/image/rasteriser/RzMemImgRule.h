#pragma once
// What a drawing routine of the software rasteriser settles once per call,
// before it walks a single pixel: whether the images can be drawn at all,
// the rule every pixel gets, the values the rule reads, and the area it
// may write (the clip rectangle kept inside the destination).

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgPixel.h"

namespace RuZiv {

struct MemImgRule {
  int kind;  // kMemImgKind16 or kMemImgKind32
  MemImgSourceForm form;
  // 0, 1, 2, 3, 4, 10 or 11; mode 1 with parameter 255 is mode 0.
  int mode;
  bool weight;
  bool tint;
};

struct MemImgDrawSetup {
  MemImgRule rule;
  MemImgPixelContext context;
  // The transparency test is on (the flag and the source's has-transparency
  // flag are both set).
  bool keyed;
  // The draw state's clip rectangle cut to the destination; never inverted.
  std::int32_t clipLeft, clipTop, clipRight, clipBottom;
};

// Fills `setup` from the draw state for drawing `source` (with the
// optional blend-weight image, read at source positions) onto
// `destination`. false when nothing is to be drawn: an image is not
// created; the pixel kinds differ or are neither 16- nor 32-bit; the
// destination has a palette or alpha; a palette source has no palette; the
// blend-weight image is smaller than the source; the blend mode has no rule
// or its parameter draws nothing; the clip area is empty. When true, the
// destination's transparency data is marked stale (MemImgMarkPixelsChanged).
// paletteSubtractAtZero: the shapes' subtractive drawing of a palette
// source has no shortcut for parameter 0 and still rewrites its pixels.
bool MemImg_PrepareDraw(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* weight,
                        int transparencyFlag, MemImgDrawSetup* setup, bool paletteSubtractAtZero = false);

}  // namespace RuZiv
