// The test-play overlay drawn for real on the software path: a fixed
// scenario (pictures, cached picture files, loaded sounds, a chain of five
// running events) over a backdrop of colour bands, compared pixel for pixel
// with golden/test_play_overlay.png, and a few pixels checked against the
// blend rule worked out by hand.
//
// After a change meant to alter the overlay, run this test once with
// SHELL_WRITE_GOLDEN=1 to write the picture anew, and look at it before
// committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/info/test_play_overlay.h"
#include "game/data/commands/event_command.h"
#include "game/data/database/database.h"
#include "game/interpreter/event_interpreter.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/formats/RzColorFormat.h"
#include "tests/game/app/screen_size.h"
#include "tests/library/graphics/screen/screen_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

using app_test::kScreenHeight;
using app_test::kScreenWidth;
const std::string kGolden = std::string(SHELL_GOLDEN_DIR) + "/test_play_overlay.png";

// The backdrop's vertical bands, 0x00RRGGBB, each 160 pixels wide.
constexpr std::uint32_t kBands[] = {0xC04020, 0x20A060, 0x4060E0, 0xF0F0F0};

std::uint8_t Channel(std::uint32_t colour, int shift) { return static_cast<std::uint8_t>(colour >> shift); }

// A 32-bit alpha blend toward `source` by p / 256, rounded down, channel by
// channel.
std::uint32_t AlphaBlend(std::uint32_t destination, std::uint32_t source, int p) {
  std::uint32_t result = 0;
  for (int shift : {16, 8, 0}) {
    const int d = Channel(destination, shift);
    const int c = Channel(source, shift);
    result |= static_cast<std::uint32_t>((d * (256 - p) + c * p) >> 8) << shift;
  }
  return result;
}

// Map event 12 at line 8 has called common event 30, which called 31, 40
// and 41 in turn; the innermost runs line 15.
void RunFiveEventChain(EventInterpreter& main, const CommandList& list) {
  main.list = &list;
  main.mapEvent = 12;
  main.line = 8;
  EventInterpreter* caller = &main;
  const std::int32_t commonEvents[] = {30, 31, 40, 41};
  const std::int32_t lines[] = {3, 6, 2, 15};
  for (int i = 0; i < 4; ++i) {
    EventInterpreter& child = caller->children.emplace_back();
    child.caller = caller;
    child.commonEvent = commonEvents[i];
    child.line = lines[i];
    caller = &child;
  }
}

class TestPlayOverlayGoldenTest : public graphics_test::ScreenTest {
 protected:
  TestPlayOverlayGoldenTest() {
    RuZiv::g_WindowState.active = 1;
    g_Language = 0;
    g_ScreenWidth = kScreenWidth;
    g_ScreenHeight = kScreenHeight;
    // The face the project installs, so the picture does not depend on
    // the machine's choice of a sans-serif face.
    RuZiv::Font_SetDefaultFaceWide(u"IPAGothic", -1);
    FillScenario();
  }
  ~TestPlayOverlayGoldenTest() override {
    RuZiv::g_DefaultFontParams = saved_.fontParams;
    g_Language = saved_.language;
    g_ScreenWidth = saved_.screenWidth;
    g_ScreenHeight = saved_.screenHeight;
    g_PictureList = PictureList{};
    g_PictureImageCache = PictureImageCache{};
    g_SoundManager = SoundManager{};
    g_SystemDatabase = saved_.systemDatabase;
    g_MainInterpreter.list = saved_.list;
    g_MainInterpreter.mapEvent = saved_.mapEvent;
    g_MainInterpreter.line = saved_.line;
    g_MainInterpreter.children = saved_.children;
  }

  void FillScenario() {
    for (std::int32_t number : {1, 2, 3, 5, 8, 10, 20, 50, 100, 101, 102, 150, 200, 1000}) {
      PictureRecord record;
      record.number = number;
      g_PictureList.records.push_back(record);
    }
    g_PictureImageCache.AddEntry("Picture/title.png", 1, 1, 0, {});
    g_PictureImageCache.AddEntry("Picture/face_01.png", 4, 2, 0, {});
    g_PictureImageCache.AddEntry("Picture/window.png", 3, 3, 0, {});
    g_SystemDatabase.types.resize(3);
    g_SystemDatabase.DbSetDataCount(1, 4);
    g_SystemDatabase.DbSetDataCount(2, 2);
    ASSERT_TRUE(g_SystemDatabase.DbSetString(1, 3, 0, "BGM/field.ogg"));
    ASSERT_TRUE(g_SystemDatabase.DbSetString(2, 1, 0, "BGS/rain.ogg"));
    g_SoundManager.EntrySounds[0] = {{3, 0x1234}};
    g_SoundManager.EntrySounds[1] = {{1, 0x2345}};
    RunFiveEventChain(g_MainInterpreter, list_);
  }

