// The blends on the CPU: every blend kind, straight and premultiplied, on
// random images against a plain per-pixel form, the channel mix, and the
// worked values of their definitions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include "library/graphics/filter/RzImageFilterKinds.h"
#include "tests/library/graphics/filter/filter_reference.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
namespace ref = reference;

// Runs blends through BlendRect on small graphs and compares the pixels read back, exactly, with
// integer arithmetic worked out here. ReferenceBlend gives one expected pixel: it takes the target
// colour from ModeTarget, weights it by the blend pixel's alpha and the parameter, and wraps the
// whole in unpremultiply and premultiply steps for the premultiplied kinds. The channel mix has no
// such form, so it is checked by byte selection instead. The last test calls the blend functions
// directly with a blend source they cannot read and expects the destination to stay as it was.
class FilterBlendTest : public GraphTest {};

// The colour modes' target value f(s, b), from the definition.
int ModeTarget(int mode, int s, int b) {
  // Here s is the source channel and b the blend channel. ReferenceBlend handles 14 to 16 itself
  // and the channel mix (mode 1) is skipped, so the default case stands for mode 13.
  switch (mode) {
    case 0: return b;
    case 2: return s * b >> 8;
    case 3: return s - b < 0 ? 0 : s - b;
    case 4: return s + b > 255 ? 255 : s + b;
    case 5: return 255 - ((255 - b) * (255 - s) >> 8);
    // The half is chosen by the source channel; mode 12 is the same formula with the choice made
    // by the blend channel. The cap matters at the top: s = b = 255 gives 511 - 255 = 256.
    case 6: return std::min(s >= 128 ? ((b * (256 - s) + 256 * s) * 2 >> 8) - 255 : s * b * 2 >> 8, 255);
    // White is handled apart because the divisor 255 - b would be 0. Otherwise s = 100, b = 128
    // gives 25600 / 127 = 201.
    case 7: return b == 255 ? 255 : std::min(s * 256 / (255 - b), 255);
    case 8: {
      // The + 1 keeps the divisor above 0 for b = 0. q is 0 or negative: s = 200, b = 99 gives
      // -14080 / 100 = -140, so the result is 115.
      const int q = ((s - 255) * 256) / (b + 1);
      return q < -255 ? 0 : 255 + q;
    }
    case 9: return std::min(s, b);
    case 10: return std::max(s, b);
    case 11: {
      // The exponent runs from 2 at b = 0, which darkens, through about 1 at mid grey to 0.5 at b
      // = 255, which brightens: s = 64 becomes 16 at one end and 127 at the other.
      const float e = b >= 128 ? 0.5f / (static_cast<float>(b) / 255) : 2 * (1 - static_cast<float>(b) / 255);
      const int f = static_cast<int>(powf(static_cast<float>(s) / 255, e) * 255);
      return f < 0 ? 0 : f > 255 ? 255 : f;
    }
    case 12: return std::min(b >= 128 ? ((b * (256 - s) + 256 * s) * 2 >> 8) - 255 : s * b * 2 >> 8, 255);
    default: return std::min((b * (128 - s) + 128 * s) * 2 >> 8, 255);
  }
}

// One pixel of ImageBlend_Basic for blend kind `kind` (0-33 but 1 and 18)
// at the request's 0-255 parameter.
Bgra ReferenceBlend(const Bgra& sIn, const Bgra& bIn, int kind, int parameter) {
  // Premultiplied kinds repeat the straight ones 17 higher, so kind 22 is mode 5 on
  // unpremultiplied colours.
  const bool pma = kind >= 17;
  const int mode = pma ? kind - 17 : kind;
  // Scales 0-255 to 0-256 and truncates: 255 becomes 256, while 160 stays 160 and 37 stays 37.
  const int p = static_cast<int>(static_cast<float>(std::clamp(parameter, 0, 255) / 255.0) * 256);
  const Bgra s = pma ? ref::Unpremul(sIn) : sIn;
  const Bgra b = pma ? ref::Unpremul(bIn) : bIn;
  const int k = b.a * p;
  const int o = k >> 8;
  const int sc[3] = {s.b, s.g, s.r};
  const int bc[3] = {b.b, b.g, b.r};
  int out[3] = {0, 0, 0};
  int alpha = s.a;
  // A result of alpha 0 keeps the source's colour.
  if (mode == 14) {
    // With o in 0-255, q is either 0 or at least 256, and it is 0 only when the source alpha and o
    // are both 0. That is the one case with nothing to divide by.
    const int q = s.a * (256 - o) + 256 * o;
    alpha = q >> 8;
    for (int i = 0; i < 3; ++i) out[i] = sc[i];
    for (int i = 0; i < 3 && q != 0; ++i) {
      out[i] = static_cast<int>(static_cast<unsigned>(s.a * sc[i] * (256 - o) + o * bc[i] * 256) / static_cast<unsigned>(q));
    }
  } else if (mode == 15) {
    // Same alpha as mode 14, but the colours are added before the division, so they can pass 255:
    // both alphas 255 with channels 200 and 100 give 76500 / 255 = 300, capped to 255.
    const int q = s.a * (256 - o) + 256 * o;
    alpha = q >= 256 ? q >> 8 : 0;
    for (int i = 0; i < 3; ++i) out[i] = sc[i];
    for (int i = 0; i < 3 && q >= 256; ++i) out[i] = std::min((s.a * sc[i] + o * bc[i]) / alpha, 255);
  } else if (mode == 16) {
    for (int i = 0; i < 3; ++i) out[i] = sc[i];
    // Only alpha changes, and the blend's alpha is a factor rather than a weight: 200 against 128
    // at full parameter heads for 100 and gives 6579200 >> 16 = 100.
    alpha = ((((s.a * b.a) >> 8) - s.a) * (p * 255) + s.a * 65536) >> 16;
  } else {
    // Moves from the source toward the target by k / 65536. Adding the source at full scale before
    // the shift makes k = 0 return it unchanged.
    for (int i = 0; i < 3; ++i) out[i] = (k * (ModeTarget(mode, sc[i], bc[i]) - sc[i]) + sc[i] * 65536) >> 16;
  }
  const Bgra result{out[0], out[1], out[2], alpha};
  return pma ? ref::Premul(result) : result;
}

