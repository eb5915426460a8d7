// Movie frames: the worked colour values, and every layout's converter
// and splitter against a per-pixel reference that finds each pixel's luma
// and chroma from the layout's own description.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "library/image/convert/RzMovieFrame.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

using Converter = int (*)(const std::uint8_t*, int, int, BaseImage*);
using Splitter = int (*)(const std::uint8_t*, int, int, std::uint8_t*, std::uint8_t*);

// Ties a layout number to its two functions, so the tests can loop over the table while SampleAt
// and FrameBytes switch on the same number.
struct Layout {
  int kind;
  Converter convert;
  Splitter split;
};

const Layout kLayouts[] = {
    {2, MovieFrame_YuvToRgbKind2, MovieFrame_SplitYuvKind2}, {3, MovieFrame_YuvToRgbKind3, MovieFrame_SplitYuvKind3},
    {4, MovieFrame_YuvToRgbKind4, MovieFrame_SplitYuvKind4}, {5, MovieFrame_YuvToRgbKind5, MovieFrame_SplitYuvKind5},
    {6, MovieFrame_YuvToRgbKind6, MovieFrame_SplitYuvKind6}, {7, MovieFrame_YuvToRgbKind7, MovieFrame_SplitYuvKind7},
};

// Chroma sizes are rounded down before multiplying, so a 7 x 5 frame of kind 2 has 35 + 2 x 3 x 2
// = 47 bytes. SampleAt relies on the same rounding for its plane offsets.
int FrameBytes(int kind, int w, int h) {
  switch (kind) {
    case 2:
    case 3:
      return w * h + 2 * (w / 2) * (h / 2);
    case 7:
      return w * h + 2 * (w / 4) * h;
    default:
      return 2 * w * h;
  }
}

struct Sample {
  int y, u, v;
};

// The luma and chroma that cover pixel (x, y), read from the layout table.
Sample SampleAt(int kind, const std::vector<std::uint8_t>& f, int w, int h, int x, int y) {
  const int lumaPlane = w * h;
  switch (kind) {
    // Two separate quarter-size planes follow the luma, V first. Each chroma byte covers a block
    // of 2 x 2 pixels.
    case 2: {
      const int vPlane = lumaPlane;
      const int uPlane = lumaPlane + (w / 2) * (h / 2);
      const int c = (y / 2) * (w / 2) + x / 2;
      return {f[y * w + x], f[uPlane + c], f[vPlane + c]};
    }
    // One plane of interleaved U and V pairs, each pair again covering 2 x 2 pixels.
    case 3: {
      const int c = lumaPlane + (y / 2) * (w / 2) * 2 + (x / 2) * 2;
      return {f[y * w + x], f[c], f[c + 1]};
    }
    // One U and V pair covers four pixels of a single row, so chroma is not shared between rows.
    case 7: {
      const int c = lumaPlane + y * (w / 4) * 2 + (x / 4) * 2;
      return {f[y * w + x], f[c], f[c + 1]};
    }
    default: {
      const std::uint8_t* g = &f[y * 2 * w + (x / 2) * 4];
      // Y0 U Y1 V, U Y0 V Y1, Y0 V Y1 U.
      const std::array<int, 4> order = kind == 4 ? std::array<int, 4>{0, 1, 2, 3}
                                       : kind == 5 ? std::array<int, 4>{1, 0, 3, 2}
                                                   : std::array<int, 4>{0, 3, 2, 1};
      // The order array holds the offsets of Y0, U, Y1 and V within the four-byte group. Kind 5
      // stores U first, so its Y0 is at offset 1 and its U at 0. Odd pixels take Y1, and both
      // pixels share the chroma.
      return {g[x % 2 == 0 ? order[0] : order[2]], g[order[1]], g[order[3]]};
    }
  }
}

// Drops the 15 fraction bits without rounding up, then limits the result to a byte; any negative
// sum ends as 0.
int Channel(std::int64_t value) {
  const std::int64_t scaled = value >= 0 ? value / 32768 : -1;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, 0, 255));
}

// Blue, green, red of full-range BT.601 with 15 fraction bits.
std::array<int, 3> RgbOf(Sample s) {
  // Luma is used over its full 0..255 range, with no offset. For luma 0, U 128 and V 0, green is
  // 128 x 23396 / 32768 = 91 and red is negative, so it becomes 0.
  const std::int64_t y = std::int64_t{s.y} * 32768;
  return {Channel(y + (s.u - 128) * 58064), Channel(y - (s.u - 128) * 11272 - (s.v - 128) * 23396),
          Channel(y + (s.v - 128) * 45940)};
}

TEST(MovieFrameTest, WorkedValuesConvert) {
  struct Case {
    Sample yuv;
    std::array<int, 3> bgr;
  };
  const Case cases[] = {
      {{128, 128, 128}, {128, 128, 128}},
      {{255, 255, 128}, {255, 211, 255}},  // blue clamped, red exactly 255 x 32768
      {{0, 128, 0}, {0, 91, 0}},           // red negative, clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yuv.y << "," << c.yuv.u << "," << c.yuv.v);
    // A 2 x 1 YUY2 frame of two equal pixels.
    const std::uint8_t frame[] = {static_cast<std::uint8_t>(c.yuv.y), static_cast<std::uint8_t>(c.yuv.u),
                                  static_cast<std::uint8_t>(c.yuv.y), static_cast<std::uint8_t>(c.yuv.v)};
    OwnedImage image;
    ASSERT_EQ(BaseImage_CreateARGB8(2, 1, image.get()), 0);
    EXPECT_EQ(MovieFrame_YuvToRgbKind4(frame, 2, 1, image.get()), 0);
    for (int x = 0; x < 2; ++x) {
      const std::uint8_t* p = image->pixels + 4 * x;
      EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), c.bgr);
      EXPECT_EQ(p[3], 255);
    }
  }
}

