// The colour filters on the CPU: every kind, with and without
// premultiplied alpha, on random images against the plain per-pixel forms,
// and the worked values of their definitions.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/image/formats/RzColorFormat.h"
#include "tests/library/graphics/filter/filter_reference.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
namespace ref = reference;

// Applies colour filters to graphs and compares every resulting pixel exactly with a per-pixel
// reference or a value worked by hand. KindCases builds a table in which each row pairs a filter
// call with the function that predicts one pixel, and a single test runs the whole table over
// random images from TestPixels. Cases that do not fit the table, because they need a separate
// destination, a second graph or two calls in a row, have tests of their own. A new filter setting
// is best added as a table row, with the same arguments on both sides.
class FilterColourTest : public GraphTest {};

// Colours travel among the int arguments of ImageFilter_Apply, hence the cast.
int ScreenColour(int r, int g, int b) { return static_cast<int>(ColorFormat_ScreenColor(r, g, b)); }

// One table row: apply filters a graph in place and returns the filter's answer, and expect maps a
// source pixel to the pixel that should replace it.
struct KindCase {
  std::string name;
  std::function<int(ObjectHandle)> apply;
  std::function<Bgra(const Bgra&)> expect;
};

std::vector<KindCase> KindCases() {
  // The same colours are needed in two forms: as pixels for the reference, and as a screen colour
  // with a separate alpha for the filter call. The numbers here must agree with those in the calls
  // below.
  const Bgra fill = ref::ColourPixel(200, 100, 50, 128);
  const Bgra low = ref::ColourPixel(10, 20, 30, 40);
  const Bgra high = ref::ColourPixel(250, 240, 230, 220);
  const int fillColour = ScreenColour(200, 100, 50);
  std::vector<KindCase> cases = {
      {"Mono", [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Mono, 40, -70); },
       [](const Bgra& p) { return ref::Mono(p, 40, -70); }},
      {"Mono far chroma", [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Mono, 255, 255); },
       [](const Bgra& p) { return ref::Mono(p, 255, 255); }},
      {"PremultipliedAlpha", [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_PremultipliedAlpha); },
       [](const Bgra& p) { return ref::PremultipliedAlpha(p); }},
      {"InterpolatedAlpha", [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_InterpolatedAlpha); },
       [](const Bgra& p) { return ref::InterpolatedAlpha(p); }},
  };
  for (const bool pma : {false, true}) {
    // A premultiplied kind sits 18 above its straight one, so one set of rows covers both.
    const int offset = pma ? 18 : 0;
    const std::string tag = pma ? " PMA" : "";
    // This helper may capture by reference because it is used only within the iteration. The
    // functions handed to it are stored in the table and run after KindCases has returned, so they
    // must capture by value.
    const auto add = [&](const std::string& name, std::function<int(ObjectHandle)> apply,
                         std::function<Bgra(const Bgra&)> expect) {
      cases.push_back(KindCase{name + tag, std::move(apply), std::move(expect)});
    };
    add("BrightClip less fill",
        [=](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_BrightClip + offset, 2, 120, 1, fillColour, 128); },
        [=](const Bgra& p) { return ref::BrightClip(p, p, 2, 120, 1, fill, pma); });
    // Without a fill the clipped pixels keep what the destination holds. The filter runs in place,
    // so that is the source pixel, passed twice to the reference; the empty fill pixel is a
    // placeholder.
    add("BrightClip greater keep",
        [=](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_BrightClip + offset, 5, 90, 0); },
        [=](const Bgra& p) { return ref::BrightClip(p, p, 5, 90, 0, Bgra{}, pma); });
    add("BrightClip greater fill",
        [=](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_BrightClip + offset, 5, 90, 1, fillColour, 128); },
        [=](const Bgra& p) { return ref::BrightClip(p, p, 5, 90, 1, fill, pma); });
    // An ordinary range, an empty one, a reversed one and one reaching outside 0-255.
    for (const auto& [lo, hi] : {std::pair{50, 200}, std::pair{100, 100}, std::pair{200, 30}, std::pair{-5, 300}}) {
      add("BrightnessScale " + std::to_string(lo) + "-" + std::to_string(hi),
          [=](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_BrightnessScale + offset, lo, hi); },
          [=](const Bgra& p) { return ref::BrightnessScale(p, lo, hi, pma); });
    }
    struct HsbArgs {
      int type, hue, sat, bright;
    };
    // Each type appears, with several values pushed far out, such as a saturation of -300, so that
    // the limiting of arguments is compared as well.
    for (const HsbArgs a : {HsbArgs{0, 90, 60, 30}, HsbArgs{0, -200, -300, -100}, HsbArgs{1, 200, 255, 0},
                            HsbArgs{1, 360, -128, 255}, HsbArgs{2, 45, 10, -300}}) {
      add("Hsb " + std::to_string(a.type) + "/" + std::to_string(a.hue) + "/" + std::to_string(a.sat) + "/" +
              std::to_string(a.bright),
          [=](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Hsb + offset, a.type, a.hue, a.sat, a.bright); },
          [=](const Bgra& p) { return ref::Hsb(p, a.type, a.hue, a.sat, a.bright, pma); });
    }
    add("Invert", [=](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Invert + offset); },
        [=](const Bgra& p) { return ref::Invert(p, pma); });
    struct LevelArgs {
      int mn, mx, gamma, amn, amx;
    };
    // In order: an ordinary ramp, the full range at gamma 100, input and output both reversed, an
    // input range of no width, and values out of range with a gamma of 0.
    for (const LevelArgs a : {LevelArgs{30, 220, 150, 10, 240}, LevelArgs{0, 255, 100, 0, 255},
                              LevelArgs{200, 60, 40, 250, 20}, LevelArgs{100, 100, 100, 20, 230},
                              LevelArgs{-10, 400, 0, -3, 999}}) {
      add("Level " + std::to_string(a.mn) + "/" + std::to_string(a.mx) + "/" + std::to_string(a.gamma),
          [=](ObjectHandle g) {
            return ImageFilter_Apply(g, kImageFilter_Level + offset, a.mn, a.mx, a.gamma, a.amn, a.amx);
          },
          [=](const Bgra& p) { return ref::Level(p, a.mn, a.mx, a.gamma, a.amn, a.amx, pma); });
    }
    add("TwoColor",
        [=](ObjectHandle g) {
          // The threshold is followed by the low colour with its alpha, then the high one; they
          // match the low and high pixels above.
          return ImageFilter_Apply(g, kImageFilter_TwoColor + offset, 128, ScreenColour(10, 20, 30), 40,
                                   ScreenColour(250, 240, 230), 220);
        },
        [=](const Bgra& p) { return ref::TwoColor(p, 128, low, high, pma); });
    add("Replacement",
        [=](ObjectHandle g) {
          // The call lists red, green, blue, alpha for the target and then for its replacement,
          // while Bgra starts with blue: 30, 20, 10, 200 is Bgra{10, 20, 30, 200}.
          return ImageFilter_Apply(g, kImageFilter_Replacement + offset, 30, 20, 10, 200, 1, 2, 3, 4);
        },
        [=](const Bgra& p) { return ref::Replacement(p, Bgra{10, 20, 30, 200}, Bgra{3, 2, 1, 4}, pma); });
  }
  return cases;
}