TEST_F(FilterBlendTest, EveryBasicKindMatchesThePlainForm) {
  const int w = 29;
  const int h = 17;
  Pixels source = RandomPixels(w, h, 71);
  Pixels blend = RandomPixels(w, h, 72);
  // The edges of the definitions: opaque and clear pixels, white and black.
  source.at(0, 0) = Bgra{0, 0, 0, 255};
  blend.at(0, 0) = Bgra{255, 255, 255, 255};
  source.at(1, 0) = Bgra{254, 128, 127, 255};
  blend.at(1, 0) = Bgra{0, 128, 255, 0};
  source.at(2, 0) = Bgra{0, 0, 0, 0};
  blend.at(2, 0) = Bgra{0, 0, 0, 0};
  // Both pixels are clear but hold different colours, which shows whether a result of alpha 0
  // keeps the source's colour or loses it.
  source.at(3, 0) = Bgra{50, 60, 70, 0};
  blend.at(3, 0) = Bgra{90, 80, 70, 0};
  const ObjectHandle sourceGraph = GraphOf(source);
  const ObjectHandle blendGraph = GraphOf(blend);
  for (int kind = 0; kind <= kImageBlend_LastKind; ++kind) {
    // The channel mix depends on selectors, which this loop does not pass; it has its own test
    // below.
    if (kind == kImageBlend_RGBAMix || kind == kImageBlend_RGBAMixPma) continue;
    for (const int parameter : {255, 160, 37, 0}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " parameter " << parameter);
      // The destination starts as unrelated noise, so a pixel the blend fails to write shows up as
      // a mismatch.
      const ObjectHandle dest = GraphOf(RandomPixels(w, h, 73));
      ASSERT_EQ(BlendRect(sourceGraph, blendGraph, dest, parameter, w, h, kind), 0);
      const Pixels actual = ReadPixels(dest);
      for (std::size_t i = 0; i < actual.data.size(); ++i) {
        ASSERT_EQ(actual.data[i], ReferenceBlend(source.data[i], blend.data[i], kind, parameter))
            << "pixel " << i << " of " << testing::PrintToString(source.data[i]) << " and "
            << testing::PrintToString(blend.data[i]);
      }
      Graphics_Graph_Delete(dest);
    }
  }
}

TEST_F(FilterBlendTest, RgbaMixTakesTheSelectedBytes) {
  const int w = 11;
  const int h = 7;
  const Pixels source = RandomPixels(w, h, 81);
  const Pixels blend = RandomPixels(w, h, 82);
  const ObjectHandle sourceGraph = GraphOf(source);
  const ObjectHandle blendGraph = GraphOf(blend);
  struct Case {
    int select[4];
  };
  const Case cases[] = {{{6, 5, 4, 7}}, {{0, 1, 2, 3}}, {{3, 7, 0, 4}}, {{2, 2, 5, 1}}};
  for (const Case& c : cases) {
    for (const int kind : {kImageBlend_RGBAMix, kImageBlend_RGBAMixPma}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " selectors " << c.select[0] << c.select[1] << c.select[2]
                                      << c.select[3]);
      const ObjectHandle dest = GraphOf(RandomPixels(w, h, 83));
      ASSERT_EQ(BlendRect(sourceGraph, blendGraph, dest, 128, w, h, kind, c.select[0], c.select[1],
                          c.select[2], c.select[3]),
                0);
      const Pixels actual = ReadPixels(dest);
      for (std::size_t i = 0; i < actual.data.size(); ++i) {
        const Bgra& s = source.data[i];
        const Bgra& b = blend.data[i];
        const int bytes[8] = {s.r, s.g, s.b, s.a, b.r, b.g, b.b, b.a};
        // Selectors 0-3 name the source's red, green, blue and alpha, 4-7 the blend's. They are
        // given in red, green, blue, alpha order while Bgra starts with blue, hence indices 2, 1,
        // 0, 3. The parameter 128 has no part in the result, and the premultiplied kind must give
        // the same bytes.
        const Bgra expected{bytes[c.select[2]], bytes[c.select[1]], bytes[c.select[0]], bytes[c.select[3]]};
        ASSERT_EQ(actual.data[i], expected) << "pixel " << i;
      }
      Graphics_Graph_Delete(dest);
    }
  }
}

