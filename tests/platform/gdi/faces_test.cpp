// The faces GDI can see: enumeration, substituted names and fonts a program
// registers for itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/face_registry.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/text_units.h"
#include "platform/win32/system/debug_output.h"
#include "tests/platform/gdi/font_dc.h"
#include "tests/platform/gdi/reference_face.h"
#include "tests/support/temp_dir.h"

namespace {

using gdi_test::FontDc;

// One call of the enumeration callback, copied into strings the test owns so that the whole list
// can be searched after EnumFontFamiliesExW has returned.
struct Reported {
  std::u16string face;
  std::u16string fullName;
  std::u16string script;
  gdi::BYTE charset;
  gdi::DWORD type;
};

// The callback is typed for a LOGFONTW, but the cast reads the larger ENUMLOGFONTEXW that starts
// with it; the full name and script exist only there. The parameter carries the address of the
// vector being filled.
int Collect(const gdi::LOGFONTW* font, const gdi::TEXTMETRICW*, gdi::DWORD type, gdi::LPARAM parameter) {
  const auto* record = reinterpret_cast<const gdi::ENUMLOGFONTEXW*>(font);
  reinterpret_cast<std::vector<Reported>*>(parameter)->push_back(
      {gdi::FieldText(record->elfLogFont.lfFaceName, gdi::LF_FACESIZE),
       gdi::FieldText(record->elfFullName, gdi::LF_FULLFACESIZE),
       gdi::FieldText(record->elfScript, gdi::LF_FACESIZE), record->elfLogFont.lfCharSet, type});
  // Any value but zero keeps the enumeration going.
  return 1;
}

// An empty face name asks for all families and a given one for that family alone; DEFAULT_CHARSET
// leaves the charset open. Entries keep the order in which the callback received them, which the
// substitution test needs when it looks at the first one.
std::vector<Reported> Enumerate(const char16_t* face, gdi::BYTE charset) {
  gdi::LOGFONTW filter{};
  filter.lfCharSet = charset;
  gdi::SetFieldText(filter.lfFaceName, gdi::LF_FACESIZE, face);
  std::vector<Reported> reported;
  gdi::EnumFontFamiliesExW(nullptr, &filter, &Collect, reinterpret_cast<gdi::LPARAM>(&reported), 0);
  return reported;
}

// Both parts must match in the same entry, and the face is compared exactly, case included. A face
// listed only under another charset is not found.
bool Has(const std::vector<Reported>& list, const std::u16string& face, gdi::BYTE charset) {
  return std::any_of(list.begin(), list.end(),
                     [&](const Reported& r) { return r.face == face && r.charset == charset; });
}

TEST(GdiEnumFonts, EveryFamilyIsListedPerCharsetWithItsVerticalForm) {
  const std::vector<Reported> all = Enumerate(u"", gdi::DEFAULT_CHARSET);
  // A face that covers Japanese is reported once for each charset, so the same name must turn up
  // under both. The @ name stands for the vertical form.
  for (const char16_t* face : {u"IPAGothic", u"IPAPGothic", u"IPAMincho", u"IPAPMincho"}) {
    EXPECT_TRUE(Has(all, face, gdi::SHIFTJIS_CHARSET)) << gdi::Utf16ToUtf8(face);
    EXPECT_TRUE(Has(all, face, gdi::ANSI_CHARSET)) << gdi::Utf16ToUtf8(face);
    EXPECT_TRUE(Has(all, u"@" + std::u16string(face), gdi::SHIFTJIS_CHARSET)) << gdi::Utf16ToUtf8(face);
  }
  // The counterpart: a face without Japanese has no Shift-JIS entry and no @ form, even under the
  // charset it does have.
  EXPECT_TRUE(Has(all, u"DejaVu Sans", gdi::ANSI_CHARSET));
  EXPECT_FALSE(Has(all, u"DejaVu Sans", gdi::SHIFTJIS_CHARSET));
  EXPECT_FALSE(Has(all, u"@DejaVu Sans", gdi::ANSI_CHARSET));
  for (const Reported& r : all) {
    if (r.charset == gdi::SHIFTJIS_CHARSET) {
      EXPECT_EQ(r.script, u"日本語");
    }
    EXPECT_EQ(r.type, gdi::TRUETYPE_FONTTYPE);
  }
}

TEST(GdiEnumFonts, ACharsetListsOnlyItsFaces) {
  const std::vector<Reported> japanese = Enumerate(u"", gdi::SHIFTJIS_CHARSET);
  EXPECT_TRUE(Has(japanese, u"IPAGothic", gdi::SHIFTJIS_CHARSET));
  for (const Reported& r : japanese) EXPECT_EQ(r.charset, gdi::SHIFTJIS_CHARSET);
  EXPECT_FALSE(Has(japanese, u"DejaVu Sans", gdi::ANSI_CHARSET));
}

TEST(GdiEnumFonts, AFaceNameListsTheStylesOfThatFamilyByAnyOfItsNames) {
  // The name is asked for in lower case, but the entries must carry the family's own spelling.
  const std::vector<Reported> dejavu = Enumerate(u"dejavu sans", gdi::ANSI_CHARSET);
  // Without this an empty list would pass the loop below unchecked.
  ASSERT_FALSE(dejavu.empty());
  for (const Reported& r : dejavu) EXPECT_EQ(r.face, u"DejaVu Sans");
  // All styles share one face name, so only the full name tells the regular face from the bold
  // one.
  EXPECT_TRUE(std::any_of(dejavu.begin(), dejavu.end(),
                          [](const Reported& r) { return r.fullName == u"DejaVu Sans"; }));
  EXPECT_TRUE(std::any_of(dejavu.begin(), dejavu.end(),
                          [](const Reported& r) { return r.fullName == u"DejaVu Sans Bold"; }));
  // fontconfig's localized name finds the family too.
  EXPECT_TRUE(Has(Enumerate(u"IPAゴシック", gdi::SHIFTJIS_CHARSET), u"IPAGothic", gdi::SHIFTJIS_CHARSET));
  // Enumeration does not substitute an unknown name, although creating a font with such a name
  // does. A known family asked for in a charset it lacks gives an empty list as well.
  EXPECT_TRUE(Enumerate(u"No Such Face Here", gdi::DEFAULT_CHARSET).empty());
  EXPECT_TRUE(Enumerate(u"DejaVu Sans", gdi::SHIFTJIS_CHARSET).empty());
}

TEST(GdiEnumFonts, ACallbackResultOfZeroStops) {
  gdi::LOGFONTW filter{};
  filter.lfCharSet = gdi::DEFAULT_CHARSET;
  int calls = 0;
  // A lambda without captures converts to the plain function pointer the call takes, so the
  // counter has to travel through the parameter.
  const auto once = [](const gdi::LOGFONTW*, const gdi::TEXTMETRICW*, gdi::DWORD, gdi::LPARAM parameter) {
    ++*reinterpret_cast<int*>(parameter);
    return 0;
  };
  // The result is what the last callback returned, here 0. The filter admits every face, so a
  // count of 1 means that the zero ended the enumeration.
  EXPECT_EQ(gdi::EnumFontFamiliesExW(nullptr, &filter, once, reinterpret_cast<gdi::LPARAM>(&calls), 0), 0);
  EXPECT_EQ(calls, 1);
}

// Captures the debugger output for the test's length.
class DebugOutputCapture {
 public:
  // The handler keeps the address of text_, so it may stay installed only as long as this object
  // lives.
  DebugOutputCapture() { win32::SetDebugOutputHandler(&Append, &text_); }
  // The destructor's body runs before text_ is destroyed, so no output can reach a dead string.
  ~DebugOutputCapture() { win32::SetDebugOutputHandler(nullptr, nullptr); }
  const std::string& text() const { return text_; }