// Random pixels with a few that the replacement's target matches, straight
// and premultiplied.
Pixels TestPixels(unsigned seed) {
  Pixels p = RandomPixels(37, 23, seed);
  // Random data would hardly ever hit the exact colour and alpha that Replacement looks for, so
  // one is planted.
  p.at(0, 0) = Bgra{10, 20, 30, 200};
  p.at(5, 3) = Bgra{10 * 200 / 255, 20 * 200 / 255 + 1, 30 * 200 / 255 + 1, 200};
  // A clear pixel has no alpha to divide by when its colour is unpremultiplied, so it is planted
  // rather than left to chance.
  p.at(6, 3) = Bgra{0, 0, 0, 0};
  p.at(7, 3) = Bgra{255, 255, 255, 255};
  return p;
}

TEST_F(FilterColourTest, EveryKindMatchesItsPlainForm) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    for (const unsigned seed : {11u, 12u}) {
      const Pixels source = TestPixels(seed);
      const ObjectHandle graph = GraphOf(source);
      ASSERT_EQ(c.apply(graph), 0);
      Pixels expected = source;
      // Overwrites a copy, so that the untouched source can still be printed when a pixel differs.
      for (Bgra& p : expected.data) p = c.expect(p);
      const Pixels actual = ReadPixels(graph);
      for (std::size_t i = 0; i < actual.data.size(); ++i) {
        ASSERT_EQ(actual.data[i], expected.data[i]) << "pixel " << i << " from " << testing::PrintToString(source.data[i]);
      }
      Graphics_Graph_Delete(graph);
    }
  }
}

TEST_F(FilterColourTest, BrightClipWithoutFillKeepsTheDestinationsPixel) {
  const Pixels source = TestPixels(21);
  const Pixels before = RandomPixels(37, 23, 22);
  const ObjectHandle from = GraphOf(source);
  const ObjectHandle to = GraphOf(before);
  ASSERT_EQ(ImageFilter_ApplyTo(from, to, kImageFilter_BrightClip, 2, 128, 0), 0);
  const Pixels actual = ReadPixels(to);
  for (std::size_t i = 0; i < actual.data.size(); ++i) {
    // Source and destination hold different noise here, so keeping the destination's pixel can be
    // told apart from copying the source's, which the in-place rows of the table cannot do.
    ASSERT_EQ(actual.data[i], ref::BrightClip(source.data[i], before.data[i], 2, 128, 0, Bgra{}, false)) << i;
  }
}

