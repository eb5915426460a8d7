// Golden pictures of the software path: Japanese and ASCII text drawn
// horizontally, vertically, rotated, edged and scaled, each screen
// checked against the hash of the picture kept beside this file
// (golden/<name>.png) for review. A change of the drawing that is meant
// shows as a hash mismatch: run the test with FONT_GOLDEN_DIR set to a
// folder to get the new pictures, look at them, and take them and their
// hashes over.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/font/RzFont_Internal.h"
#include "tests/library/font/draw/software_fixture.h"

namespace {

using namespace RuZiv;
using font_test::kScreenHeight;
using font_test::kScreenWidth;

// FNV-1a over the pixels' red, green and blue bytes, row by row.
std::uint64_t PictureHash(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (std::uint32_t p : pixels)
    for (int shift : {16, 8, 0}) {
      hash ^= (p >> shift) & 0xFF;
      hash *= 0x100000001B3ULL;
    }
  return hash;
}

void WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (std::uint32_t p : pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr), 0) << path;
}

struct Golden {
  const char* name;
  FontType type;
  int edgeSize;
  std::uint64_t hash;
  // Draws with the font.
  int (*draw)(int handle);
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0xFFE040;
constexpr std::uint32_t kRed = 0xC00000;

const Golden kGoldens[] = {
    {"horizontal", 0, -1, 0xEB4FFE9696B7979BULL,
     [](int h) { return Font_DrawString(4, 8, "日本語のテキスト ASCII\nfont 2 行目 gjpqy", kWhite, h, 0, 0); }},
    {"vertical", 0, -1, 0xFE91D73ABD6B2BB6ULL,
     [](int h) { return Font_DrawString(150, 4, "縦書きの文\nABC 漢字", kWhite, h, 0, 1); }},
    {"rotated", 2, -1, 0xD8CDAC9CA0FAB361ULL,
     [](int h) {
       return Font_DrawStringRotated(96, 56, 1.0, 1.0, 60, 8, 0.4, kWhite, h, 0, 0, "回転 Rotated");
     }},
    {"edged", 1, 2, 0x1883EB44054F9B4EULL,
     [](int h) { return Font_DrawString(6, 40, "縁取り Edged 文字", kYellow, h, kRed, 0); }},
    {"edged antialiased", 3, 2, 0xDF5C1BFBBD837154ULL,
     [](int h) { return Font_DrawString(6, 40, "縁取り Edged 文字", kYellow, h, kRed, 0); }},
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
  const std::uint64_t hash = PictureHash(pixels);
  if (const char* folder = std::getenv("FONT_GOLDEN_DIR"); folder != nullptr) {
    std::string name = golden.name;
    for (char& c : name)
      if (c == ' ') c = '_';
    WritePng(std::string(folder) + "/" + name + ".png", pixels);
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
