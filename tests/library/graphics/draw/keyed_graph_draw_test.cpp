// Keyed graphs on the software path: what a draw with transparency shows
// after the graph's pixels were written again, and for graphs made from a
// caller's X8R8G8B8 image. Each draw is made whole on the screen and again
// partly off it, since a whole draw may take shortcuts a clipped one cannot.
// The expected screen is worked out pixel by pixel from the graph's colours
// and the key, drawn as a plain copy.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "tests/library/graphics/draw/draw_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kKeyedWidth = 24;
constexpr int kKeyedHeight = 10;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kOther = 0x336699;

// The two places each graph is drawn: wholly on the screen, and with its
// left third off the screen's left edge.
constexpr int kPlaces[2][2] = {{10, 7}, {-8, 30}};

// A caller's 32-bit image, its fourth byte 0, whose columns left of the
// middle hold `left` and the others `right`.
void HalvesImage(TestImage* out, std::uint32_t left, std::uint32_t right) {
  ASSERT_EQ(BaseImage_CreateXRGB8(kKeyedWidth, kKeyedHeight, out->get()), 0);
  for (int y = 0; y < kKeyedHeight; ++y) {
    for (int x = 0; x < kKeyedWidth; ++x) {
      const std::uint32_t c = x < kKeyedWidth / 2 ? left : right;
      std::memcpy(out->image.pixels + y * out->image.pitch + x * 4, &c, 4);
    }
  }
}

// The key of graphs made with the default parameters.
constexpr std::uint32_t kMagenta = 0xFF00FF;

class KeyedGraphTest : public SoftDrawTest {
 protected:
  KeyedGraphTest() { Graphics_DrawState_SetBlend(kBlendNone, 255); }

  // Draws the graph with transparency at each place onto a fresh copy of
  // the screen and checks every pixel: inside the graph the colour
  // `colourAt` gives, or the screen as it was where that is the key.
  void ExpectDrawnEverywhereAs(ObjectHandle graph, std::uint32_t key,
                               const std::function<std::uint32_t(int, int)>& colourAt) {
    const std::vector<std::uint8_t> before = blit_test::Bytes(screen_);
    for (const auto& place : kPlaces) {
      SCOPED_TRACE(testing::Message() << "drawn at " << place[0] << ", " << place[1]);
      blit_test::SetBytes(screen_, before);
      ASSERT_EQ(Graphics_Graph_DrawAt(place[0], place[1], graph, 1), 0);
      for (int y = 0; y < screen_->height; ++y) {
        for (int x = 0; x < screen_->width; ++x) {
          std::uint32_t want = 0;
          std::memcpy(&want, &before[(static_cast<std::size_t>(y) * screen_->width + x) * 4], 4);
          const int gx = x - place[0];
          const int gy = y - place[1];
          if (gx >= 0 && gx < kKeyedWidth && gy >= 0 && gy < kKeyedHeight && colourAt(gx, gy) != key)
            want = colourAt(gx, gy);
          ASSERT_EQ(SoftPixel(screen_, x, y), want & 0xFFFFFF) << "pixel (" << x << ", " << y << ")";
        }
      }
    }
    blit_test::SetBytes(screen_, before);
  }
};

// ---- Writes after loading ----------------------------------------------

struct WriteCase {
  const char* name;
  // Makes the graph's every pixel red; 0 on success.
  std::function<int(ObjectHandle graph)> paintRed;
};

ObjectHandle RedGraph() {
  TestImage red;
  HalvesImage(&red, kRed, kRed);
  return Graphics_Graph_CreateFromBaseImage(red.get(), nullptr, 0, 0);
}

