// The installed faces as the game asks for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/font/RzFont.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/text_units.h"
#include "tests/library/font/font_fixture.h"

namespace {

using namespace RuZiv;
using font_test::FontTest;

// Checks the calls that list installed faces into a caller's buffer of fixed 64-byte entries.
// ListAll first asks for the count with a null buffer, then has the list written, and Names cuts
// the entries back into strings for the tests to search. Most tests run against the faces the
// platform layer reports. The last one puts ManyFaces in place of GDI's enumeration, which shares
// a heap high-water mark with the test through a global.
constexpr int kEntry = 64;

// Entry i starts at byte i x 64 and is read up to its NUL, so count must not exceed the entries
// actually written.
std::vector<std::string> Names(const std::vector<char>& buffer, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(buffer.data() + i * kEntry);
  return names;
}

std::vector<std::string> ListAll(int japaneseOnly) {
  const int count = Font_ListFaceNames(nullptr, 0, japaneseOnly);
  EXPECT_GT(count, 0);
  // The 'x' filling makes a name left without its terminator run on into filler and miss its
  // comparison; zeroes would hide that. At least one entry is allocated, because a failed
  // EXPECT_GT above does not stop the function.
  std::vector<char> buffer(static_cast<std::size_t>(std::max(count, 1)) * kEntry, 'x');
  EXPECT_EQ(Font_ListFaceNames(buffer.data(), count, japaneseOnly), count);
  return Names(buffer, count);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class FaceListTest : public FontTest {};

TEST_F(FaceListTest, TheListHoldsTheInstalledFacesOnceAndNoVerticalForm) {
  const std::vector<std::string> names = ListAll(0);
  for (const char* face :
       {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho", "DejaVu Sans", "DejaVu Sans Mono"})
    EXPECT_TRUE(Contains(names, face)) << face;
  // The set drops repeats, so equal sizes mean no name was listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) EXPECT_NE(name.front(), '@') << name;
}

TEST_F(FaceListTest, TheJapaneseOnlyListHoldsOnlyJapaneseTrueTypeFaces) {
  const std::vector<std::string> names = ListAll(1);
  for (const char* face : {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho"})
    EXPECT_TRUE(Contains(names, face)) << face;
  EXPECT_FALSE(Contains(names, "DejaVu Sans"));
  EXPECT_LT(names.size(), ListAll(0).size());
}

TEST_F(FaceListTest, AMaximumStopsTheList) {
  // Room for two entries with a maximum of one: the second entry stays zero unless the call writes
  // past its limit.
  std::vector<char> buffer(2 * kEntry, 0);
  EXPECT_EQ(Font_ListFaceNames(buffer.data(), 1, 0), 1);
  EXPECT_NE(buffer[0], 0);
  EXPECT_EQ(buffer[kEntry], 0);
}

TEST_F(FaceListTest, ByCharsetAndLikeAFace) {
  std::vector<char> buffer(512 * kEntry, 0);
  // Charset 1 here picks Japanese faces, as the two checks below show; it is the layer's own
  // number, not GDI's, where 1 is DEFAULT_CHARSET.
  const int japanese = Font_ListFaceNamesByCharset(buffer.data(), 512, 1);
  const std::vector<std::string> names = Names(buffer, japanese);
  EXPECT_TRUE(Contains(names, "IPAGothic"));
  EXPECT_FALSE(Contains(names, "DejaVu Sans"));

  // The styles come back under their full names, so the bold one is a separate entry. The same
  // face asked for with charset 1 gives an empty list, not an error.
  const int styles = Font_ListFaceNamesLike(buffer.data(), 512, "DejaVu Sans", 5);
  const std::vector<std::string> dejavu = Names(buffer, styles);
  EXPECT_TRUE(Contains(dejavu, "DejaVu Sans"));
  EXPECT_TRUE(Contains(dejavu, "DejaVu Sans Bold"));
  EXPECT_EQ(Font_ListFaceNamesLike(buffer.data(), 512, "DejaVu Sans", 1), 0);
}

TEST_F(FaceListTest, TheExistenceTestKnowsTheSubstitutedJapaneseFaces) {
  struct Case {
    const char* face;
    int charset;
    int installed;
  };
  // With -1 the charset does not narrow the search: DejaVu Sans is found with -1 but not with 1.
  // An empty name counts as installed, while the vertical form of an installed face does not.
  const Case cases[] = {
      {"ＭＳ ゴシック", 1, 1}, {"ＭＳ ゴシック", -1, 1}, {"ＭＳ Ｐゴシック", 1, 1},
      {"ＭＳ 明朝", 1, 1},     {"IPAGothic", 1, 1},      {"DejaVu Sans", -1, 1},
      {"DejaVu Sans", 1, 0},   {"No Such Face", -1, 0},  {"", -1, 1},
      {"@IPAGothic", 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Font_IsFaceInstalled(c.face, c.charset), c.installed) << c.charset;
  // The game's list of "ＭＳ ゴシック" like faces finds the name itself.
  std::vector<char> buffer(16 * kEntry, 0);
  const int count = Font_ListFaceNamesLike(buffer.data(), 16, "ＭＳ ゴシック", 1);
  EXPECT_TRUE(Contains(Names(buffer, count), "ＭＳ ゴシック"));
}

// Stands in for GDI's enumeration: reports many faces, each twice and with
// its vertical form, and notes the layer's heap while it runs.
std::uint32_t g_heapDuringEnumeration = 0;
constexpr int kManyFaces = 5000;

// Makes 15000 reports for 5000 faces, so a correct list must drop both the repeat and the '@'
// form.
int ManyFaces(gdi::HDC, const gdi::LOGFONTW*, gdi::FONTENUMPROCW callback, gdi::LPARAM parameter,
              gdi::DWORD) {
  // Sampled before the first report as well, to catch a block taken ahead of the enumeration.
  g_heapDuringEnumeration = std::max(g_heapDuringEnumeration, Memory_GetTotalSize());
  for (int i = 0; i < kManyFaces; ++i) {
    for (const char16_t* prefix : {u"", u"", u"@"}) {
      gdi::ENUMLOGFONTEXW record{};
      gdi::SetFieldText(record.elfFullName, gdi::LF_FULLFACESIZE,
                        prefix + gdi::Utf8ToUtf16("Face " + std::to_string(i)));
      gdi::SetFieldText(record.elfScript, gdi::LF_FACESIZE, u"日本語");
      gdi::NEWTEXTMETRICEXW metrics{};
      // GDI's contract: a callback that returns 0 ends the enumeration, and that value becomes the
      // result.
      if (callback(&record.elfLogFont, &metrics.ntmTm.tm, gdi::TRUETYPE_FONTTYPE, parameter) == 0) return 0;
    }
    g_heapDuringEnumeration = std::max(g_heapDuringEnumeration, Memory_GetTotalSize());
  }
  return 1;
}

TEST_F(FaceListTest, TheListGrowsWithTheFacesInsteadOfTakingAFixedBlock) {
  // The export is replaced before Rebind, so that the layer's calls below reach ManyFaces.
  win32::SetModuleExport("gdi32.dll", "EnumFontFamiliesExW", win32::ToFarProc(&ManyFaces));
  Rebind();
  const std::uint32_t heapBefore = Memory_GetTotalSize();
  g_heapDuringEnumeration = 0;
  EXPECT_EQ(Font_ListFaceNames(nullptr, 0, 0), kManyFaces);
  std::vector<char> buffer(kManyFaces * kEntry, 0);
  EXPECT_EQ(Font_ListFaceNames(buffer.data(), kManyFaces, 1), kManyFaces);
  // The last entry starts at byte 4999 x 64 = 319936; finding Face 4999 there shows that the order
  // was kept and no entry was skipped.
  EXPECT_EQ(std::string(buffer.data() + (kManyFaces - 1) * kEntry), "Face " + std::to_string(kManyFaces - 1));
  // The names take about 5000 x 128 bytes, nowhere near 256 MiB.
  EXPECT_LT(g_heapDuringEnumeration - heapBefore, 4u << 20);
  // Whatever the listing took while it ran has been given back.
  EXPECT_EQ(Memory_GetTotalSize(), heapBefore);
  EXPECT_EQ(Font_IsFaceInstalled("Face 7", -1), 1);
}

}  // namespace