 private:
  static void Append(const char* text, void* context) { *static_cast<std::string*>(context) += text; }
  std::string text_;
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(GdiSubstitution, TheWindowsJapaneseFacesAreDrawnWithTheIpaFaces) {
  struct Case {
    const char16_t* asked;
    const char* drawnWith;
  };
  const Case cases[] = {{u"ＭＳ ゴシック", "IPAGothic"},
                        {u"ＭＳ Ｐゴシック", "IPAPGothic"},
                        {u"ＭＳ 明朝", "IPAMincho"},
                        {u"MS PMincho", "IPAPMincho"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawnWith);
    gdi_test::ReferenceFace reference(c.drawnWith);
    ASSERT_TRUE(reference.ok());
    FontDc asked(c.asked, 24);
    const gdi::TEXTMETRICW tm = asked.Metrics();
    // A positive height of 24 is the whole cell, shared between ascent and descent in the
    // proportion of the reference face. With a WinAscent of 880 and a WinDescent of 120, for
    // example, 24 * 880 / 1000 = 21.12 rounds to 21.
    EXPECT_EQ(tm.tmAscent,
              std::lround(reference.WinAscent() * 24.0 / (reference.WinAscent() + reference.WinDescent())));
    EXPECT_EQ(tm.tmCharSet, gdi::SHIFTJIS_CHARSET);
    // GetObject reports the face that was asked for.
    gdi::LOGFONTW font{};
    ASSERT_EQ(gdi::GetObjectW(asked.font(), sizeof(font), &font), static_cast<int>(sizeof(font)));
    EXPECT_EQ(gdi::FieldText(font.lfFaceName, gdi::LF_FACESIZE), c.asked);
    // The name is enumerated as installed, under the name asked for.
    const std::vector<Reported> listed = Enumerate(c.asked, gdi::SHIFTJIS_CHARSET);
    // front() below needs at least one entry.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().fullName, c.asked);
  }
}

TEST(GdiSubstitution, AnUnknownFaceFallsBackToFontconfigsMatchAndIsLoggedOnce) {
  // The capture has to be in place before the first font is made, or the message would be missed.
  DebugOutputCapture capture;
  {
    FontDc first(u"Unknown Face For Substitution", 16);
    EXPECT_EQ(first.Metrics().tmHeight, 16);
    // Another height makes this a different font with the same face name, so the single message
    // expected below is per name and not per font.
    FontDc second(u"Unknown Face For Substitution", 20);
    EXPECT_EQ(second.Metrics().tmHeight, 20);
  }
  EXPECT_EQ(Occurrences(capture.text(), "Unknown Face For Substitution"), 1u);
}

TEST(GdiSubstitution, AFaceWithoutTheAskedCharsetGivesWayToOneThatHasIt) {
  FontDc font(u"DejaVu Sans", 16, gdi::FW_NORMAL, gdi::SHIFTJIS_CHARSET);
  // With no buffer and a size of 0 the outline call only fills in the metrics and returns the size
  // needed, which is enough to compare boxes.
  gdi::GLYPHMETRICS metrics{};
  // A Japanese face draws the kana.
  ASSERT_NE(
      gdi::GetGlyphOutlineW(font.dc(), U'あ', gdi::GGO_BITMAP, &metrics, 0, nullptr, &gdi_test::kIdentity),
      gdi::GDI_ERROR);
  gdi_test::ReferenceFace dejavu("DejaVu Sans");
  // DejaVu Sans itself maps the kana to glyph 0, so a real glyph above can only come from another
  // face.
  EXPECT_EQ(FT_Get_Char_Index(dejavu.face(), U'あ'), 0u);
  // Not the missing-glyph box: the font has the kana.
  gdi::GLYPHMETRICS missing{};
  // GGO_GLYPH_INDEX makes the 0 a glyph index instead of a character, and glyph 0 is the
  // missing-glyph box.
  ASSERT_NE(gdi::GetGlyphOutlineW(font.dc(), 0, gdi::GGO_BITMAP | gdi::GGO_GLYPH_INDEX, &missing, 0, nullptr,
                                  &gdi_test::kIdentity),
            gdi::GDI_ERROR);
  EXPECT_NE(std::make_pair(metrics.gmBlackBoxX, metrics.gmBlackBoxY),
            std::make_pair(missing.gmBlackBoxX, missing.gmBlackBoxY));
  EXPECT_EQ(font.Metrics().tmCharSet, gdi::SHIFTJIS_CHARSET);
}

TEST(GdiPrivateFonts, ARegisteredFileJoinsTheFacesUntilItIsRemoved) {
  gdi_test::ReferenceFace installed("DejaVu Sans");
  ASSERT_TRUE(installed.ok());
  test_support::TempDir folder;
  const std::filesystem::path copy = folder.path() / "Game Font.ttf";
  std::filesystem::copy_file(installed.file(), copy);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is offered as a font.
  std::ofstream(folder.path() / "not a font.ttf") << "plain text";
  // The path differs from the copy's in letter case and ends with a backslash separator, so
  // registering has to resolve Windows spelling to the real file.
  const std::u16string windowsPath = gdi::Utf8ToUtf16(folder.path().string() + "\\GAME FONT.TTF");
  const std::u16string notAFont = gdi::Utf8ToUtf16(folder.path().string() + "\\not a font.ttf");

  // The installed DejaVu Sans has the same family name, so finding the family proves nothing. The
  // check looks for a style whose file is the copy, by its path as written on disk.
  const auto registered = [&] {
    const std::optional<gdi::FaceFamily> family = gdi::FindFamily(u"DejaVu Sans");
    return family && std::any_of(family->styles.begin(), family->styles.end(),
                                 [&](const gdi::FaceStyle& s) { return s.file == copy.string(); });
  };
  EXPECT_FALSE(registered());
  EXPECT_EQ(gdi::AddFontResourceExW(windowsPath.c_str(), 0, nullptr), 0);  // not private
  EXPECT_EQ(gdi::AddFontResourceExW(notAFont.c_str(), gdi::FR_PRIVATE, nullptr), 0);
  EXPECT_EQ(gdi::AddFontResourceExW(windowsPath.c_str(), gdi::FR_PRIVATE, nullptr), 1);
  EXPECT_TRUE(registered());
  EXPECT_EQ(gdi::RemoveFontResourceExW(windowsPath.c_str(), gdi::FR_PRIVATE, nullptr), 1);
  EXPECT_FALSE(registered());
  // One registration is undone by one removal, so a second removal finds nothing.
  EXPECT_EQ(gdi::RemoveFontResourceExW(windowsPath.c_str(), gdi::FR_PRIVATE, nullptr), 0);
}

TEST(GdiObjects, InvalidHandlesFailWithoutTouchingMemory) {
  // The address of a live int is not null but was never handed out as a handle. Each call must
  // reject it without reading an object there.
  int notAnObject = 0;
  EXPECT_EQ(gdi::DeleteObject(&notAnObject), 0);
  EXPECT_EQ(gdi::SelectObject(reinterpret_cast<gdi::HDC>(&notAnObject), nullptr), nullptr);
  gdi::TEXTMETRICW tm{};
  EXPECT_EQ(gdi::GetTextMetricsW(reinterpret_cast<gdi::HDC>(&notAnObject), &tm), 0);
  EXPECT_EQ(gdi::GetObjectW(&notAnObject, sizeof(gdi::LOGFONTW), &tm), 0);
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  EXPECT_EQ(gdi::DeleteObject(dc), 0);  // a device context goes with DeleteDC
  EXPECT_EQ(gdi::DeleteDC(dc), 1);
  // The handle is stale after the first deletion and has to be refused like an unknown one.
  EXPECT_EQ(gdi::DeleteDC(dc), 0);
}

}  // namespace
