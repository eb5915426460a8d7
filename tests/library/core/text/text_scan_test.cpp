// Scanning texts, and whole numbers to text and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "library/core/text/RzTextNumber.h"
#include "library/core/text/RzTextScan.h"

namespace {

using namespace RuZiv;

// Checks the scanner, which reads values out of a text by a scanf-like format, and the conversions
// between whole numbers and text. A scan takes the code page of input and format first and the
// code pages for narrow and wide results third and fourth; its result is the number of values
// stored. In these tests %s stores text as wide as the format and %S the other width. One test
// runs random inputs through both the scanner and sscanf, and others pin down where the two
// differ, such as empty input and mismatching literals.
TEST(TextScanTest, DeviceIdentifier) {
  std::int32_t vendor = 0;
  EXPECT_EQ(Text_Scan(1200, 1, 932, 1200, u"VID_045E", u"VID_%4X", &vendor), 1);
  EXPECT_EQ(vendor, 0x045E);
  std::int32_t product = 0;
  EXPECT_EQ(Text_Scan(1200, 1, 932, 1200, u"VID_045E&PID_028E", u"VID_%4X&PID_%4X", &vendor, &product), 2);
  EXPECT_EQ(product, 0x028E);
}

TEST(TextScanTest, NumbersAndWidths) {
  std::int32_t a = 0, b = 0, c = 0;
  // The width splits a run of digits: %3d takes 345 and the next %d goes on with 678.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "  -12 345678", "%d %3d%d", &a, &b, &c), 3);
  EXPECT_EQ(a, -12);
  EXPECT_EQ(b, 345);
  EXPECT_EQ(c, 678);
  // %i picks the base from the prefix: 0x1F is hexadecimal, 017 is octal and so 15, and -9 is
  // decimal.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "0x1F 017 -9", "%i %i %i", &a, &b, &c), 3);
  EXPECT_EQ(a, 0x1F);
  EXPECT_EQ(b, 017);
  EXPECT_EQ(c, -9);
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "777 ff", "%o %x", &a, &b), 2);
  EXPECT_EQ(a, 0777);
  EXPECT_EQ(b, 0xFF);
  std::int16_t small = 0;
  std::int64_t large = 0;
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "70000 9000000000", "%hd %I64d", &small, &large), 2);
  // Storing through %hd keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(small, static_cast<std::int16_t>(70000));
  EXPECT_EQ(large, 9000000000LL);
}

TEST(TextScanTest, SuppressedValuesAreNotCounted) {
  std::int32_t a = 0;
  // The suppressed conversion consumes the 1 but takes no argument, so a single pointer serves two
  // conversions.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "1 2", "%*d %d", &a), 1);
  EXPECT_EQ(a, 2);
}

TEST(TextScanTest, ScanningEnds) {
  std::int32_t a = 5, b = 5;
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "1 x", "%d %d", &a, &b), 1);
  // The variable of a failed conversion keeps its old value, so callers must go by the count.
  EXPECT_EQ(b, 5);
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "1", "%d %d", &a, &b), 1);
  // An explicit width of zero allows no characters, so the conversion fails although digits are
  // there.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "12", "%0d", &a), 0);
  // Empty input gives 0 here, where sscanf would return EOF.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "", "%d", &a), 0);
  // A literal mismatch does not end scanning: the input moves past it.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "a:7", "a-%d", &a), 1);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "50%9", "%d%%%d", &a, &b), 2);
  EXPECT_EQ(b, 9);
}

TEST(TextScanTest, FloatingPoint) {
  float f = 0;
  double d = 0;
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "-1.5 2.5e3", "%f %lf", &f, &d), 2);
  EXPECT_EQ(f, -1.5f);
  EXPECT_EQ(d, 2500.0);
  // Digits before the point may be missing, and the number ends at the "x": .25E-1 is 0.025.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, ".25E-1x", "%lg", &d), 1);
  EXPECT_DOUBLE_EQ(d, 0.025);
  // The point counts towards the width, so four characters are "1.23".
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "1.23456", "%4lf", &d), 1);
  EXPECT_DOUBLE_EQ(d, 1.23);
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, ".x", "%f", &f), 0);
}