  // The frame under the overlay: four colour bands.
  static void DrawBackdrop() {
    for (int band = 0; band < 4; ++band) {
      const std::uint32_t c = kBands[band];
      RuZiv::Graphics_Prim_FillBox(
          band * 160, 0, band * 160 + 160, kScreenHeight,
          RuZiv::ColorFormat_ScreenColor(Channel(c, 16), Channel(c, 8), Channel(c, 0)));
    }
  }

  static std::vector<std::uint32_t> ScreenPixels() {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) pixels.push_back(ScreenPixel(x, y));
    return pixels;
  }

  // The colours found inside a rectangle (right and bottom exclusive).
  static std::vector<std::uint32_t> ColoursIn(int left, int top, int right, int bottom) {
    std::vector<std::uint32_t> colours;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const std::uint32_t c = ScreenPixel(x, y);
        bool known = false;
        for (std::uint32_t k : colours) known = known || k == c;
        if (!known) colours.push_back(c);
      }
    return colours;
  }

  CommandList list_;

 private:
  struct Saved {
    RuZiv::DefaultFontParams fontParams = RuZiv::g_DefaultFontParams;
    std::int32_t language = g_Language;
    std::int32_t screenWidth = g_ScreenWidth;
    std::int32_t screenHeight = g_ScreenHeight;
    Database systemDatabase = g_SystemDatabase;
    const CommandList* list = g_MainInterpreter.list;
    std::int32_t mapEvent = g_MainInterpreter.mapEvent;
    std::int32_t line = g_MainInterpreter.line;
    std::vector<EventInterpreter> children = g_MainInterpreter.children;
  } saved_;
};

TEST_F(TestPlayOverlayGoldenTest, MatchesThePictureKeptForReview) {
  DrawBackdrop();
  DrawTestPlayOverlay();
  if (std::getenv("SHELL_WRITE_GOLDEN") != nullptr) {
    const std::u16string path(kGolden.begin(), kGolden.end());
    ASSERT_EQ(RuZiv::Graphics_Screen_SaveRect(0, 0, kScreenWidth, kScreenHeight, path.c_str(),
                                              RuZiv::kScreenSavePng, 0, 0, 9),
              0);
  }
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> golden;
  ASSERT_TRUE(test_support::ReadPngPixels(kGolden, &width, &height, &golden)) << kGolden;
  ASSERT_EQ(width, kScreenWidth);
  ASSERT_EQ(height, kScreenHeight);
  const std::vector<std::uint32_t> drawn = ScreenPixels();
  int differing = 0;
  int first = -1;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != golden[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  EXPECT_EQ(differing, 0) << "first at (" << first % kScreenWidth << ", " << first / kScreenWidth << ")";
}

TEST_F(TestPlayOverlayGoldenTest, TheShadesDarkenTheFrameByTheBlendRule) {
  DrawBackdrop();
  DrawTestPlayOverlay();
  // Spots no text reaches: the upper shade alone (alpha 180), and the
  // lower part where the second shade (alpha 120) lies over the first.
  for (int band = 0; band < 4; ++band) {
    SCOPED_TRACE(band);
    const int x = band * 160 + 150;
    const std::uint32_t upper = AlphaBlend(kBands[band], 0, 180);
    EXPECT_EQ(ScreenPixel(x, 250), upper);
    EXPECT_EQ(ScreenPixel(x, 299), upper);
    EXPECT_EQ(ScreenPixel(x, 300), AlphaBlend(upper, 0, 120));
    EXPECT_EQ(ScreenPixel(x, 479), AlphaBlend(upper, 0, 120));
  }
  // By hand for the first band: red 0xC0 = 192 -> 192 x 76 / 256 = 57 ->
  // 57 x 136 / 256 = 30.
  EXPECT_EQ(ScreenPixel(150, 250) >> 16, 57u);
  EXPECT_EQ(ScreenPixel(150, 400) >> 16, 30u);
}

TEST_F(TestPlayOverlayGoldenTest, HeadingsAndItemsAreDrawnInTheirOwnColours) {
  DrawBackdrop();
  DrawTestPlayOverlay();
  const std::uint32_t shaded = AlphaBlend(kBands[0], 0, 180);
  // "[実行中並列コモン]" at (0, 22): heading pink on the shade, nothing else.
  const std::vector<std::uint32_t> heading = ColoursIn(0, 22, 100, 34);
  EXPECT_EQ(heading.size(), 2u);
  EXPECT_NE(std::find(heading.begin(), heading.end(), 0xFF7878u), heading.end());
  EXPECT_NE(std::find(heading.begin(), heading.end(), shaded), heading.end());
  // The first picture number "1," at (0, 322): white on both shades.
  const std::vector<std::uint32_t> number = ColoursIn(0, 322, 16, 334);
  EXPECT_EQ(number.size(), 2u);
  EXPECT_NE(std::find(number.begin(), number.end(), 0xFFFFFFu), number.end());
  EXPECT_NE(std::find(number.begin(), number.end(), AlphaBlend(shaded, 0, 120)), number.end());
}

}  // namespace
