// Copying, comparing and searching texts by code page.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "library/core/numeric/RzBytes.h"
#include "library/core/text/RzChar.h"
#include "library/core/system/RzCurrentDirectory.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextConverted.h"
#include "platform/win32/files/path.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

// Checks bounded copying, appending, comparing, searching and case changes over texts whose code
// page number sets the unit size, then the narrow wrappers, the stack-or-heap converter and the
// current directory calls. The buffer tests fill the destination with a marker first, so both the
// written text and the untouched units after it can be checked. Narrow literals with Japanese
// letters must reach the routines as Shift-JIS bytes, or the expected lengths and offsets no
// longer hold. The directory tests change the working folder of the whole process and hold a guard
// while they do.
TEST(TextRoutinesTest, CopyBoundedKeepsRoomForTheTerminator) {
  char out[8] = "xxxxxxx";
  // The bound includes the terminator: 4 leaves room for "abc" and a zero, and the "x" at index 4
  // stays.
  Text_CopyBounded(932, out, 4, "abcdef");
  EXPECT_EQ(std::string(out, 5), std::string("abc\0x", 5));
  // A bound of zero writes nothing, not even a terminator, so the "a" of the previous copy is
  // still there.
  Text_CopyBounded(932, out, 0, "zz");
  EXPECT_EQ(out[0], 'a');
  char16_t wide[4] = {9, 9, 9, 9};
  // The bound counts bytes for wide text too: 5 bytes hold two whole units, one letter and the
  // terminator, so the third unit keeps its 9.
  Text_CopyBounded(1200, wide, 5, u"abcdef");
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"a\0\x0009", 3));
}

TEST(TextRoutinesTest, CopyPaddedFillsWithZerosOrLeavesUnterminated) {
  char out[8] = "xxxxxxx";
  Text_CopyPadded(932, out, "ab", 5);
  EXPECT_EQ(std::string(out, 6), std::string("ab\0\0\0x", 6));
  std::memcpy(out, "xxxxxxx", 8);
  // With a source longer than the count no terminator is written; a caller must add one before
  // using the result as a text.
  Text_CopyPadded(932, out, "abcdef", 3);
  EXPECT_EQ(std::string(out, 4), "abcx");
}

// Copying characters into a buffer keeps the copy terminated within it,
// whatever the count asks for.
TEST(TextRoutinesTest, CopyCharsBoundedIsAlwaysTerminated) {
  char16_t out[4] = {9, 9, 9, 9};
  // The 8 is the buffer size in bytes, so four units, while the 10 counts characters; three
  // letters and the terminator fit.
  WideText_CopyChars(out, 8, u"abcdef", 10);
  EXPECT_EQ(std::u16string(out), u"abc");
  std::fill(out, out + 4, u'\x9');
  WideText_CopyChars(out, 8, u"abcdef", 2);
  EXPECT_EQ(std::u16string(out), u"ab");
  std::fill(out, out + 4, u'\x9');
  // A source shorter than the count is padded with zeros up to the count: units 1 and 2 become
  // zero, unit 3 keeps its marker.
  WideText_CopyChars(out, 8, u"a", 3);
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"a\0\0\x0009", 4));
}

TEST(TextRoutinesTest, AppendBounded) {
  char out[8] = "ab";
  // The bound covers the whole buffer, including the text already there: 5 holds "ab", two more
  // letters and the terminator.
  Text_AppendBounded(932, out, 5, "cdef");
  EXPECT_EQ(std::string(out), "abcd");
  Text_AppendBounded(932, out, 5, "x");
  EXPECT_EQ(std::string(out), "abcd");
  char16_t wide[8] = u"ab";
  WideText_Append(wide, u"cd");
  EXPECT_EQ(std::u16string(wide), u"abcd");
}

