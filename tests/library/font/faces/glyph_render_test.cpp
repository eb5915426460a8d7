// The Windows part's glyphs: the leading re-creation and sorted kerning
// pairs of the GDI font, the glyph outline formats by type, glyph indices
// for characters beyond U+FFFF and with variation selectors, the TextOut
// fallback, and the UTF-16 reader.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "library/font/RzFont.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/font/font_fixture.h"
#include "tests/library/font/glyph_fixture.h"

namespace {

using namespace RuZiv;
using font_test::FontTest;
using font_test::OutlineFailure;
using font_test::RecordingDevice;

// ---- Recording stand-ins of the GDI calls ----

std::vector<int> g_createdHeights;
std::vector<std::pair<gdi::UINT, gdi::UINT>> g_outlineRequests;  // character, format

// Notes only the height and passes everything on, so the layer still receives a real font that it
// can select and measure.
gdi::HFONT RecordingCreateFont(int height, int width, int escapement, int orientation, int weight,
                               gdi::DWORD italic, gdi::DWORD underline, gdi::DWORD strikeOut,
                               gdi::DWORD charset, gdi::DWORD outPrecision, gdi::DWORD clipPrecision,
                               gdi::DWORD quality, gdi::DWORD pitchAndFamily, const gdi::WCHAR* face) {
  g_createdHeights.push_back(height);
  return gdi::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                          charset, outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

// Every font is as high as asked, with 3 pixels of leading.
gdi::BOOL LeadingThree(gdi::HDC dc, gdi::TEXTMETRICW* metrics) {
  // The real call fills the other fields first, then three are overwritten. The height follows the
  // last font created, and the leading stays 3 even for the re-created font, so a layer that kept
  // correcting until the leading vanished would not end at 19.
  const gdi::BOOL result = gdi::GetTextMetricsW(dc, metrics);
  metrics->tmHeight = g_createdHeights.empty() ? 16 : g_createdHeights.back();
  metrics->tmInternalLeading = 3;
  metrics->tmExternalLeading = 0;
  return result;
}

// Pairs in no order, with amounts that round toward zero.
gdi::DWORD UnsortedPairs(gdi::HDC, gdi::DWORD count, gdi::KERNINGPAIR* pairs) {
  static const gdi::KERNINGPAIR kPairs[] = {
      {'B', 'A', -13}, {'A', 'V', -20}, {0x3042, 'A', 7}, {'A', 'B', 5}, {'A', 'A', 1}};
  constexpr gdi::DWORD kCount = sizeof(kPairs) / sizeof(kPairs[0]);
  // As in GDI, a null array asks for the number of pairs only.
  if (pairs == nullptr) return kCount;
  const gdi::DWORD copied = count < kCount ? count : kCount;
  std::memcpy(pairs, kPairs, copied * sizeof(gdi::KERNINGPAIR));
  return copied;
}

// Records before forwarding, so a request that fails is noted too.
gdi::DWORD RecordingGlyphOutline(gdi::HDC dc, gdi::UINT character, gdi::UINT format,
                                 gdi::GLYPHMETRICS* metrics, gdi::DWORD size, void* buffer,
                                 const gdi::MAT2* matrix) {
  g_outlineRequests.emplace_back(character, format);
  return gdi::GetGlyphOutlineW(dc, character, format, metrics, size, buffer, matrix);
}

class GlyphRenderTest : public FontTest {
 protected:
  // The records outlive a test, so each test starts by emptying them.
  GlyphRenderTest() {
    g_createdHeights.clear();
    g_outlineRequests.clear();
  }
  // The tests here replace their exports before Start and before making a font, because font
  // creation itself already uses some of these calls.
  void Replace(const char* name, win32::FARPROC function) {
    win32::SetModuleExport("gdi32.dll", name, function);
    Rebind();
  }
  // The zeroed settings do not force a memory cache: in OutlineFormats the same settings give a
  // texture font when a RecordingDevice exists and a memory font otherwise.
  int MakeFont(const char16_t* face, FontType type, int size = 16, int edgeSize = 0) {
    const FontCreateSettings settings{0, 0};
    return Font_CreateHandleFromFace(&settings, face, size, 4, type, 0, edgeSize, 0, -1, 0);
  }
  // The formats asked for a character, in order.
  static std::vector<gdi::UINT> FormatsAskedFor(gdi::UINT character) {
    std::vector<gdi::UINT> formats;
    for (const auto& [c, format] : g_outlineRequests)
      if (c == character) formats.push_back(format);
    return formats;
  }
};

TEST_F(GlyphRenderTest, AFontWithLeadingIsMadeAgainTallerBy16To19) {
  Replace("CreateFontW", win32::ToFarProc(&RecordingCreateFont));
  Replace("GetTextMetricsW", win32::ToFarProc(&LeadingThree));
  Start();
  const int handle = MakeFont(u"IPAGothic", 0);
  ASSERT_GE(handle, 0);
  // trunc(16 / (1 - 3 / 16)) = 19.
  ASSERT_GE(g_createdHeights.size(), 2u);
  // Counted from the end, so fonts created earlier do not matter; the last two must be the first
  // attempt and its replacement.
  EXPECT_EQ(g_createdHeights[g_createdHeights.size() - 2], 16);
  EXPECT_EQ(g_createdHeights.back(), 19);
  const FontHandleData& font = *Font_GetHandleRecord(handle);
  // The extra height of the replacement, 3 pixels here, is kept on the handle.
  EXPECT_EQ(font.metrics.leadingAllowance, 19 - 16);
  EXPECT_EQ(font.metrics.height, 20);  // 19 + 1, kept even
}

TEST_F(GlyphRenderTest, KerningPairsAreSortedAndEachGlyphPointsAtItsRun) {
  Replace("GetKerningPairsW", win32::ToFarProc(&UnsortedPairs));
  Start();
  // Type 34 renders eight times larger: amounts are (k + 2) / 8 toward zero.
  const int handle = MakeFont(u"DejaVu Sans", 34);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  // Pairs whose scaled amount becomes 0 are kept, so all five remain.
  ASSERT_EQ(font->metrics.kerningPairCount, 5u);
  // Ordered by first character, then second. The amounts are -13 to -11 / 8 = -1, -20 to -18 / 8 =
  // -2, 7 to 9 / 8 = 1, 5 to 7 / 8 = 0 and 1 to 3 / 8 = 0. A rounding that went down instead would
  // give -2 and -3 for the negative ones.
  const FontKerningPair expected[] = {
      {'A', 'A', 0, 0}, {'A', 'B', 0, 0}, {'A', 'V', -2, 0}, {'B', 'A', -1, 0}, {0x3042, 'A', 1, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(font->kerningTable[i].first, expected[i].first) << i;
    EXPECT_EQ(font->kerningTable[i].second, expected[i].second) << i;
    EXPECT_EQ(font->kerningTable[i].amount, expected[i].amount) << i;
  }
  const GlyphSlot* a = Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(a, nullptr);
  // The glyph points into the font's sorted table instead of holding a copy, so its run is a start
  // and a length: AA, AB and AV from entry 0. This works only while pairs with the same first
  // character lie together.
  EXPECT_EQ(a->kerningRun, &font->kerningTable[0]);
  EXPECT_EQ(a->kerningCount, 3u);
  const GlyphSlot* z = Font_FindGlyph(font, 'Z', 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(z, nullptr);
  // A character that begins no pair gets a null run with a count of 0.
  EXPECT_EQ(z->kerningRun, nullptr);
  EXPECT_EQ(z->kerningCount, 0u);
}

// One row of the format table: the font type and cache place going in, the GDI format and the
// enlargement of the GDI font expected out.
struct FormatCase {
  const char* name;
  FontType type;
  bool texture;
  gdi::UINT format;
  int heightFactor;
};

class OutlineFormats : public GlyphRenderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(OutlineFormats, ByTypeAndCache) {
  const FormatCase& c = GetParam();
  // Made only for the texture case, and before Start; the pointer keeps the device alive until the
  // test body ends.
  std::unique_ptr<RecordingDevice> device;
  if (c.texture) device = std::make_unique<RecordingDevice>();
  Replace("GetGlyphOutlineW", win32::ToFarProc(&RecordingGlyphOutline));
  Start();
  const int handle = MakeFont(u"IPAGothic", c.type);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  // Confirms that the font landed in the intended cache, since the expected format depends on it.
  ASSERT_EQ(font->cacheInTexture, c.texture ? 1 : 0);
  gdi::LOGFONTW logFont{};
  gdi::GetObjectW(font->windows.gdiFont, sizeof(logFont), &logFont);
  // A range, because the leading correction may make the font taller than the plain multiple. For
  // a factor of 4 the height must be at least 64 and below 96.
  EXPECT_GE(logFont.lfHeight, 16 * c.heightFactor);
  EXPECT_LT(logFont.lfHeight, 16 * c.heightFactor * 3 / 2);
  const GlyphSlot* slot = Font_FindGlyph(font, 0x3042, 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(slot, nullptr);
  // The size query and the fetch must use the same format, or the buffer would not fit the bitmap.
  EXPECT_EQ(FormatsAskedFor(0x3042), (std::vector<gdi::UINT>{c.format, c.format}));
  // The box and the advance come back at the font's own size.
  EXPECT_GT(slot->width, 8);
  EXPECT_LE(slot->width, 18);
  EXPECT_GT(slot->advance, 12);
  EXPECT_LE(slot->advance, 18);
}

// Type 2 appears twice because its format depends on the cache: GRAY4 in memory, GRAY8 in a
// texture. The other types ask for one-bit bitmaps and differ in the enlargement.
INSTANTIATE_TEST_SUITE_P(GlyphRender, OutlineFormats,
                         ::testing::Values(FormatCase{"Plain", 0, false, gdi::GGO_BITMAP, 1},
                                           FormatCase{"FourTimes", 18, false, gdi::GGO_BITMAP, 4},
                                           FormatCase{"EightTimes", 34, false, gdi::GGO_BITMAP, 8},
                                           FormatCase{"SixteenTimes", 50, false, gdi::GGO_BITMAP, 16},
                                           FormatCase{"GreyInMemory", 2, false, gdi::GGO_GRAY4_BITMAP, 1},
                                           FormatCase{"GreyInATexture", 2, true, gdi::GGO_GRAY8_BITMAP, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cell against GDI's own bitmap of the glyph: 17 levels stored less one.
TEST_F(GlyphRenderTest, AGreyGlyphInMemoryHoldsGdisLevels) {
  Start();
  const int handle = MakeFont(u"IPAGothic", 2);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  const GlyphSlot* slot = Font_FindGlyph(font, 0x3042, 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(slot, nullptr);

  // A separate DC with the handle's own GDI font selected gives an independent rendering to
  // compare with.
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, font->windows.gdiFont);
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(dc, &tm);
  // Each FIXED is written fraction first, so {0, 1} is 1.0 and the matrix leaves the outline
  // unchanged.
  const gdi::MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  gdi::GLYPHMETRICS gm{};
  // A null buffer of size 0 returns the number of bytes needed and already fills the metrics.
  const gdi::DWORD size =
      gdi::GetGlyphOutlineW(dc, 0x3042, gdi::GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity);
  std::vector<unsigned char> bits(size);
  gdi::GetGlyphOutlineW(dc, 0x3042, gdi::GGO_GRAY4_BITMAP, &gm, size, bits.data(), &identity);
  gdi::SelectObject(dc, previous);
  gdi::DeleteDC(dc);

  // GDI pads each row of the glyph bitmap to four bytes, so a width of 13 has a pitch of 16. The
  // row count is then taken from the size of the data.
  const int pitch = static_cast<int>((gm.gmBlackBoxX + 3) / 4 * 4);
  const int rows = static_cast<int>(size) / pitch;
  EXPECT_EQ(slot->width, gm.gmBlackBoxX);
  EXPECT_EQ(slot->height, rows);
  EXPECT_EQ(slot->xOffset, gm.gmptGlyphOrigin.x);
  // GDI measures the origin upwards from the baseline, the slot downwards from the top of the
  // line: with an ascent of 14 and an origin of 12 the offset is 2.
  EXPECT_EQ(slot->yOffset, tm.tmAscent - gm.gmptGlyphOrigin.y);
  const int cell = font->metrics.cellSize;
  // Cells are stacked vertically, so cell n begins n x cell lines down the cache. Lines are
  // memoryCachePitch bytes apart, and this format takes one byte per pixel.
  const unsigned char* cellBytes =
      font->memoryCache + static_cast<std::size_t>(slot->row) * cell * font->memoryCachePitch;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < static_cast<int>(gm.gmBlackBoxX); ++x) {
      // GRAY4 levels run from 0 to 16, and the cache holds 0 to 15: 16 becomes 15, while 0 and 1
      // both become 0.
      const int v = bits[static_cast<std::size_t>(y) * pitch + x];
      ASSERT_EQ(cellBytes[static_cast<std::size_t>(y) * font->memoryCachePitch + x], v == 0 ? 0 : v - 1)
          << x << "," << y;
    }
  }
}

TEST_F(GlyphRenderTest, CharactersBeyondTheBmpAndWithSelectorsUseGlyphIndices) {
  Replace("GetGlyphOutlineW", win32::ToFarProc(&RecordingGlyphOutline));
  Start();
  const int handle = MakeFont(u"IPAGothic", 0);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  // The first code does not fit in 16 bits; the second does, but its selector asks for a variant
  // that the code alone cannot name.
  for (const auto& [code, selector] :
       {std::pair<std::uint32_t, std::uint32_t>{0x20B9F, 0}, {0x845B, 0xE0100}}) {
    g_outlineRequests.clear();
    const GlyphSlot* slot = Font_FindGlyph(font, code, selector, nullptr, nullptr, nullptr, 1, 0);
    ASSERT_NE(slot, nullptr) << code;
    EXPECT_EQ(slot->code, code);
    EXPECT_EQ(slot->variationSelector, selector);
    // Such glyphs stay out of the index used for ordinary characters: they have no index entry and
    // are counted in extraSlotCount instead, which reaches 2 after both.
    EXPECT_EQ(slot->indexEntry, nullptr);
    ASSERT_EQ(g_outlineRequests.size(), 2u);
    EXPECT_EQ(g_outlineRequests[0].second, gdi::GGO_BITMAP | gdi::GGO_GLYPH_INDEX);
    // With GGO_GLYPH_INDEX the recorded value is a glyph index, so it must differ from the
    // character code.
    EXPECT_NE(g_outlineRequests[0].first, code);
  }
  EXPECT_EQ(font->extraSlotCount, 2);
}

// The reference draws the same character with TextOut into a DIB of its own.
std::vector<unsigned char> TextOutReference(gdi::HFONT font, char16_t character, int cell) {
  // BITMAPINFO declares a single palette entry, so the block is sized by hand to hold the 256 that
  // an 8-bit DIB needs.
  std::vector<unsigned char> info(sizeof(gdi::BITMAPINFOHEADER) + 256 * sizeof(gdi::RGBQUAD));
  auto* header = reinterpret_cast<gdi::BITMAPINFO*>(info.data());
  // The negative height makes the DIB top-down: row 0 is the top line, as in the glyph cache.
  header->bmiHeader = {sizeof(gdi::BITMAPINFOHEADER), cell, -cell, 1, 8, gdi::BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i)
    header->bmiColors[i] = {static_cast<gdi::BYTE>(i), 0, static_cast<gdi::BYTE>(i), 0};
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  gdi::HBITMAP dib = gdi::CreateDIBSection(dc, header, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  gdi::HGDIOBJ previousBitmap = gdi::SelectObject(dc, dib);
  gdi::HGDIOBJ previousFont = gdi::SelectObject(dc, font);
  gdi::SetTextColor(dc, gdi::RGB(255, 255, 255));
  gdi::SetBkColor(dc, gdi::RGB(0, 0, 0));
  gdi::SetBkMode(dc, gdi::OPAQUE);
  gdi::TextOutW(dc, 0, 0, &character, 1);
  const int pitch = (cell + 3) / 4 * 4;
  // Copied out now, because the DIB's memory goes away when the bitmap is deleted below.
  std::vector<unsigned char> pixels(
      static_cast<const unsigned char*>(bits),
      static_cast<const unsigned char*>(bits) + static_cast<std::size_t>(pitch) * cell);
  // The earlier objects go back into the DC first, since GDI does not delete a bitmap that is
  // still selected.
  gdi::SelectObject(dc, previousFont);
  gdi::SelectObject(dc, previousBitmap);
  gdi::DeleteObject(dib);
  gdi::DeleteDC(dc);
  return pixels;
}

TEST_F(GlyphRenderTest, AFontWhoseOutlinesFailDrawsWithTextOutIntoItsDib) {
  OutlineFailure failure(' ');
  Replace("GetGlyphOutlineW", win32::ToFarProc(&RecordingGlyphOutline));
  Start();
  const int handle = MakeFont(u"IPAGothic", 2);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  ASSERT_EQ(font->windows.useTextOut, 1);
  ASSERT_NE(font->windows.glyphDib, nullptr);
  EXPECT_EQ(font->type, 0);  // anti-aliasing given up
  const int cell = font->metrics.cellSize;
  EXPECT_EQ(font->windows.dibPitch, (cell + 3) / 4 * 4);

  // Emptied after creation, so that the check below covers the glyph alone: it must be drawn
  // without any outline request.
  g_outlineRequests.clear();
  const GlyphSlot* slot = Font_FindGlyph(font, 'W', 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(g_outlineRequests.empty());
  // No outline metrics exist on this route, so the glyph sits at the cell's origin and advances by
  // its own width.
  EXPECT_EQ(slot->xOffset, 0);
  EXPECT_EQ(slot->yOffset, 0);
  EXPECT_EQ(slot->advance, slot->width);

  // The same GDI font and cell size go into the reference, so the two drawings can be compared
  // pixel by pixel.
  const std::vector<unsigned char> reference = TextOutReference(font->windows.gdiFont, u'W', cell);
  const int referencePitch = (cell + 3) / 4 * 4;
  const unsigned char* cellBytes =
      font->memoryCache + static_cast<std::size_t>(slot->row) * cell * font->memoryCachePitch;
  int inked = 0;
  for (int y = 0; y < slot->height && y < cell; ++y) {
    for (int x = 0; x < slot->width && x < cell; ++x) {
      // The reference has one byte per pixel, and any non-zero value counts as ink.
      const int expected = reference[static_cast<std::size_t>(y) * referencePitch + x] != 0 ? 1 : 0;
      // The cache of this type holds eight pixels to a byte, leftmost in the highest bit: x = 10
      // is byte 1, shifted right by 7 - 2 = 5.
      const int actual =
          (cellBytes[static_cast<std::size_t>(y) * font->memoryCachePitch + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(actual, expected) << x << "," << y;
      inked += actual;
    }
  }
  // Without this, two blank images would pass as equal.
  EXPECT_GT(inked, 0);
}

TEST_F(GlyphRenderTest, AGlyphThatCannotBeRenderedKeepsTheRingWhereItWas) {
  Start();
  const int handle = MakeFont(u"IPAGothic", 0);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  // A successful glyph first takes slot 0 and moves the ring on to 1, which gives the failure
  // below a position to preserve.
  ASSERT_NE(Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
  ASSERT_EQ(font->nextSlot, 1);
  // Set only now, so that making the font and rendering 'A' are unaffected.
  OutlineFailure failure('B');
  EXPECT_EQ(Font_FindGlyph(font, 'B', 0, nullptr, nullptr, nullptr, 1, 1), nullptr);
  EXPECT_EQ(font->nextSlot, 1);
  // The slot the glyph would have taken is left invalid, and with the ring unmoved it is still the
  // next one to fill.
  EXPECT_EQ(font->slots[1].valid, 0);
}

// The size is the number of bytes consumed: 2 for a single unit, 4 for a surrogate pair.
struct Utf16Case {
  const char* name;
  std::vector<unsigned char> bytes;
  int codePage;
  std::uint32_t code;
  int size;
};

// The reader works on bytes alone, so this suite needs no font fixture.
class Utf16Reader : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Reader, ReadsOneCharacter) {
  const Utf16Case& c = GetParam();
  int size = 0;
  EXPECT_EQ(Font_DecodeUtf16Char(c.bytes.data(), c.codePage, &size), c.code);
  EXPECT_EQ(size, c.size);
}

// The surrogate pair traced: D842 gives 0x42 and DF9F gives 0x39F, so (0x42 << 10) + 0x39F +
// 0x10000 = 0x20B9F. The two single-unit cases hold the same character with its bytes swapped, so
// only the code page tells them apart.
INSTANTIATE_TEST_SUITE_P(
    GlyphRender, Utf16Reader,
    ::testing::Values(
        Utf16Case{"LittleEndian", {0x42, 0x30, 0, 0}, 1200, 0x3042, 2},
        Utf16Case{"BigEndianForOtherCodePages", {0x30, 0x42, 0, 0}, 1201, 0x3042, 2},
        Utf16Case{"SurrogatePair", {0x42, 0xD8, 0x9F, 0xDF, 0, 0}, 1200, 0x20B9F, 4},
        Utf16Case{"HighSurrogateThenTerminator", {0x42, 0xD8, 0, 0}, 1200, (0x42u << 10) + 0x10000, 4},
        Utf16Case{"Terminator", {0, 0}, 1200, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
