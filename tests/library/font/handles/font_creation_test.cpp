// Making fonts from faces: the parameter rules, the limit of 40 fonts, the
// GDI font's metrics and kerning pairs, and asynchronous creation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/font/RzFont.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "tests/library/font/font_fixture.h"

namespace {

using namespace RuZiv;
using font_test::FontTest;

struct Info {
  std::u16string face;
  int size = 0;
  int thickness = 0;
  FontType type = 0;
  int charset = 0;
  int edgeSize = 0;
  int italic = 0;
};

Info InfoOf(int handle) {
  char16_t face[kFontFaceUnits] = {};
  Info info;
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. If the call
  // fails, the caller gets whatever was filled in so far.
  EXPECT_EQ(Font_GetHandleInfo(face, &info.size, &info.thickness, handle, &info.type, &info.charset,
                               &info.edgeSize, &info.italic),
            0);
  info.face = face;
  return info;
}

// The weight the GDI font was made with.
int GdiWeight(int handle) {
  // GetObjectW copies out the description the font was created from, so the weight is the one
  // asked for.
  gdi::LOGFONTW font{};
  gdi::GetObjectW(Font_GetHandleRecord(handle)->windows.gdiFont, sizeof(font), &font);
  return font.lfWeight;
}

class FontCreationTest : public FontTest {};

TEST_F(FontCreationTest, MinusOneGivesSize16Thickness6AndThePlainType) {
  Start();
  // Each -1 asks for a default. The face is named, so only the numbers are under test.
  const int handle = CreateFontToHandle("IPAGothic", -1, -1, -1, -1, -1, 0, -1);
  ASSERT_GE(handle, 0);
  const Info info = InfoOf(handle);
  EXPECT_EQ(info.size, 16);
  EXPECT_EQ(info.thickness, 6);
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.edgeSize, 0);
  // The GDI weight is a hundred times the thickness: 6 gives 600.
  EXPECT_EQ(GdiWeight(handle), 600);
  EXPECT_EQ(info.face, u"IPAGothic");
  EXPECT_EQ(Font_GetHandleSize(handle), 16);
}

TEST_F(FontCreationTest, TheEdgeSizeFollowsTheTypesEdgeBit) {
  Start();
  struct Case {
    FontType type;
    int edgeSize;
    int expected;
  };
  // Bit 1 of the type decides. With it, -1 becomes an edge of 1 and 4 stays 4; without it, the
  // sizes 5 and 3 both become 0, also for the anti-aliased type 2.
  const Case cases[] = {{1, -1, 1}, {0, 5, 0}, {3, 4, 4}, {2, 3, 0}};
  for (const Case& c : cases) {
    const int handle = CreateFontToHandle(nullptr, 12, 4, c.type, -1, c.edgeSize, 0, -1);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(InfoOf(handle).edgeSize, c.expected) << c.type << " " << c.edgeSize;
    Font_DeleteHandle(handle);
  }
}

TEST_F(FontCreationTest, The41stFontCannotBeMade) {
  Start();
  std::vector<int> handles;
  // The default font is the first of the 40.
  for (int i = 1; i < kFontMaxHandles; ++i) {
    // The loop makes 39 fonts, which with the default font fills the table. The sizes run through
    // 10 to 14.
    const int handle = CreateFontToHandle("DejaVu Sans", 10 + i % 5, 4, 0, 5, 0, 0, -1);
    ASSERT_GE(handle, 0) << "font " << i + 1;
    handles.push_back(handle);
  }
  EXPECT_EQ(CreateFontToHandle("DejaVu Sans", 12, 4, 0, 5, 0, 0, -1), -1);
  // The limit counts living fonts, so deleting one makes room for the next.
  Font_DeleteHandle(handles.back());
  EXPECT_GE(CreateFontToHandle("DejaVu Sans", 12, 4, 0, 5, 0, 0, -1), 0);
}

TEST_F(FontCreationTest, AnEightBitScreenLosesTheAntiAliasBit) {
  Graphics_Screen_SetMode(640, 480, 8, 60);
  Start();
  // Only the anti-alias bit 2 goes: type 2 becomes 0, while type 3 keeps its edge bit and becomes
  // 1.
  EXPECT_EQ(InfoOf(CreateFontToHandle(nullptr, 16, 4, 2, -1, 1, 0, -1)).type, 0);
  EXPECT_EQ(InfoOf(CreateFontToHandle(nullptr, 16, 4, 3, -1, 1, 0, -1)).type, 1);
  // The type is settled when a font is made, so the return to 32 bits is tested with a new font.
  Graphics_Screen_SetMode(640, 480, 32, 60);
  EXPECT_EQ(InfoOf(CreateFontToHandle(nullptr, 16, 4, 3, -1, 1, 0, -1)).type, 3);
}

TEST_F(FontCreationTest, AnEmptyFaceAsksGdiForTheJapaneseGothicFace) {
  Start();
  const int handle = CreateFontToHandle(nullptr, 16, 4, 0, 1, 0, 0, -1);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(InfoOf(handle).face, u"ＭＳ ゴシック");
  // The record keeps the name twice, in wide and in narrow characters, and both must hold the face
  // that was chosen.
  EXPECT_EQ(std::string(Font_GetHandleRecord(handle)->faceName), "ＭＳ ゴシック");
}