TEST(TextRoutinesTest, LengthAndUnknownCodePages) {
  // Length counts units, not characters: one byte for "a" and two for the Shift-JIS letter.
  EXPECT_EQ(Text_Length(932, "aあ"), 3);
  EXPECT_EQ(Text_Length(1200, u"aあ"), 2);
  EXPECT_EQ(Text_Length(32766, U"ab"), 2);
  EXPECT_EQ(Text_Length(437, "ab"), -1);
  EXPECT_EQ(WideLength(u"abc"), 3);
  char out[4] = "xx";
  // An unknown code page yields null and leaves the destination as it was.
  EXPECT_EQ(Text_Copy(437, out, "a"), nullptr);
  EXPECT_EQ(out[0], 'x');
}

TEST(TextRoutinesTest, Comparisons) {
  EXPECT_EQ(Text_Compare(932, "ab", "ab"), 0);
  EXPECT_EQ(Text_Compare(932, "ab", "abc"), -1);
  EXPECT_EQ(Text_Compare(932, "\x82\xA0", "a"), 1);  // unsigned units
  // Code page 1201 puts the high byte first, so the units are 0x0100 and 0x00FF. Read the other
  // way round they would be 0x0001 and 0xFF00, and the result would flip.
  EXPECT_EQ(Text_Compare(1201, "\x01\x00\x00", "\x00\xFF\x00"), 1);
  EXPECT_EQ(Text_CompareWithAscii(1200, u"VID_", "VID_"), 0);
  EXPECT_EQ(Text_CompareWithAscii(1200, u"VID", "VID_"), -1);
  EXPECT_EQ(Text_CompareN(1200, u"VID_045E", u"VID_1234", 4), 0);
  EXPECT_EQ(Text_CompareN(1200, u"VID_045E", u"VID_1234", 5), -1);
  // A count beyond the end is harmless, as comparing stops at the common terminator.
  EXPECT_EQ(Text_CompareN(932, "ab", "ab", 10), 0);
}

TEST(TextRoutinesTest, CompareNoCaseFoldsAsciiOnly) {
  EXPECT_EQ(WideText_CompareNoCase(u"Hello", u"hELLO"), 0);
  EXPECT_EQ(WideText_CompareNoCase(u"abc", u"ABD"), -1);
  EXPECT_EQ(WideText_CompareNoCase(u"ａ", u"Ａ"), 1);  // full-width letters are not folded
  // Of two different characters the shorter one sorts first, whatever the
  // codes.
  EXPECT_EQ(Text_CompareNoCase(932, "\xFF", "\x82\xA0"), -1);
  EXPECT_EQ(Text_CompareNoCase(932, "ab", "a"), 1);
}

TEST(TextRoutinesTest, FindTextAndChar) {
  const char16_t* hay = u"abcabc";
  EXPECT_EQ(WideText_FindText(hay, u"ca"), hay + 2);
  EXPECT_EQ(WideText_FindText(hay, u"cd"), nullptr);
  EXPECT_EQ(WideText_FindText(hay, u""), hay);
  // An empty text yields null even for an empty pattern, unlike strstr, which would return the
  // text itself.
  EXPECT_EQ(WideText_FindText(u"", u""), nullptr);
  EXPECT_EQ(WideText_FindText(u"", u"a"), nullptr);
  // The character search steps over double-byte characters, so a trail byte
  // equal to "\" is not found.
  const char* path = "ソ\\x";
  // In Shift-JIS the first letter is the bytes 83 5C, and 5C is also the backslash; the real one
  // is at offset 2.
  EXPECT_EQ(Text_FindChar(932, path, '\\'), path + 2);
  EXPECT_EQ(Text_FindChar(932, path, 0x835C), path);
  EXPECT_EQ(Text_FindChar(932, path, 'y'), nullptr);
  const char16_t* wide = u"a\U0001F600b";
  EXPECT_EQ(WideText_FindChar(wide, 'b'), wide + 3);
  // A character beyond 0xFFFF is searched by its full code and found at the first unit of its
  // surrogate pair.
  EXPECT_EQ(WideText_FindChar(wide, 0x1F600), wide + 1);
}

TEST(TextRoutinesTest, CaseChangesOnlyAsciiLetters) {
  char text[] = "abソz";
  Text_ToUpper(932, text);
  EXPECT_EQ(std::string(text), "ABソZ");
  Text_ToLower(932, text);
  EXPECT_EQ(std::string(text), "abソz");
  char16_t wide[] = u"xｙz1";
  WideText_ToUpper(wide);
  EXPECT_EQ(std::u16string(wide),
            u"Xｙ"
            u"Z1");
}

