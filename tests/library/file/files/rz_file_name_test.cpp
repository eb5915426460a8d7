/*
 * Checks that WideFileName gives the same text as a direct code page conversion, and which code
 * page pairs let ASCII pass unchanged. The conversion reads the global code pages, so a scoped
 * guard sets them before each name is built and restores them afterwards.
 */
#include "library/file/files/RzFileName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzFileNameAscii.h"

namespace {

using namespace RuZiv;

// Sets the code pages for one test and puts the earlier ones back.
class CodePages {
 public:
  CodePages(int narrow, int wide) {
    CharCode_InitDefaults();
    g_NarrowCodePage = narrow;
    g_WideCodePage = wide;
  }
  ~CodePages() {
    g_NarrowCodePage = narrowBefore_;
    g_WideCodePage = wideBefore_;
  }

 private:
  // Initializers run in declaration order and before the constructor body, so the defaults are in
  // place before either global is saved.
  std::int32_t narrowBefore_ = (CharCode_InitDefaults(), g_NarrowCodePage);
  std::int32_t wideBefore_ = g_WideCodePage;
};

// The capacity is passed in bytes, two per unit: a 3-byte name gets 22 units, or 44 bytes.
// Returning through c_str() cuts the result at its first null, dropping the padding.
std::u16string Converted(const std::string& narrow, int from, int to) {
  std::u16string wide(narrow.size() * 2 + 16, u'\0');
  CharCode_ConvertString(narrow.c_str(), -1, from, wide.data(), static_cast<int>(wide.size() * 2), to);
  return wide.c_str();
}

// The wide name, ASCII or not, short or long, is what converting it from
// the narrow to the wide code page gives, whatever the code pages are.
TEST(RzFileNameTest, WideNameMatchesTheCodePageConversion) {
  // With the terminator, 511 characters fill exactly 512 units and 512 characters need 513, so
  // both sides of that length are tried.
  const std::string names[] = {
      "C:\\Game\\Data\\map001.dat",
      "\\var\\tmp\\a~b\\c\\d.rza",
      "C:\\\x83\x66\x81\x5B\x83\x5E\\a.dat",
      std::string(511, 'a'),
      std::string(512, 'c'),
      std::string(600, 'b'),
      "",
  };
  const int narrowCodePages[] = {
      kCodePageShiftJis, kCodePageSimplifiedChinese, kCodePageKorean, kCodePageWestern, kCodePageUtf8,
      kCodePageRaw8,     kCodePageWesternEuro};
  for (const int wide : {kCodePageUtf16, kCodePageUtf16BigEndian}) {
    for (const int narrow : narrowCodePages) {
      const CodePages pages(narrow, wide);
      for (const std::string& name : names) {
        const WideFileName converted(name.c_str());
        // Stops here on null, since building a string from a null pointer is undefined.
        ASSERT_NE(converted.get(), nullptr);
        EXPECT_EQ(std::u16string(converted.get()), Converted(name, narrow, wide))
            << "narrow " << narrow << ", wide " << wide << ", " << name.size() << " bytes";
      }
    }
  }
}

TEST(RzFileNameTest, AsciiIsCopiedOnlyBetweenUtf16AndAByteCodePage) {
  EXPECT_TRUE(FileName_AsciiConvertsUnchanged(kCodePageShiftJis, kCodePageUtf16));
  EXPECT_TRUE(FileName_AsciiConvertsUnchanged(kCodePageUtf16, kCodePageShiftJis));
  EXPECT_TRUE(FileName_AsciiConvertsUnchanged(kCodePageUtf8, kCodePageUtf16));
  EXPECT_FALSE(FileName_AsciiConvertsUnchanged(kCodePageUtf16, kCodePageUtf16));
  // Big-endian units hold ASCII with the bytes swapped: 'A' is 00 41, not 41 00.
  EXPECT_FALSE(FileName_AsciiConvertsUnchanged(kCodePageUtf16BigEndian, kCodePageShiftJis));
  EXPECT_FALSE(FileName_AsciiConvertsUnchanged(kCodePageShiftJis, kCodePageUtf32));
  EXPECT_FALSE(FileName_AsciiConvertsUnchanged(0, kCodePageUtf16));
}

}  // namespace
