// The quadrilateral: the source mapped upright and mirrored, and its two
// triangles blending every pixel once, also when the clip cuts them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "library/image/rasteriser/RzMemImgQuad.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/random_images.h"

namespace blit_test {
namespace {

using namespace RuZiv;

// Corners in the source's reading order map it upright; with the left and
// right corners exchanged, mirrored (its first column then lands one pixel
// right of the left edge, as the triangle samples at pixel centres).
TEST(MemImgDrawQuad, MapsTheSourceUprightAndMirrored) {
  DrawStateScope scope;
  OwnedMemImg source, image;
  Create(&source, kMemImgKind32, Form::Direct, 10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      StorePixel32(PixelAt(source.get(), x, y), 0x01000000u * (y * 10 + x + 1) | 0x123456);
  }
  Create(&image, kMemImgKind32, Form::Direct, 32, 32);
  SetClip(0, 0, 32, 32);
  struct Case {
    std::int32_t points[8];
    int firstColumn, columnStep;  // where texel column 0 lands, and where 1 does relative to it
  };
  const Case cases[] = {{{10, 10, 20, 10, 10, 20, 20, 20}, 10, 1},
                        {{20, 10, 10, 10, 20, 20, 10, 20}, 20, -1}};
  for (const Case& c : cases) {
    MemImgClearRect(image.get(), nullptr, 0);
    MemImgDrawQuad(image.get(), source.get(), c.points, 0, nullptr);
    int drawn = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) drawn += LoadPixel32(PixelAt(image.get(), x, y)) != 0 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 100) << c.points[0];
    for (int j = 0; j < 10; ++j) {
      for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(LoadPixel32(PixelAt(image.get(), c.firstColumn + c.columnStep * i, 10 + j)),
                  LoadPixel32(PixelAt(source.get(), i, j)))
            << c.points[0] << " texel " << i << "," << j;
      }
    }
  }
}

// How often each pixel was blended: additive blue 1 per visit onto black.
std::vector<int> QuadVisits(int size, const win32::RECT& clip, const std::function<void(MEMIMG*)>& draw) {
  OwnedMemImg image;
  Create(&image, kMemImgKind32, Form::Direct, size, size);
  MemImgClearRect(image.get(), nullptr, 0);
  MemImgSetBlend(2, 255);
  MemImgSetClipRect(&clip);
  draw(image.get());
  std::vector<int> visits;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) visits.push_back(PixelAt(image.get(), x, y)[0]);
  }
  return visits;
}

// Random turned, scaled and sheared rectangles, upright and mirrored,
// partly or wholly outside the clip: each pixel that either triangle
// reaches alone is blended once, and nothing outside the clip. (A triangle
// whose top vertex lies above row 0 may walk one row twice on its own;
// the second triangle adds nothing there.)
TEST(MemImgDrawQuad, BlendsEveryPixelOnceInsideTheClip) {
  DrawStateScope scope;
  CaseMaker r(2041);
  OwnedMemImg source;
  Create(&source, kMemImgKind32, Form::Direct, 9, 7);
  MemImgClearRect(source.get(), nullptr, 0x000001);
  const int size = 40;
  for (int i = 0; i < 300; ++i) {
    const int ux = r.Between(-20, 20), uy = r.Between(-20, 20), vx = r.Between(-20, 20),
              vy = r.Between(-20, 20);
    const int x0 = r.Between(-10, 50), y0 = r.Between(-10, 50);
    const std::int32_t p[8] = {x0, y0, x0 + ux, y0 + uy, x0 + vx, y0 + vy, x0 + ux + vx, y0 + uy + vy};
    const int left = r.Between(0, 20), top = r.Between(0, 20);
    const win32::RECT clip{left, top, r.Between(left, size), r.Between(top, size)};
    const MemImgTriangleVertex v0{p[0], p[1], 0, 0}, v1{p[2], p[3], 9, 0}, v2{p[4], p[5], 0, 7},
        v3{p[6], p[7], 9, 7};
    const MemImgTriangleVertex first[3] = {v0, v1, v2}, second[3] = {v1, v2, v3};
    const std::vector<int> quad =
        QuadVisits(size, clip, [&](MEMIMG* d) { MemImgDrawQuad(d, source.get(), p, 0, nullptr); });
    const std::vector<int> one =
        QuadVisits(size, clip, [&](MEMIMG* d) { MemImgDrawTriangle(d, source.get(), first, 0, nullptr, 0); });
    const std::vector<int> two = QuadVisits(
        size, clip, [&](MEMIMG* d) { MemImgDrawTriangle(d, source.get(), second, 0, nullptr, 0); });
    for (int k = 0; k < size * size; ++k) {
      const int x = k % size, y = k / size;
      const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      const int expected = !inside ? 0 : one[k] > 0 ? one[k] : two[k];
      ASSERT_EQ(quad[k], expected) << "case " << i << " pixel " << x << "," << y;
    }
  }
}