const WriteCase kWrites[] = {
    {"CopiedInto",
     [](ObjectHandle g) {
       return Graphics_Graph_CopyGraphRect(RedGraph(), 0, 0, 0, 0, kKeyedWidth, kKeyedHeight, 0, 0, g);
     }},
    {"CopiedIntoInTwoParts",
     [](ObjectHandle g) {
       const ObjectHandle red = RedGraph();
       return Graphics_Graph_CopyGraphRect(red, 0, 0, 0, 0, 5, kKeyedHeight, 0, 0, g) |
              Graphics_Graph_CopyGraphRect(red, 0, 0, 0, 0, kKeyedWidth - 5, kKeyedHeight, 5, 0, g);
     }},
    {"Cleared", [](ObjectHandle g) { return Graphics_Graph_Clear(g, 255, 0, 0, 255, 0); }},
    {"FilledInTwoParts",
     [](ObjectHandle g) {
       return Graphics_Graph_FillRect(g, 0, 0, 3, kKeyedHeight, 255, 0, 0, 255) |
              Graphics_Graph_FillRect(g, 3, 0, kKeyedWidth - 3, kKeyedHeight, 255, 0, 0, 255);
     }},
    {"DrawnOntoAsTheTarget",
     [](ObjectHandle g) {
       const ObjectHandle kept = Graphics_DrawTarget_Get();
       if (Graphics_DrawTarget_Set(g) != 0) return -1;
       const int drawn = Graphics_Prim_FillBox(0, 0, kKeyedWidth, kKeyedHeight, 0xFF000000u | kRed);
       return drawn | Graphics_DrawTarget_Set(kept);
     }},
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WrittenAfterLoading : public KeyedGraphTest, public ::testing::WithParamInterface<WriteCase> {};

// Half of the loaded graph is the key; once its pixels are all red, every
// draw shows them all, the whole draw as the clipped one.
TEST_P(WrittenAfterLoading, DrawsThePixelsItHoldsNow) {
  TestImage image;
  HalvesImage(&image, kMagenta, kOther);
  // A graph that can be a draw target, so that every write can reach it.
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, kKeyedWidth, kKeyedHeight, 0, 0, 0, 0, 0);
  ASSERT_GE(graph, 0);
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 0, 0, graph, 1, 0), 0);
  // As loaded, the key half is left out.
  ExpectDrawnEverywhereAs(graph, kMagenta,
                          [](int x, int) { return x < kKeyedWidth / 2 ? kMagenta : kOther; });

  ASSERT_EQ(GetParam().paintRed(graph), 0);
  ExpectDrawnEverywhereAs(graph, kMagenta, [](int, int) { return kRed; });
}

INSTANTIATE_TEST_SUITE_P(SoftwarePath, WrittenAfterLoading, ::testing::ValuesIn(kWrites),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Graphs from a caller's X8R8G8B8 image -------------------------------

// The image's fourth byte is 0, as callers leave it; the key is matched by
// colour all the same, the default one as black.
class FromCallersImage : public KeyedGraphTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  FromCallersImage() { EXPECT_EQ(Graphics_GetTransparentColor(&keptKey_[0], &keptKey_[1], &keptKey_[2]), 0); }
  ~FromCallersImage() override { Graphics_SetTransparentColor(keptKey_[0], keptKey_[1], keptKey_[2]); }

 private:
  int keptKey_[3] = {};
};

TEST_P(FromCallersImage, LeavesOutTheKeyColour) {
  const std::uint32_t key = GetParam();
  ASSERT_EQ(Graphics_SetTransparentColor(static_cast<int>(key >> 16), static_cast<int>(key >> 8 & 0xFF),
                                         static_cast<int>(key & 0xFF)),
            0);
  TestImage image;
  HalvesImage(&image, key, kOther);
  const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
  ASSERT_GE(graph, 0);
  ExpectDrawnEverywhereAs(graph, key, [key](int x, int) { return x < kKeyedWidth / 2 ? key : kOther; });
}

INSTANTIATE_TEST_SUITE_P(SoftwarePath, FromCallersImage, ::testing::Values(0x000000u, kMagenta),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return info.param == 0 ? std::string("Black") : std::string("Magenta");
                         });

}  // namespace
}  // namespace graphics_test
