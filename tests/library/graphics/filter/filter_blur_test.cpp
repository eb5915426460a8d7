// The CPU blur and shrink against plain per-pixel forms, and the in-place
// shrink that leaves the rest of its rectangle clear.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/library/graphics/filter/filter_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Compares the Gaussian blur and the block-averaging shrink with slow forms that handle one pixel
// and one channel at a time. Equality is exact, so the plain forms must truncate at the same
// points as the filters, not just come close. ReferenceGauss serves both blur tests, while the
// shrink tests work out their averages inline. The Channel and SetChannel helpers let the loops
// treat alpha like any colour channel.
class FilterBlurTest : public GraphTest {};

int Channel(const Bgra& p, int c) { return c == 0 ? p.b : c == 1 ? p.g : c == 2 ? p.r : p.a; }
// The conditional yields the field itself, not a copy, so the assignment writes into p.
void SetChannel(Bgra& p, int c, int v) { (c == 0 ? p.b : c == 1 ? p.g : c == 2 ? p.r : p.a) = v; }

// The blur of the whole image, written from its definition: 16-bit weights
// of a normalised one-sided Gaussian, each after the centre reaching the
// 2j - 1'th and 2j'th neighbours at half strength; ends repeat.
Pixels ReferenceGauss(const Pixels& in, int kernelWidth, double power) {
  // A kernel width of 8 gives 4 weights, and the farthest neighbour read is 2 * 3 = 6 pixels away.
  const int n = kernelWidth / 2;
  // A power of 0 would divide by zero. At 1e-10 every weight but the centre's underflows to 0, the
  // centre gets the full 65536, and the blur becomes a copy.
  const float v = power < 1e-10 ? 1e-10f : static_cast<float>(power);
  std::vector<float> w(static_cast<std::size_t>(n));
  float total = 0;
  for (int j = 0; j < n; ++j) {
    w[j] = static_cast<float>(std::exp(-0.5 * j * j / v));
    // Weights after the centre count twice because they act on both sides. For power 1.5 and 4
    // weights the total is about 3.06, so the centre gets about 21418 of 65536.
    total += (j == 0 ? 1 : 2) * w[j];
  }
  std::vector<int> W(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) W[j] = static_cast<int>((w[j] / total) * 65536);
  // Reads only from src and writes to a copy, so no pixel is averaged from neighbours already
  // blurred in the same pass.
  const auto pass = [&](const Pixels& src, bool across) {
    Pixels out = src;
    for (int y = 0; y < src.height; ++y) {
      for (int x = 0; x < src.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          const auto at = [&](int k) {
            const int xx = across ? std::clamp(x + k, 0, src.width - 1) : x;
            const int yy = across ? y : std::clamp(y + k, 0, src.height - 1);
            return Channel(src.at(xx, yy), c);
          };
          int sides = 0;
          // Four neighbours share each weight, two per side. The sum is halved once after the
          // loop, which keeps the bit that halving each term would drop.
          for (int j = 1; j < n; ++j) sides += W[j] * (at(-(2 * j - 1)) + at(2 * j - 1) + at(-2 * j) + at(2 * j));
          SetChannel(out.at(x, y), c, (at(0) * W[0] + (sides >> 1)) >> 16);
        }
      }
    }
    return out;
  };
  // The second pass works on channels already truncated to whole steps, so swapping the passes
  // could change a result by a step.
  return pass(pass(in, true), false);
}

TEST_F(FilterBlurTest, GaussMatchesItsPlainForm) {
  struct Case {
    int pixelWidth;
    int kernelWidth;
    int powerHundredths;
  };
  // Pixel widths round up to a kernel of 8, 16 or 32, and larger ones stay at 32; the pairs sit on
  // both sides of the steps at 8 and 16.
  const Case cases[] = {{1, 8, 150}, {8, 8, 400}, {9, 16, 1000}, {16, 16, 250}, {17, 32, 3000}, {100, 32, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel width " << c.pixelWidth << " power " << c.powerHundredths);
    const Pixels source = RandomPixels(41, 19, static_cast<unsigned>(c.pixelWidth));
    const ObjectHandle graph = GraphOf(source);
    ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_Gauss, c.pixelWidth, c.powerHundredths), 0);
    EXPECT_EQ(ReadPixels(graph).data, ReferenceGauss(source, c.kernelWidth, c.powerHundredths / 100.0).data);
    Graphics_Graph_Delete(graph);
  }
}