// Chroma of 128 adds nothing, so each pixel turns into the grey of its luma. Using the first luma
// twice or swapping the two would show.
TEST(MovieFrameTest, Yuy2PixelsTakeTheirOwnLuma) {
  const std::uint8_t frame[] = {10, 128, 20, 128};
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateARGB8(2, 1, image.get()), 0);
  MovieFrame_YuvToRgbKind4(frame, 2, 1, image.get());
  EXPECT_EQ(std::vector<std::uint8_t>(image->pixels, image->pixels + 8),
            (std::vector<std::uint8_t>{10, 10, 10, 255, 20, 20, 20, 255}));
}

TEST(MovieFrameTest, EveryLayoutConvertsAsTheReference) {
  for (const Layout& layout : kLayouts) {
    // The sizes include an odd one and one narrower than four pixels. At 2 x 2, kind 7 has no
    // complete group, so the converter returns 0 and writes nothing.
    for (const auto& [w, h] : {std::pair{8, 4}, std::pair{12, 6}, std::pair{7, 5}, std::pair{2, 2}}) {
      SCOPED_TRACE(testing::Message() << "kind " << layout.kind << " " << w << "x" << h);
      std::vector<std::uint8_t> frame(static_cast<std::size_t>(FrameBytes(layout.kind, w, h)));
      for (std::uint8_t& b : frame) b = static_cast<std::uint8_t>(RandomBits(8));
      OwnedImage image;
      // Three extra columns and the 0xAB fill expose writes beyond the frame.
      ASSERT_EQ(BaseImage_CreateARGB8(w + 3, h, image.get()), 0);
      std::fill(image->pixels, image->pixels + image->pitch * h, 0xAB);
      EXPECT_EQ(layout.convert(frame.data(), w, h, image.get()), 0);
      // Only complete chroma groups are converted. At 7 x 5, kind 7 covers columns 0 to 3 and the
      // other kinds 0 to 5; kinds 2 and 3 also leave out the last row.
      const int step = layout.kind == 7 ? 4 : 2;
      const int coveredHeight = layout.kind == 2 || layout.kind == 3 ? h / 2 * 2 : h;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w + 3; ++x) {
          const std::uint8_t* p = image->pixels + y * image->pitch + 4 * x;
          if (x >= w / step * step || y >= coveredHeight) {
            ASSERT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 0xAB) << "unwritten " << x << "," << y;
            continue;
          }
          ASSERT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), RgbOf(SampleAt(layout.kind, frame, w, h, x, y)))
              << x << "," << y;
          ASSERT_EQ(p[3], 255);
        }
      }
    }
  }
}

// Splitting writes luma as a plain plane and chroma as U and V pairs at the layout's own
// resolution. Each pixel is checked against the pair covering it, so shared pairs are compared
// several times.
TEST(MovieFrameTest, EveryLayoutSplitsAsTheReference) {
  for (const Layout& layout : kLayouts) {
    const int w = 8;
    const int h = 4;
    SCOPED_TRACE(testing::Message() << "kind " << layout.kind);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(FrameBytes(layout.kind, w, h)));
    for (std::uint8_t& b : frame) b = static_cast<std::uint8_t>(RandomBits(8));
    std::vector<std::uint8_t> luma(w * h);
    std::vector<std::uint8_t> chroma(w * h, 0xEE);
    EXPECT_EQ(layout.split(frame.data(), w, h, luma.data(), chroma.data()), 0);
    const int pairWidth = layout.kind == 7 ? 4 : 2;
    const int pairHeight = layout.kind == 2 || layout.kind == 3 ? 2 : 1;
    // A chroma row holds two bytes per group: 8 bytes at width 8 when a pair covers two pixels,
    // and 4 when it covers four.
    const int chromaPitch = layout.kind == 7 ? w / 2 : w;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Sample s = SampleAt(layout.kind, frame, w, h, x, y);
        ASSERT_EQ(luma[y * w + x], s.y) << x << "," << y;
        const int pair = (y / pairHeight) * chromaPitch + (x / pairWidth) * 2;
        ASSERT_EQ(chroma[pair], s.u) << x << "," << y;
        ASSERT_EQ(chroma[pair + 1], s.v) << x << "," << y;
      }
    }
  }
}

TEST(MovieFrameTest, SplitYv12PutsUBeforeV) {
  // 4 x 2: eight luma bytes, then V (two bytes), then U (two bytes).
  const std::uint8_t frame[] = {1, 2, 3, 4, 5, 6, 7, 8, 0x71, 0x72, 0x51, 0x52};
  std::vector<std::uint8_t> luma(8);
  std::vector<std::uint8_t> chroma(8, 0);
  MovieFrame_SplitYuvKind2(frame, 4, 2, luma.data(), chroma.data());
  EXPECT_EQ(luma, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The two planes are interleaved with U leading, and the four bytes past the single chroma row
  // stay zero.
  EXPECT_EQ(chroma, (std::vector<std::uint8_t>{0x51, 0x71, 0x52, 0x72, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace image_test
