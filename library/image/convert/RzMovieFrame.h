#pragma once
// Movie frames in the YUV layouts the movie renderer accepts, numbered by
// its kinds: turned into 32-bit images (blue, green, red, 255 per pixel;
// full-range BT.601 with 15 fraction bits), or split into a luma plane and
// an interleaved U, V plane for the graphics layer's YUV shader.
//
//   kind 2 YV12: Y plane, then V and U planes at half width and height
//   kind 3 NV12: Y plane, then U, V pairs at half width and height
//   kind 4 YUY2, 5 UYVY, 6 YVYU: two pixels in four bytes, Y0 U Y1 V and
//          its reorderings
//   kind 7 NV11: Y plane, then U, V pairs at quarter width, full height
//
// Planes are tightly packed (a luma row is `width` bytes). An odd width or
// height leaves the last column or row of the image unwritten (kind 7: the
// last width mod 4 columns). All return 0.

#include <cstdint>

#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// `image` is 32-bit and at least width x height.
int MovieFrame_YuvToRgbKind2(const std::uint8_t* frame, int width, int height, BaseImage* image);
int MovieFrame_YuvToRgbKind3(const std::uint8_t* frame, int width, int height, BaseImage* image);
int MovieFrame_YuvToRgbKind4(const std::uint8_t* frame, int width, int height, BaseImage* image);
int MovieFrame_YuvToRgbKind5(const std::uint8_t* frame, int width, int height, BaseImage* image);
int MovieFrame_YuvToRgbKind6(const std::uint8_t* frame, int width, int height, BaseImage* image);
int MovieFrame_YuvToRgbKind7(const std::uint8_t* frame, int width, int height, BaseImage* image);

// A frame already split into a luma plane (rows `lumaPitch` bytes apart)
// and a plane of U, V pairs (chromaWidth x chromaHeight pairs, rows
// `chromaPitch` bytes apart), as the splitters below leave it, into the
// first width x height pixels of `image` (32-bit) with the same
// arithmetic. Each pair covers the block of luma samples its share of
// the frame gives (width / chromaWidth across, height / chromaHeight
// down); pixels past the last whole block take the plane's edge.
int MovieFrame_PlanesToRgb(const std::uint8_t* luma, int lumaPitch, const std::uint8_t* chroma,
                           int chromaPitch, int chromaWidth, int chromaHeight, int width, int height,
                           BaseImage* image);

// The luma buffer gets width x height bytes (pitch width). The chroma
// buffer gets U, V pairs: kinds 2 and 3 width / 2 pairs in rows of `width`
// bytes, height / 2 rows; kinds 4 to 6 the same with `height` rows; kind 7
// width / 4 pairs in rows of width / 2 bytes, `height` rows.
int MovieFrame_SplitYuvKind2(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma);
int MovieFrame_SplitYuvKind3(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma);
int MovieFrame_SplitYuvKind4(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma);
int MovieFrame_SplitYuvKind5(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma);
int MovieFrame_SplitYuvKind6(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma);
int MovieFrame_SplitYuvKind7(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma);

}  // namespace RuZiv