TEST_F(FilterBlurTest, GaussOfPowerZeroCopiesAndAColumnReadsOnlyItself) {
  const Pixels noisy = RandomPixels(9, 9, 5);
  const ObjectHandle graph = GraphOf(noisy);
  ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_Gauss, 8, 0), 0);
  EXPECT_EQ(ReadPixels(graph).data, noisy.data);
  // A one-pixel-wide column between differing columns reads only itself:
  // every neighbour is its own pixel. (The truncated weights fall a little
  // short of 1, so a flat colour loses a step or two.)
  Pixels striped = RandomPixels(3, 6, 6);
  for (int y = 0; y < 6; ++y) striped.at(1, y) = Bgra{40, 80, 120, 160};
  const ObjectHandle graph2 = GraphOf(striped);
  // The rectangle's right and bottom edges are exclusive: 1, 0 to 2, 6 is the middle column alone,
  // written back to where it came from.
  ASSERT_EQ(ImageFilter_ApplyRectTo(graph2, graph2, 1, 0, 2, 6, 1, 0, kImageFilter_Gauss, 32, 900), 0);
  const Bgra flat = ReferenceGauss(SolidPixels(1, 6, Bgra{40, 80, 120, 160}), 32, 9.0).data[0];
  Pixels expected = striped;
  for (int y = 0; y < 6; ++y) expected.at(1, y) = flat;
  EXPECT_EQ(ReadPixels(graph2).data, expected.data);
}

TEST_F(FilterBlurTest, DownScaleAveragesWholeBlocks) {
  struct Case {
    int scale;
    int divisor;
  };
  // The scale rounds up to a divisor of 2, 4 or 8: 0 acts as 2, 3 as 4, and 50 as 8.
  const Case cases[] = {{0, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {50, 8}};
  const Pixels source = RandomPixels(19, 21, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    const ObjectHandle from = GraphOf(source);
    const Pixels before = RandomPixels(12, 12, 10);
    const ObjectHandle to = GraphOf(before);
    ASSERT_EQ(ImageFilter_ApplyTo(from, to, kImageFilter_DownScale, c.scale), 0);
    Pixels expected = before;
    // The shift divides by the pixels in a block: 4, 16 or 64.
    const int shift = c.divisor == 2 ? 2 : c.divisor == 4 ? 4 : 6;
    // Only whole blocks count. At divisor 2 the 19 x 21 source gives 9 x 10 pixels, its last
    // column and row are dropped, and the rest of the destination keeps its old pixels.
    for (int y = 0; y < 21 / c.divisor && y < 12; ++y) {
      for (int x = 0; x < 19 / c.divisor && x < 12; ++x) {
        for (int ch = 0; ch < 4; ++ch) {
          int sum = 0;
          for (int by = 0; by < c.divisor; ++by) {
            for (int bx = 0; bx < c.divisor; ++bx) sum += Channel(source.at(x * c.divisor + bx, y * c.divisor + by), ch);
          }
          SetChannel(expected.at(x, y), ch, sum >> shift);
        }
      }
    }
    EXPECT_EQ(ReadPixels(to).data, expected.data);
  }
}

TEST_F(FilterBlurTest, InPlaceDownScaleClearsTheRestOfTheRectangle) {
  const Pixels source = SolidPixels(100, 100, Bgra{8, 16, 32, 255});
  const ObjectHandle graph = GraphOf(source);
  ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_DownScale, 4), 0);
  const Pixels after = ReadPixels(graph);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      // 100 / 4 leaves a 25 x 25 result. Unlike a shrink into another graph, the remainder of the
      // rectangle becomes clear.
      const Bgra expected = x < 25 && y < 25 ? Bgra{8, 16, 32, 255} : Bgra{0, 0, 0, 0};
      ASSERT_EQ(after.at(x, y), expected) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace graphics_test