TEST_F(FontCreationTest, TheAutomaticCharsetIsDroppedForAFaceWithoutIt) {
  Start();
  // This is the charset that an automatic -1 takes. A face without Japanese then falls back to 0.
  CharCode_SetCharSetId(1);  // Japanese
  EXPECT_EQ(InfoOf(CreateFontToHandle("IPAGothic", 16, 4, 0, -1, 0, 0, -1)).charset, 1);
  EXPECT_EQ(InfoOf(CreateFontToHandle("DejaVu Sans", 16, 4, 0, -1, 0, 0, -1)).charset, 0);
  // An explicit charset is kept.
  EXPECT_EQ(InfoOf(CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1)).charset, 5);
}

int Occurrences(const std::u16string& text, const std::u16string& part) {
  int count = 0;
  // The search goes on one unit after each hit, so overlapping occurrences count too.
  for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Kana and kanji of a font whose face lacks them come from another face or
// as boxes: the first such font says which face was asked for and which was
// found; fonts with them, and fonts asked for another script, say nothing.
TEST_F(FontCreationTest, TheFirstFontFoundWithoutJapaneseCharactersIsLogged) {
  Start();
  CharCode_SetCharSetId(1);  // Japanese
  Log_ClearMemoryText();
  ASSERT_GE(CreateFontToHandle("IPAGothic", 16, 4, 0, -1, 0, 0, -1), 0);
  ASSERT_GE(CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1), 0);  // Latin asked for
  EXPECT_EQ(Occurrences(Log_GetMemoryText(), u"日本語の文字がありません"), 0);
  ASSERT_GE(CreateFontToHandle("DejaVu Sans", 16, 4, 0, -1, 0, 0, -1), 0);
  // A second font without Japanese characters, in another size, must not add a second message.
  ASSERT_GE(CreateFontToHandle("DejaVu Sans", 24, 4, 0, -1, 0, 0, -1), 0);
  const std::u16string log = Log_GetMemoryText();
  EXPECT_EQ(Occurrences(log, u"日本語の文字がありません"), 1);
  // The first name in the message is the face asked for and the second the one found; here they
  // are the same.
  EXPECT_EQ(
      Occurrences(log, u"フォント「DejaVu Sans」として見つかった「DejaVu Sans」には日本語の文字がありません"),
      1);
}

// What GDI reports for a font of that face and height, asked directly.
gdi::TEXTMETRICW GdiMetrics(const char16_t* face, int height, int weight) {
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HFONT font = gdi::CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, gdi::DEFAULT_CHARSET, 0, 0,
                                     gdi::NONANTIALIASED_QUALITY, gdi::FIXED_PITCH, face);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, font);
  gdi::TEXTMETRICW metrics{};
  gdi::GetTextMetricsW(dc, &metrics);
  // The old font goes back into the context first, because a GDI object must not be deleted while
  // it is selected.
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(font);
  gdi::DeleteDC(dc);
  return metrics;
}

TEST_F(FontCreationTest, TheGdiFontIsMadeTallerByItsLeading) {
  Start();
  for (const char16_t* face : {u"IPAGothic", u"DejaVu Sans"}) {
    const gdi::TEXTMETRICW first = GdiMetrics(face, 16, 600);
    const int leading = first.tmInternalLeading + first.tmExternalLeading;
    // Without any leading the taller height would equal the first one, and the checks below would
    // show nothing.
    ASSERT_GT(leading, 0);
    // The height grows until the part without leading is about 16. With a leading of 3 in a height
    // of 16 this is 16 / (1 - 0.1875) = 19.69, cut to 19.
    const int taller =
        static_cast<int>(static_cast<float>(16.0 / (1.0 - static_cast<double>(leading) / first.tmHeight)));
    const gdi::TEXTMETRICW second = GdiMetrics(face, taller, 600);

    // Thickness 6 matches the weight of 600 that the direct measurements use; the two have to
    // change together.
    const int handle = Font_CreateHandleFromFace(&g_FontCreateSettings, face, 16, 6, 0, 0, 0, 0, -1, 0);
    ASSERT_GE(handle, 0);
    const FontHandleData& font = *Font_GetHandleRecord(handle);
    EXPECT_EQ(font.metrics.leadingAllowance, second.tmHeight - first.tmHeight);
    // Ascent and height are each one more than GDI reports, and the height is then made even: a
    // tmHeight of 19 gives 20, one of 20 gives 22.
    EXPECT_EQ(font.metrics.ascent, second.tmAscent + 1);
    // The cache raises the height to an even number.
    EXPECT_EQ(font.metrics.height, (second.tmHeight + 1 + 1) / 2 * 2);
    gdi::LOGFONTW logFont{};
    gdi::GetObjectW(font.windows.gdiFont, sizeof(logFont), &logFont);
    EXPECT_EQ(logFont.lfHeight, taller);
  }
}