TEST_F(FilterColourTest, GradientMapTakesTheGradientsFirstRow) {
  const Pixels gradient{2, 1, {Bgra{1, 2, 3, 4}, Bgra{200, 150, 100, 50}}};
  const ObjectHandle gradientGraph = GraphOf(gradient);
  // The alpha of 9 must not survive: the expected pixels are the gradient's own, alpha included.
  // The third pixel, grey 128, has luma 127 and so still falls in the gradient's first half.
  const Pixels source{4, 1, {Bgra{0, 0, 0, 9}, Bgra{126, 127, 127, 9}, Bgra{128, 128, 128, 9}, Bgra{255, 255, 255, 9}}};
  struct Case {
    int reverse;
    Bgra expected[4];
  };
  // Lumas: 0, 126 (entry 126), 127 (entry 127 as 4094 * 128 >> 12 is 127), 254.
  const Case cases[] = {{0, {gradient.data[0], gradient.data[0], gradient.data[0], gradient.data[1]}},
                        {1, {gradient.data[1], gradient.data[1], gradient.data[1], gradient.data[0]}}};
  // Reversing swaps the two ends, so the three darker pixels take the gradient's last pixel and
  // white takes its first. A new graph is made each time because the filter overwrites its input.
  for (const Case& c : cases) {
    const ObjectHandle graph = GraphOf(source);
    ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_GradientMap, gradientGraph, c.reverse), 0);
    const Pixels actual = ReadPixels(graph);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(actual.data[i], c.expected[i]) << "reverse " << c.reverse << " pixel " << i;
  }
}

TEST_F(FilterColourTest, WorkedValues) {
  struct Case {
    const char* name;
    Bgra input;
    std::function<int(ObjectHandle)> apply;
    Bgra expected;
  };
  // The expected values are literals, independent of the reference functions. In the row on
  // clamping, Min 300 and Max 400 both become 255, so even a channel of 255 is at Min and takes
  // the low output 0.
  const Case cases[] = {
      {"Mono of white is 254", Bgra{255, 255, 255, 255},
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Mono, 0, 0); }, Bgra{254, 254, 254, 255}},
      {"PremultipliedAlpha of white is 254", Bgra{255, 255, 255, 255},
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_PremultipliedAlpha); }, Bgra{254, 254, 254, 255}},
      {"InterpolatedAlpha of alpha 0 is clear", Bgra{90, 80, 70, 0},
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_InterpolatedAlpha); }, Bgra{0, 0, 0, 0}},
      {"Hsb absolute hue 360 is red", Bgra{255, 0, 0, 255},
       // Full saturation at lightness 127: 255 * 127 >> 7.
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Hsb, 1, 360, 0, 0); }, Bgra{0, 0, 253, 255}},
      {"TwoColor at the threshold takes the high colour", Bgra{0, 0, 0, 7},
       [](ObjectHandle g) {
         return ImageFilter_Apply(g, kImageFilter_TwoColor, 0, ScreenColour(0, 0, 0), 0, ScreenColour(255, 255, 255),
                                  255);
       },
       Bgra{255, 255, 255, 255}},
      // With no input range the ramp is a step: at or below Min the low
      // output, above it the high one.
      {"Level Min = Max, at Min", Bgra{100, 100, 100, 255},
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Level, 100, 100, 100, 20, 230); },
       Bgra{20, 20, 20, 255}},
      {"Level Min = Max, above Min", Bgra{101, 101, 101, 255},
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Level, 100, 100, 100, 20, 230); },
       Bgra{229, 229, 229, 255}},
      {"Level Min = Max after clamping", Bgra{255, 0, 3, 255},
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_Level, 300, 400, 100, 0, 255); },
       Bgra{0, 0, 0, 255}},
      {"BrightnessScale Min = Max works on 100-101", Bgra{101, 101, 101, 255},
       // Lightness 255 over grey 128: ((255 - 128) * 127 * 2 >> 8) + 128.
       [](ObjectHandle g) { return ImageFilter_Apply(g, kImageFilter_BrightnessScale, 100, 100); },
       Bgra{254, 254, 254, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A single pixel is enough, as each of these filters works on one pixel without its
    // neighbours.
    const ObjectHandle graph = GraphOf(Pixels{1, 1, {c.input}});
    ASSERT_EQ(c.apply(graph), 0);
    EXPECT_EQ(ReadPixels(graph).data[0], c.expected);
  }
}

// Compares all four channels exactly, so the inversion must lose nothing to rounding and must
// leave alpha as it was after two runs. Only the straight kind is held to this.
TEST_F(FilterColourTest, InvertTwiceRestoresTheImage) {
  const Pixels source = TestPixels(31);
  const ObjectHandle graph = GraphOf(source);
  ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_Invert), 0);
  ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_Invert), 0);
  EXPECT_EQ(ReadPixels(graph).data, source.data);
}

}  // namespace
}  // namespace graphics_test