// The corners' box (2 before, 4 after) decides alone whether the triangles
// are drawn; a quadrilateral wholly outside the clip changes nothing.
TEST(MemImgDrawQuad, DrawsNothingOutsideTheClip) {
  DrawStateScope scope;
  OwnedMemImg source, image;
  Create(&source, kMemImgKind32, Form::Direct, 4, 4);
  MemImgClearRect(source.get(), nullptr, 0x00FFFFFF);
  Create(&image, kMemImgKind32, Form::Direct, 20, 20);
  MemImgClearRect(image.get(), nullptr, 0);
  SetClip(5, 5, 15, 15);
  const std::vector<std::uint8_t> before = Bytes(image.get());
  const std::int32_t left[8] = {-10, 6, 2, 6, -10, 12, 2, 12};
  const std::int32_t below[8] = {6, 15, 12, 15, 6, 19, 12, 19};
  MemImgDrawQuad(image.get(), source.get(), left, 0, nullptr);
  MemImgDrawQuad(image.get(), source.get(), below, 0, nullptr);
  EXPECT_EQ(Bytes(image.get()), before);
}

// Corners far beyond the 14.18 positions (8192 pixels and more): the
// part inside the clip is still drawn, each pixel once, with the texels
// of the whole quadrilateral's mapping.
TEST(MemImgDrawQuad, DrawsTheVisiblePartOfFarCorners) {
  DrawStateScope scope;
  const win32::RECT clip{0, 0, 40, 40};
  OwnedMemImg blue;
  Create(&blue, kMemImgKind32, Form::Direct, 20, 1);
  MemImgClearRect(blue.get(), nullptr, 0x000001);
  // Columns 5-24 (column 25 maps to u = 20) of rows 0-29, reaching up to
  // row -16,777,215.
  const std::int32_t tall[8] = {5, -16777215, 25, -16777215, 5, 30, 25, 30};
  const std::vector<int> visits =
      QuadVisits(40, clip, [&](MEMIMG* d) { MemImgDrawQuad(d, blue.get(), tall, 0, nullptr); });
  for (int k = 0; k < 40 * 40; ++k) {
    const int x = k % 40, y = k / 40;
    ASSERT_EQ(visits[k], x >= 5 && x < 25 && y < 30 ? 1 : 0) << x << "," << y;
  }
  // A 4 x 4 source over 40,000 pixels: the clip lies inside texel (2, 2)
  // of the upright mapping; mirrored, column 0 maps to u = 2 exactly and
  // the columns right of it into texel (1, 2).
  OwnedMemImg source, image;
  Create(&source, kMemImgKind32, Form::Direct, 4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) StorePixel32(PixelAt(source.get(), x, y), 0x00010000u * (y + 1) + (x + 1));
  }
  Create(&image, kMemImgKind32, Form::Direct, 40, 40);
  MemImgSetClipRect(&clip);
  const std::int32_t upright[8] = {-20000, -20000, 20000, -20000, -20000, 20000, 20000, 20000};
  const std::int32_t mirrored[8] = {20000, -20000, -20000, -20000, 20000, 20000, -20000, 20000};
  for (const auto* p : {upright, mirrored}) {
    MemImgClearRect(image.get(), nullptr, 0);
    MemImgDrawQuad(image.get(), source.get(), p, 0, nullptr);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const std::uint32_t texel = LoadPixel32(PixelAt(source.get(), p == upright || x == 0 ? 2 : 1, 2));
        ASSERT_EQ(LoadPixel32(PixelAt(image.get(), x, y)), texel) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace blit_test
