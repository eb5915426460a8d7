// Golden pictures of the software path: Japanese and ASCII text drawn
// horizontally, vertically, rotated, edged and scaled, each screen
// checked against the hash of the picture kept beside this file
// (golden/<name>.png) for review. A change of the drawing that is meant
// shows as a hash mismatch: run the test with FONT_GOLDEN_DIR set to a
// folder to get the new pictures, look at them, and take them and their
// hashes over.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/font/RzFont_Internal.h"
#include "tests/library/font/draw/software_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

using namespace RuZiv;
using font_test::kScreenHeight;
using font_test::kScreenWidth;

struct Golden {
  const char* name;
  FontType type;
  int edgeSize;
  std::uint64_t hash;
  // Draws with the font.
  int (*draw)(int handle);
};

using font_test::kWhite;
constexpr std::uint32_t kYellow = 0xFFE040;
constexpr std::uint32_t kDarkRed = 0xC00000;

const Golden kGoldens[] = {
    {"horizontal", 0, -1, 0xEB4FFE9696B7979BULL,
     [](int h) {
       return Font_DrawString(4, 8, "日本語のテキスト ASCII\nfont 2 行目 gjpqy", kWhite, h, 0, 0);
     }},
    {"vertical", 0, -1, 0xFE91D73ABD6B2BB6ULL,
     [](int h) { return Font_DrawString(150, 4, "縦書きの文\nABC 漢字", kWhite, h, 0, 1); }},
    {"rotated", 2, -1, 0xD8CDAC9CA0FAB361ULL,
     [](int h) {
       return Font_DrawStringRotated(96, 56, 1.0, 1.0, 60, 8, 0.4, kWhite, h, 0, 0, "回転 Rotated");
     }},
    {"edged", 1, 2, 0x1883EB44054F9B4EULL,
     [](int h) { return Font_DrawString(6, 40, "縁取り Edged 文字", kYellow, h, kDarkRed, 0); }},
    {"edged antialiased", 3, 2, 0xDF5C1BFBBD837154ULL,
     [](int h) { return Font_DrawString(6, 40, "縁取り Edged 文字", kYellow, h, kDarkRed, 0); }},
    {"scaled", 2, -1, 0x1D9B616DF95860A9ULL,
     [](int h) { return Font_DrawStringScaled(4.0f, 10.0f, 1.5, 2.0, "拡大 Scale", kWhite, h, 0, 0); }},
};

class GoldenTextTest : public font_test::SoftwareTextTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenTextTest, MatchesThePictureKeptForReview) {
  const Golden& golden = GetParam();
  const int handle = MakeFont(golden.type, 16, golden.edgeSize);
  ASSERT_EQ(Font_SetHandleCodePage(932, handle), 0);
  ASSERT_EQ(golden.draw(handle), 0);
  const std::vector<std::uint32_t> pixels = Pixels();
  EXPECT_GT(CountNonZero(pixels), 200);
  const std::uint64_t hash = test_support::PixelHash(pixels);
  if (const char* folder = std::getenv("FONT_GOLDEN_DIR"); folder != nullptr) {
    std::string name = golden.name;
    for (char& c : name)
      if (c == ' ') c = '_';
    EXPECT_TRUE(test_support::WritePngPixels(std::string(folder) + "/" + name + ".png", kScreenWidth, kScreenHeight,
                                             pixels));
    std::printf("%s 0x%016llXULL\n", golden.name, static_cast<unsigned long long>(hash));
  }
  EXPECT_EQ(hash, golden.hash) << std::hex << "0x" << hash;
}

std::string GoldenName(const ::testing::TestParamInfo<Golden>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != 0; ++c) name += *c == ' ' ? '_' : *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GoldenTextTest, ::testing::ValuesIn(kGoldens), GoldenName);

}  // namespace
