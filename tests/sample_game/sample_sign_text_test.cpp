// The notice board's message of the sample game as the text renderer draws
// it with the game's own text colours, icon and face image from the
// checked-in sample game. TEXT_RENDER_PNG=folder keeps the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/data/database/database.h"
#include "game/data/text/text_escapes.h"
#include "game/pictures/text/text_images.h"
#include "tests/game/pictures/text/text_fixture.h"
#include "tests/support/png_pixels.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_sign.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 160;

// Swaps the sample game's data folder and system database into the globals for one test, then puts
// the earlier values back so later tests in the process see what they had.
class SampleSignTextTest : public text_test::TextTest {
 protected:
  // Both globals are copied in the initializer list, before the body overwrites them.
  SampleSignTextTest() : TextTest(kWidth, kHeight), savedRoot_(g_DataRoot), savedSystem_(g_SystemDatabase) {
    g_DataRoot = std::string(SAMPLE_GAME_DIR) + "/Data/";
    g_SystemDatabase = sample_game::SampleSystemDatabase();
  }
  ~SampleSignTextTest() override {
    g_DataRoot = savedRoot_;
    g_SystemDatabase = savedSystem_;
  }

  // Matches the whole 32-bit value, so pixels blended with the background do not count.
  static int CountColour(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
  }

 private:
  std::string savedRoot_;
  Database savedSystem_;
};

TEST_F(SampleSignTextTest, BoardMessageShowsColoursIconFaceRubyAndSizes) {
  g_TextResources.LoadIconImages();
  // Asserted, since the lines below index element 1.
  ASSERT_GT(g_TextResources.iconHandles.size(), 1U);
  ASSERT_GT(g_TextResources.iconHandles[1], 0);
  EXPECT_EQ(g_TextResources.iconWidths[1], 24);

  TextBlock block(8, 16);
  block.requestedText = ExpandTextEscapes(sample_game::SignText(), 1, -1, 1);
  // This pass lays out the message, and the line heights are read after it. The pass with true
  // comes before the pixels are fetched.
  RenderText(block, false, 1.0, 1.0, 0.0);
  ASSERT_EQ(block.lineHeights.size(), 4U);
  EXPECT_EQ(block.lineHeights[2], 48) << "the face image makes its line as tall as itself";
  // Far more than the message's length, so typing holds back none of the text; the readPos check
  // at the end confirms it was read through.
  block.typingProgress = 1000000.0;
  RenderText(block, true, 1.0, 1.0, 0.0);
  const std::vector<std::uint32_t> pixels = Pixels();
  if (const char* folder = std::getenv("TEXT_RENDER_PNG"))
    test_support::WritePngPixels(std::string(folder) + "/sample_sign.png", kWidth, kHeight, pixels);

  EXPECT_GT(CountColour(pixels, 0xFFE060), 50) << "colour 3 heading";
  EXPECT_GT(CountColour(pixels, 0x80FF80), 50) << "colour 4 last line";
  EXPECT_GT(CountColour(pixels, 0xFFC83C), 10) << "the icon's flame";
  EXPECT_GT(CountColour(pixels, 0x3C5AA0), 100) << "the face's robe";
  EXPECT_EQ(block.readPos, static_cast<std::int32_t>(block.text.size()));
}

}  // namespace
