// What the texts share: the byte test, the faces chosen from the game's
// text code with their fallbacks, the icon files of the data folder, the
// typing step.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/messages/message_lookup.h"
#include "game/pictures/text/text_images.h"
#include "library/core/log/RzLog.h"
#include "tests/game/pictures/text/text_fixture.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using text_test::TextTest;

TEST(TextCharBytes, KindAtTable) {
  const std::int32_t saved = g_TextCharset;
  const struct {
    std::int32_t charset;
    std::string text;
    std::size_t index;
    std::int32_t kind;
  } cases[] = {
      {1, "\x82\xA0\x61", 0, kLeadByte},
      {1, "\x82\xA0\x61", 1, kTrailByte},
      {1, "\x82\xA0\x61", 2, kSingleByteChar},
      {1, "\x82\xA0\x61", 3, kSingleByteChar},  // past the end
      {1, "\x82", 0, kLeadByte},                // lead byte at the end
      {1, "\x82\x7F", 1, kSingleByteChar},      // 127 never trails
      {1, "\xA1\x82", 0, kSingleByteChar},      // half-width kana
      {1, "\xE0\x40", 1, kTrailByte},
      {1, std::string("\x82\0\xA0", 3), 2, kSingleByteChar},  // stops at the zero byte
      {2, "\xA1\xA1", 0, kLeadByte},
      {5, "\x82\xA0", 0, kSingleByteChar},
      {5, "\x82\xA0", 1, kSingleByteChar},
      // UTF-8 text codes cut whole characters: "あa" is E3 81 82 61, a
      // four-byte character F0 9F 98 80.
      {101, "\xE3\x81\x82\x61", 0, kLeadByte},
      {101, "\xE3\x81\x82\x61", 1, kTrailByte},
      {101, "\xE3\x81\x82\x61", 2, kTrailByte},
      {101, "\xE3\x81\x82\x61", 3, kSingleByteChar},
      {101, "\x82\xA0", 0, kSingleByteChar},      // no character starts with 0x82
      {101, "a\xE3", 1, kLeadByte},               // lead byte at the end
      {101, "\xE3\x81\x61", 2, kSingleByteChar},  // a character cut short
      {105, "\xF0\x9F\x98\x80\xC3\xA9", 3, kTrailByte},
      {105, "\xF0\x9F\x98\x80\xC3\xA9", 4, kLeadByte},
      {109, std::string("\xE3\0\x82", 3), 2, kSingleByteChar},  // stops at the zero byte
  };
  for (const auto& c : cases) {
    g_TextCharset = c.charset;
    EXPECT_EQ(CharByteKindAt(c.text, c.index), c.kind) << "charset " << c.charset << " index " << c.index;
  }
  g_TextCharset = saved;
}

TEST(TextTyping, StepAddsSpeedAndWaitsCountDown) {
  const std::int32_t savedStep = g_FrameStep;
  g_FrameStep = 2;
  TextBlock block;
  block.typingSpeed = 45.0;
  AdvanceTyping(block);
  EXPECT_DOUBLE_EQ(block.typingProgress, 3.0);
  EXPECT_DOUBLE_EQ(block.previousProgress, 0.0);
  block.waitFrames = 3;
  AdvanceTyping(block);
  EXPECT_DOUBLE_EQ(block.typingProgress, 3.0);
  EXPECT_EQ(block.waitFrames, 1);
  AdvanceTyping(block);
  EXPECT_EQ(block.waitFrames, -1);
  g_FrameStep = savedStep;
}

class TextFontSelectionTest : public TextTest {
 protected:
  TextFontSelectionTest() : savedLanguage_(g_Language) {}
  ~TextFontSelectionTest() override { g_Language = savedLanguage_; }
  static void Select(std::int32_t textCode, std::int32_t language) {
    g_Language = language;
    g_GameInfo.settingBytes[kGameSettingTextCode] = static_cast<std::int8_t>(textCode);
    for (std::size_t i = 3; i <= 6; ++i) g_GameInfo.texts[i].clear();
    RuZiv::Log_ClearMemoryText();
    g_TextResources.SelectFonts();
  }

 private:
  std::int32_t savedLanguage_;
};