TEST_F(FilterBlendTest, WorkedValues) {
  struct Case {
    const char* name;
    int kind;
    int parameter;
    Bgra source;
    Bgra blend;
    Bgra expected;
  };
  const Case cases[] = {
      // The weight of an opaque pixel at 255 is 65280/65536.
      {"Normal at 255 reaches 254", 0, 255, Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}, Bgra{254, 254, 254, 255}},
      {"parameter 300 acts as 255", 0, 300, Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}, Bgra{254, 254, 254, 255}},
      {"parameter -5 acts as 0", 0, -5, Bgra{9, 8, 7, 6}, Bgra{255, 255, 255, 255}, Bgra{9, 8, 7, 6}},
      {"Screen at 0 keeps the source", 5, 0, Bgra{9, 8, 7, 200}, Bgra{100, 200, 250, 255}, Bgra{9, 8, 7, 200}},
      {"a clear blend pixel keeps the source", 9, 255, Bgra{90, 80, 70, 60}, Bgra{0, 0, 0, 0}, Bgra{90, 80, 70, 60}},
      {"Normal_AlphaCh at 0 keeps a clear source", 14, 0, Bgra{90, 80, 70, 0}, Bgra{1, 2, 3, 255},
       Bgra{90, 80, 70, 0}},
      {"Add_AlphaCh at 0 keeps a clear source", 15, 0, Bgra{90, 80, 70, 0}, Bgra{1, 2, 3, 255}, Bgra{90, 80, 70, 0}},
      {"Dodge with b = 255 moves toward 255", 7, 255, Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}, Bgra{254, 254, 254, 255}},
      {"Burn with b = 0 and s < 255 gives 0", 8, 255, Bgra{254, 254, 254, 255}, Bgra{0, 0, 0, 255},
       Bgra{0, 0, 0, 255}},
      {"Difference stops at 0", 3, 255, Bgra{10, 10, 10, 255}, Bgra{200, 200, 200, 255}, Bgra{0, 0, 0, 255}},
      {"RGBAMix (6, 5, 4, 7) swaps the blend's red and blue", 1, 255, Bgra{1, 2, 3, 4}, Bgra{10, 20, 30, 40},
       Bgra{30, 20, 10, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectHandle source = GraphOf(Pixels{1, 1, {c.source}});
    const ObjectHandle blend = GraphOf(Pixels{1, 1, {c.blend}});
    // The source graph is also the destination, so these rows cover blending in place. The
    // selectors go along with every row, but only the RGBAMix row's expected value is worked from
    // them.
    ASSERT_EQ(BlendRect(source, blend, source, c.parameter, 1, 1, c.kind, 6, 5, 4, 7), 0);
    EXPECT_EQ(ReadPixels(source).data[0], c.expected);
  }
}

TEST_F(FilterBlendTest, AnUnreadableBlendLeavesTheDestination) {
  const Pixels before = RandomPixels(4, 4, 91);
  const ObjectHandle source = GraphOf(before);
  // Zeroing the run puts the rectangle's origin at 0, 0; only its far corner is set below.
  ImageFilterRun run{};
  run.isBlend = 1;
  run.kind = 0;
  run.source = source;
  // No graph made here is meant by this handle; it stands for a blend source that cannot be read.
  run.blendSource = 12345;
  run.destination = source;
  run.sourceRect[2] = 4;
  run.sourceRect[3] = 4;
  EXPECT_EQ(ImageBlend_Basic(&run, 0), -1);
  EXPECT_EQ(ImageBlend_RGBAMix(&run, 0, 1, 2, 3, 0), -1);
  // After both failures the run must hold no source pixels.
  EXPECT_EQ(run.sourceImage.pixels, nullptr);
  EXPECT_EQ(ReadPixels(source).data, before.data);
  // A blend source smaller than the rectangle cannot be read at it either.
  const ObjectHandle small = GraphOf(RandomPixels(2, 2, 93));
  // BlendRect still answers 0 here, unlike the direct calls above, so only the unchanged pixels
  // show that nothing was blended.
  EXPECT_EQ(BlendRect(source, small, source, 255, 4, 4, 0), 0);
  EXPECT_EQ(ReadPixels(source).data, before.data);
}

}  // namespace
}  // namespace graphics_test