TEST(TextScanTest, TextConvertsIntoTheArgumentsCodePage) {
  char narrow[16] = {};
  char16_t wide[16] = {};
  EXPECT_EQ(Text_Scan(1200, 1, 932, 1200, u"  あい う", u"%S %s", narrow, wide), 2);
  EXPECT_EQ(std::string(narrow), "あい");
  EXPECT_EQ(std::u16string(wide), u"う");
  char chars[4] = {'#', '#', '#', '#'};
  // %c skips no leading blank and adds no terminator: three characters are stored and the last "#"
  // stays.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, " ab", "%3c", chars), 1);
  EXPECT_EQ(std::string(chars, 4), " ab#");
  char16_t wideChar[2] = {u'#', u'#'};
  // The width counts characters, not bytes: two Shift-JIS bytes are read as one letter and stored
  // as one wide unit.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "あ", "%C", wideChar), 1);
  EXPECT_EQ(wideChar[0], u'あ');
  EXPECT_EQ(wideChar[1], u'#');
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "abcdef", "%3s", narrow), 1);
  EXPECT_EQ(std::string(narrow), "abc");
}

TEST(TextScanTest, Sets) {
  char word[16] = {};
  char rest[16] = {};
  // Leading blanks are skipped before a set even though the set does not contain them; in the C
  // library they would make it fail.
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "  abc123,x", "%[a-z]%[^,]", word, rest), 2);
  EXPECT_EQ(std::string(word), "abc");
  EXPECT_EQ(std::string(rest), "123");
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "aaaa", "%2[a]", word), 1);
  EXPECT_EQ(std::string(word), "aa");
  EXPECT_EQ(Text_Scan(932, 0, 932, 1200, "abc", "%h[a]", word), 0);
}