TEST_F(FontCreationTest, KerningPairsAreSortedAndDividedByTheSupersamplingScale) {
  Start();
  // Type 34 draws through a font eight times larger.
  const int handle =
      Font_CreateHandleFromFace(&g_FontCreateSettings, u"DejaVu Sans", 16, 4, 34, 5, 0, 0, -1, 0);
  ASSERT_GE(handle, 0);
  const FontHandleData& font = *Font_GetHandleRecord(handle);
  gdi::LOGFONTW logFont{};
  gdi::GetObjectW(font.windows.gdiFont, sizeof(logFont), &logFont);
  // Eight times 16 is 128; the addition for leading can only raise it.
  EXPECT_GE(logFont.lfHeight, 128);

  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, font.windows.gdiFont);
  // The first call, without a buffer, returns the number of pairs; the second fills the vector of
  // that size.
  std::vector<gdi::KERNINGPAIR> pairs(gdi::GetKerningPairsW(dc, 0, nullptr));
  gdi::GetKerningPairsW(dc, static_cast<gdi::DWORD>(pairs.size()), pairs.data());
  gdi::SelectObject(dc, previous);
  gdi::DeleteDC(dc);

  ASSERT_EQ(font.metrics.kerningPairCount, pairs.size());
  ASSERT_FALSE(pairs.empty());
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    // Joins both characters into one number, so that pairs sort by the first and then by the
    // second: 'A', 'V' gives 65 * 65536 + 86 = 4259926.
    const auto key = [&](std::size_t n) {
      return font.kerningTable[n].first * 65536u + font.kerningTable[n].second;
    };
    ASSERT_LE(key(i - 1), key(i));
  }
  for (const gdi::KERNINGPAIR& pair : pairs) {
    bool found = false;
    // GDI promises no order for its pairs, so each one is searched for in the sorted table instead
    // of compared by index.
    for (std::uint32_t n = 0; n < font.metrics.kerningPairCount && !found; ++n) {
      const FontKerningPair& stored = font.kerningTable[n];
      if (stored.first == pair.wFirst && stored.second == pair.wSecond) {
        // Two is added before the division, which cuts toward zero: 14 gives 16 / 8 = 2, 13 gives
        // 15 / 8 = 1, and -20 gives -18 / 8 = -2.
        EXPECT_EQ(stored.amount, (pair.iKernAmount + 2) / 8);
        found = true;
      }
    }
    EXPECT_TRUE(found) << pair.wFirst << " " << pair.wSecond;
  }
}

TEST_F(FontCreationTest, AsynchronousCreationMakesTheSameFontAsSynchronous) {
  StartLoader(4);
  Start();
  const int sync = CreateFontToHandle("DejaVu Sans", 21, 5, 34, 5, 0, 1, -1);
  // The switch is on for this one creation only, so that the two fonts differ in nothing but the
  // way they were made.
  Library_SetAsyncLoading(1);
  const int async = CreateFontToHandle("DejaVu Sans", 21, 5, 34, 5, 0, 1, -1);
  Library_SetAsyncLoading(0);
  ASSERT_GE(sync, 0);
  ASSERT_GE(async, 0);
  // The lookup waits for the job.
  const FontHandleData* a = Font_GetHandleRecord(async);
  const FontHandleData* s = Font_GetHandleRecord(sync);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(a->header.asyncCount, 0);
  EXPECT_EQ(a->header.asyncResult, 0);
  // The metrics are compared as raw bytes, so a new field in the block is covered without a change
  // here.
  EXPECT_EQ(std::memcmp(&a->metrics, &s->metrics, sizeof(FontMetricsBlock)), 0);
  EXPECT_EQ(std::u16string(a->wideFaceName), std::u16string(s->wideFaceName));
  EXPECT_EQ(std::string(a->faceName), std::string(s->faceName));
  EXPECT_EQ(a->type, s->type);
  EXPECT_EQ(a->textCodePage, s->textCodePage);
  // With no pairs the comparison of the tables would look at zero bytes and pass for nothing.
  ASSERT_GT(a->metrics.kerningPairCount, 0u);
  EXPECT_EQ(
      std::memcmp(a->kerningTable, s->kerningTable, a->metrics.kerningPairCount * sizeof(FontKerningPair)),
      0);
}

TEST_F(FontCreationTest, AFailedAsynchronousCreationLeavesNoHandle) {
  // Without CreateFontW no GDI font can be made.
  win32::SetModuleExport("gdi32.dll", "CreateFontW", nullptr);
  Rebind();
  StartLoader(4);
  Start();
  Library_SetAsyncLoading(1);
  const int handle = CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1);
  Library_SetAsyncLoading(0);
  // The call still gives a handle, because the failure comes later, in the loader's job.
  ASSERT_GE(handle, 0);
  EXPECT_EQ(Font_IsValidHandle(handle), 0);
  // The failed font's handle may be removed some time after it stops being valid, so the test
  // serves the loader until the lookup finds nothing.
  ServeUntil([&] { return Handle_Lookup(handle) == nullptr; });
}

}  // namespace