// Each list is tried in order; a missing face gives way to the next, the
// last is kept all the same. The log names the face taken.
TEST_F(TextFontSelectionTest, FallbackFacesAndCharsets) {
  const struct {
    std::int32_t textCode;
    std::int32_t language;
    std::string face;
    std::int32_t charset;
    std::int32_t codePage;
  } cases[] = {
      {1, 0, "ＭＳ ゴシック", 1, 932},  // installed through its stand-in face
      {1, -1, "Meiryo UI", 1, 932},     // no catalogue language: the next face
      {2, 0, "Malgun Gothic", 2, 949},  // none installed: the last face
      {5, 0, "Arial", 0, 32765},
      {105, 0, "Arial", 7, 32765},  // the Western list with the UTF-8 charset
      {107, 0, "Arial", 7, 32764},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text code " + std::to_string(c.textCode));
    Select(c.textCode, c.language);
    const std::string face = c.language == 0 && c.textCode == 1 ? LookupMessage("ＭＳ ゴシック") : c.face;
    const bool installed = RuZiv::Font_IsFaceInstalled(face.c_str(), -1) != 0;
    if (c.textCode == 1 && c.language == 0) {
      ASSERT_TRUE(installed);
    }
    EXPECT_EQ(g_TextResources.fallbackFace, face);
    EXPECT_EQ(g_TextResources.textCodePage, c.codePage);
    EXPECT_EQ(g_TextResources.textCharset, c.charset);
    for (std::int32_t slot = 0; slot < kFaceSlotCount; ++slot) {
      EXPECT_EQ(g_TextResources.faceNames[slot], face);
      if (!installed || c.charset == 7) {
        EXPECT_EQ(g_TextResources.faceCharsets[slot], c.charset);
      }
    }
    EXPECT_NE(RuZiv::Log_GetMemoryText().find(u"Text fallback face"), std::u16string::npos);
  }
}

TEST_F(TextFontSelectionTest, FontSettingChoosesTypesAndScale) {
  const struct {
    std::int8_t setting;
    std::array<std::int32_t, 2> types;
    std::int32_t antiAlias;
    std::int32_t scale;
  } cases[] = {{0, {34, 35}, 1, 100}, {1, {0, 1}, 0, 100}, {2, {0, 1}, 0, 200}};
  for (const auto& c : cases) {
    g_GameInfo.settingBytes[kGameSettingFontSelection] = c.setting;
    Select(1, 0);
    EXPECT_EQ(g_TextResources.fontTypes, c.types);
    EXPECT_EQ(g_TextResources.antiAliasDefault, c.antiAlias);
    EXPECT_EQ(g_TextResources.textScalePercent, c.scale);
  }
}

// The icon files are found by the data folder's whole path; the current
// folder stays where it was, since loader threads open relative names
// against it meanwhile.
TEST(TextIconFiles, FoundWithoutChangingTheCurrentFolder) {
  test_support::CurrentFolderGuard guard;
  test_support::TempDir data;
  data.WriteFile("BasicData/icon005.png", "x");
  data.WriteFile("BasicData/icon1005.png", "x");
  data.WriteFile("BasicData/icon0005.png", "x");
  data.WriteFile("BasicData/other.png", "x");
  const std::filesystem::path before = std::filesystem::current_path();
  const auto pairs = FindIconFiles(data.path().string() + "/");
  EXPECT_EQ(std::filesystem::current_path(), before);
  const std::vector<std::pair<std::string, std::int32_t>> expected{{"BasicData/icon005.png", 5},
                                                                   {"BasicData/icon1005.png", 1005}};
  EXPECT_EQ(pairs, expected);
}

TEST(TextIconFiles, ListFileNamesTheIcons) {
  test_support::TempDir data;
  data.WriteFile("BasicData/EncodedIconList.xxxxx", "abcd0012.png\r\nxyzwQ.png\nicon0007.png");
  data.WriteFile("BasicData/icon005.png", "x");
  const auto pairs = FindIconFiles(data.path().string() + "/");
  const std::vector<std::pair<std::string, std::int32_t>> expected{
      {"BasicData/abcd0012.png", 12}, {"BasicData/xyzwQ.png", 0}, {"BasicData/icon0007.png", 7}};
  EXPECT_EQ(pairs, expected);
}

}  // namespace
