// The textured quadrilateral: its pair of triangles, against the
// triangle's plain model.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/image/rasteriser/RzMemImgQuad.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/triangle_reference.h"

namespace blit_test {
namespace {

using namespace RuZiv;

// Corners in reading order: the source's top-left, top-right, bottom-left
// and bottom-right; upright, mirrored left to right, and a skewed shape
// reaching past the clip rectangle.
TEST(MemImgQuad, DrawsItsTrianglePairSharingTheDiagonalOnce) {
  DrawStateScope state;
  SetClip(0, 0, 30, 30);
  const std::int32_t cases[][8] = {
      {10, 10, 20, 10, 10, 20, 20, 20},
      {20, 10, 10, 10, 20, 20, 10, 20},
      {-5, 3, 24, -2, 4, 27, 33, 31},
  };
  OwnedMemImg source, destination, model;
  Create(&source, kMemImgKind32, Form::Direct, 7, 5);
  Create(&destination, kMemImgKind32, Form::Direct, 30, 30);
  Create(&model, kMemImgKind32, Form::Direct, 30, 30);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) StorePixel32(PixelAt(source.get(), x, y), 0x00010000u * (y + 1) + 0x10u * (x + 1));
  }
  for (const auto& p : cases) {
    MemImgClearRect(destination.get(), nullptr, 0x00808080);
    MemImgClearRect(model.get(), nullptr, 0x00808080);
    MemImgDrawQuad(destination.get(), source.get(), p, 0, nullptr);
    const MemImgTriangleVertex v0{p[0], p[1], 0, 0}, v1{p[2], p[3], 7, 0}, v2{p[4], p[5], 0, 5}, v3{p[6], p[7], 7, 5};
    const MemImgTriangleVertex first[3] = {v0, v1, v2}, second[3] = {v1, v2, v3};
    triangle_reference::DrawTrianglePair(model.get(), source.get(), first, second, 0, nullptr, 0);
    EXPECT_EQ(Bytes(destination.get()), Bytes(model.get())) << p[0] << "," << p[1];
  }
}

// Corners near the 32-bit limits: the box is widened without overflow and
// the triangles are cut to the clip rectangle, so what is drawn is the
// source's own texels and nothing else.
TEST(MemImgQuad, CornersAtTheIntegerLimitsDrawOnlySourceTexels) {
  DrawStateScope state;
  SetClip(0, 0, 8, 8);
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 2, 2);
  const std::uint32_t texels[4] = {0x00110000u, 0x00002200u, 0x00000033u, 0x00440044u};
  for (int i = 0; i < 4; ++i) StorePixel32(PixelAt(source.get(), i % 2, i / 2), texels[i]);
  Create(&destination, kMemImgKind32, Form::Direct, 8, 8);
  MemImgClearRect(destination.get(), nullptr, 0x00808080);
  const std::int32_t points[8] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX,
                                  INT32_MAX};
  MemImgDrawQuad(destination.get(), source.get(), points, 0, nullptr);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t pixel = LoadPixel32(PixelAt(destination.get(), x, y));
      const bool known = pixel == 0x00808080u || pixel == texels[0] || pixel == texels[1] || pixel == texels[2] ||
                         pixel == texels[3];
      EXPECT_TRUE(known) << x << "," << y << ": " << std::hex << pixel;
    }
  }
}

}  // namespace
}  // namespace blit_test