// Where the rules are the C library's (decimal, octal and hexadecimal
// numbers with an optional "-" and words and characters, all within their
// widths), the scanner stores and counts what sscanf does over random
// inputs; the inputs leave out what the two treat differently ("+", "0x",
// and a mismatching literal, which does not end this scanner).
TEST(TextScanTest, AgreesWithTheCLibraryOnItsCommonGround) {
  // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
  std::mt19937_64 random(20261214);
  const char alphabet[] = "0123456789abcdefgYZ -\t";
  int failures = 0;
  for (int i = 0; i < 20000 && failures < 10; ++i) {
    std::string input;
    // At most 13 characters are made, so any text result fits its 32-unit buffer; the alphabet's
    // own terminator is left out of the draw.
    for (int k = static_cast<int>(random() % 14); k > 0; --k) input += alphabet[random() % (sizeof(alphabet) - 1)];
    std::string format;
    const int count = static_cast<int>(random() % 3) + 1;
    char conversions[3] = {};
    for (int k = 0; k < count; ++k) {
      conversions[k] = "dxosc"[random() % 5];
      if (random() % 2) format += ' ';
      int width = static_cast<int>(random() % 6);
      const bool number = conversions[k] != 's' && conversions[k] != 'c';
      // Five characters give at most 99999, or fffff in hexadecimal, so numbers cannot overflow an
      // int, where the two might differ.
      if (number && width == 0) width = 5;  // values stay in range
      format += '%' + (width != 0 ? std::to_string(width) : std::string()) + conversions[k];
    }
    int theirNumbers[3] = {}, ourNumbers[3] = {};
    char theirTexts[3][32] = {}, ourTexts[3][32] = {};
    // Three pointers are passed however many conversions the format has; surplus arguments are
    // ignored.
    void* theirs[3];
    void* ours[3];
    for (int k = 0; k < 3; ++k) {
      const bool text = conversions[k] == 's' || conversions[k] == 'c';
      theirs[k] = text ? static_cast<void*>(theirTexts[k]) : static_cast<void*>(&theirNumbers[k]);
      ours[k] = text ? static_cast<void*>(ourTexts[k]) : static_cast<void*>(&ourNumbers[k]);
    }
    // sscanf returns EOF, a negative value, when input ends before the first conversion; it is
    // raised to 0 to match the scanner's count.
    const int theirCount = std::max(std::sscanf(input.c_str(), format.c_str(), theirs[0], theirs[1], theirs[2]), 0);
    const int ourCount = Text_Scan(932, 0, 932, 1200, input.c_str(), format.c_str(), ours[0], ours[1], ours[2]);
    bool same = theirCount == ourCount;
    // Values are compared up to the agreed count. Texts are compared over their whole zeroed
    // buffers, so a missing terminator or a stray write after the text shows as well.
    for (int k = 0; k < theirCount && same; ++k) {
      same = conversions[k] == 's' || conversions[k] == 'c'
                 ? std::memcmp(theirTexts[k], ourTexts[k], sizeof(theirTexts[k])) == 0
                 : theirNumbers[k] == ourNumbers[k];
    }
    if (!same) {
      ++failures;
      ADD_FAILURE() << "\"" << input << "\" with " << format << ": " << ourCount << " stored, the C library "
                    << theirCount;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(TextNumberTest, ToInt) {
  EXPECT_EQ(Text_ToInt(932, "  -12abc"), -12);
  EXPECT_EQ(Text_ToInt(932, "99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(Text_ToInt(932, "-99999999999"), std::numeric_limits<int>::min());
  // The smallest int must come out exactly, though its digits without the sign exceed the largest
  // int.
  EXPECT_EQ(Text_ToInt(932, "-2147483648"), std::numeric_limits<int>::min());
  EXPECT_EQ(Text_ToInt(1200, u"\t\r\n+42"), 42);
  EXPECT_EQ(Text_ToInt(932, "x1"), 0);
  EXPECT_EQ(Text_ToInt(932, "-"), 0);
  EXPECT_EQ(Text_ToInt(932, nullptr), 0);
  // Leading zeros use up no digit limit: 400 of them still leave 17.
  const std::string manyZeros = std::string(400, '0') + "17";
  EXPECT_EQ(Text_ToInt(932, manyZeros.c_str()), 17);
}

TEST(TextNumberTest, ToInt64WrapsAndRefusesLongRuns) {
  EXPECT_EQ(Text_ToInt64(932, "-9000000000"), -9000000000LL);
  // Unlike the int version, which clamps, this one wraps: the number is 2 to the 64th plus 1, so 1
  // remains.
  EXPECT_EQ(Text_ToInt64(932, "18446744073709551617"), 1);
  EXPECT_EQ(Text_ToInt64(932, std::string(255, '1').c_str()) != -1, true);
  // A run of 255 digits is still converted, with wrapping; from 256 digits on the answer is -1.
  EXPECT_EQ(Text_ToInt64(932, std::string(256, '1').c_str()), -1);
}

TEST(TextNumberTest, FromInt) {
  // The longest result, an int in base 2, needs 32 digits, a sign and a terminator, which 40 units
  // hold.
  char out[40];
  EXPECT_EQ(std::string(static_cast<char*>(Text_FromInt(932, 0, out, 10))), "0");
  // A negative number is written as a sign and its magnitude in base 16 too, not as two's
  // complement digits.
  EXPECT_EQ(std::string(static_cast<char*>(Text_FromInt(932, -255, out, 16))), "-ff");
  EXPECT_EQ(std::string(static_cast<char*>(Text_FromInt(932, std::numeric_limits<int>::min(), out, 10))),
            "-2147483648");
  EXPECT_EQ(std::string(static_cast<char*>(Text_FromInt(932, 35, out, 36))), "z");
  // A base of 0 is taken as decimal.
  EXPECT_EQ(std::string(static_cast<char*>(Text_FromInt(932, 12, out, 0))), "12");
  char16_t wide[40];
  EXPECT_EQ(std::u16string(WideText_FromInt(5, wide, 2)), u"101");
}

}  // namespace