TEST(TextRoutinesTest, NarrowWrappersUseTheNarrowCodePage) {
  CharCode_InitDefaults();
  char out[8] = {};
  NarrowText_Copy(out, "ab");
  NarrowText_AppendBounded(out, 4, "cdef");
  EXPECT_EQ(std::string(out), "abc");
  EXPECT_EQ(NarrowText_Length(out), 3);
  EXPECT_EQ(NarrowText_Compare(out, "abc"), 0);
  NarrowText_CopyBounded(out, 2, "xyz");
  EXPECT_EQ(std::string(out), "x");
}

// A Shift-JIS text converted to UTF-16 comes out whole whether it fits the
// stack buffer (up to 496 bytes) or needs a heap block.
TEST(TextRoutinesTest, ConvertedTextIsWholeOnTheStackAndOnTheHeap) {
  for (const std::size_t bytes : {0u, 496u, 497u, 2000u}) {
    std::string narrow;
    std::u16string expected;
    if (bytes >= 2) {
      // The two-byte letter comes last, so a conversion cut short at the end would lose it; 496
      // bytes become 495 wide units.
      narrow = std::string(bytes - 2, 'a') + "あ";
      expected = std::u16string(bytes - 2, u'a') + u"あ";
    }
    const ConvertedText converted(narrow.c_str(), static_cast<int>(narrow.size()), 932, 1200);
    ASSERT_NE(converted.get(), nullptr) << bytes;
    EXPECT_EQ(std::u16string(converted.get()), expected) << bytes;
  }
}

// A folder path of any length is set whole, and the current directory read
// back (a short substitute drive for such a folder) sets it again.
TEST(TextRoutinesTest, CurrentDirectoryTakesAFolderOfAnyLength) {
  test_support::TempDir dir;
  const test_support::CurrentFolderGuard home;
  std::string folder = dir.path().string();
  while (folder.size() < 1100) folder += "/" + std::string(100, 'x');
  std::filesystem::create_directories(folder);
  // Widening byte by byte is right for ASCII paths alone, so the temporary folder's path must be
  // ASCII.
  const std::u16string wide(folder.begin(), folder.end());
  ASSERT_EQ(CurrentDirectory_Set(wide.c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder);
  // The folder path has at least 1100 characters and would not fit these 1024 units, so what is
  // read back has to be a shorter form.
  char16_t now[1024] = {};
  CurrentDirectory_Get(now, sizeof(now));
  EXPECT_NE(now[0], 0);
  // Moving to the root first makes the next set prove itself; otherwise the folder would still be
  // current from before.
  ASSERT_EQ(CurrentDirectory_Set(u"\\"), 0);
  EXPECT_EQ(CurrentDirectory_Set(now), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder);
  win32::ForgetSubstituteDrives();
}

TEST(TextRoutinesTest, CurrentDirectoryRoundTrips) {
  test_support::TempDir dir;
  const test_support::CurrentFolderGuard home;
  char16_t before[1024];
  CurrentDirectory_Get(before, sizeof(before));
  const std::string path = dir.path().string();
  const std::u16string wide(path.begin(), path.end());
  EXPECT_EQ(CurrentDirectory_Set(wide.c_str()), 0);
  char16_t now[1024];
  EXPECT_EQ(CurrentDirectory_Get(now, sizeof(now)), now);
  EXPECT_NE(std::u16string(now), std::u16string(before));
  EXPECT_EQ(CurrentDirectory_Set(u"no-such-folder-here"), -1);
  EXPECT_EQ(CurrentDirectory_Set(before), 0);
  char16_t tiny[4];
  CurrentDirectory_Get(tiny, sizeof(tiny));
  // Eight bytes hold three characters and the terminator, so a path that does not fit is cut, yet
  // still terminated.
  EXPECT_EQ(WideLength(tiny), 3);
}

}  // namespace
