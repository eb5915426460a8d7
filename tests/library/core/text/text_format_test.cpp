// The layer's own formatter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzTextFormat.h"

namespace {

using namespace RuZiv;

// Formats in a narrow (Shift-JIS) format into a roomy buffer.
std::string Narrow(const char* format, ...) {
  // Anything longer than 2,047 characters is cut here, so a test of long output has to stay below
  // that or expect the cut. The arguments are read by the format alone: a value whose type does
  // not match its directive would be misread.
  char out[2048];
  va_list arguments;
  va_start(arguments, format);
  Text_FormatV(932, 0, 932, 1200, out, sizeof(out), format, arguments);
  va_end(arguments);
  return out;
}

std::u16string Wide(const char16_t* format, ...) {
  char16_t out[2048];
  va_list arguments;
  va_start(arguments, format);
  // The size counts char16_t units, not bytes as in CharCode_ConvertString, and so does the return
  // value of Text_Format.
  Text_FormatV(1200, 1, 932, 1200, out, 2048, format, arguments);
  va_end(arguments);
  return out;
}

// Each byte becomes one unit unchanged, which is right for ASCII and for nothing beyond it.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(TextFormatTest, IntegerFields) {
  EXPECT_EQ(Narrow("%5d", 42), "   42");
  EXPECT_EQ(Narrow("%-5d|", 42), "42   |");
  // The width of 5 includes the sign, and the zeros go between it and the digits.
  EXPECT_EQ(Narrow("%05d", -42), "-0042");
  EXPECT_EQ(Narrow("%+d", 7), "+7");
  EXPECT_EQ(Narrow("%x", 255), "ff");
  EXPECT_EQ(Narrow("%#X", 255), "0XFF");
  EXPECT_EQ(Narrow("%#o", 8), "010");
  EXPECT_EQ(Narrow("%.3d", 0), "000");
  EXPECT_EQ(Narrow("%d", 0), "0");
}

// Where the engine departs from the C library on integers: a zero value
// with precision 0 still shows its digit, and "#" always adds its prefix.
TEST(TextFormatTest, IntegerDeparturesFromTheCLibrary) {
  EXPECT_EQ(Narrow("%.0d", 0), "0");
  EXPECT_EQ(Narrow("%5.0x|", 0), "    0|");
  EXPECT_EQ(Narrow("%#x", 0), "0x0");
  EXPECT_EQ(Narrow("%#o", 0), "00");
  // The precision first makes 0010, and the prefix is then added to it. The C library would count
  // a leading zero from the precision as the prefix and give 0010.
  EXPECT_EQ(Narrow("%#.4o", 8), "00010");
  EXPECT_EQ(Narrow("%ld", -5), "-5");
  EXPECT_EQ(Narrow("%*d|", -5, 42), "42|");  // a negative width counts as 0
  EXPECT_EQ(Narrow("%.*d", -1, 0), "0");     // a negative precision counts as none
  // "h" keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(Narrow("%hd", 70000), "4464");
  // "I64" takes a 64-bit argument, while "I32" and "I" take 32 bits. A wrong size for the first
  // would shift the two arguments after it.
  EXPECT_EQ(Narrow("%I64d %I32d %Id", -9000000000LL, -1, 2), "-9000000000 -1 2");
  EXPECT_EQ(Narrow("%p", reinterpret_cast<void*>(0xABCD)), "0000ABCD");
}

TEST(TextFormatTest, FloatBasics) {
  // 0.25 is exact in binary, so the remainder is exactly half of the last digit and is dropped.
  // Rounding up needs more than half, as 0.26 has.
  EXPECT_EQ(Narrow("%.1f", 0.25), "0.2");
  EXPECT_EQ(Narrow("%.1f", 0.26), "0.3");
  EXPECT_EQ(Narrow("%f", 1.0), "1.000000");
  EXPECT_EQ(Narrow("%e", 1.0), "1.000000e+000");
  EXPECT_EQ(Narrow("%g", 100.0), "100");
  // "g" has six significant digits by default, and an exponent of 6 no longer fits them, so the
  // exponent form is used and its zeros are dropped.
  EXPECT_EQ(Narrow("%g", 1000000.0), "1e+006");
}

TEST(TextFormatTest, FloatLayouts) {
  EXPECT_EQ(Narrow("%010.2f", -3.14159), "-000003.14");
  EXPECT_EQ(Narrow("%-8.1f|", 2.25), "2.2     |");
  EXPECT_EQ(Narrow("%+.0f", 2.6), "+3");
  EXPECT_EQ(Narrow("%#.0f", 2.0), "2.");
  // Rounding up carries through both nines and adds a digit to the integer part.
  EXPECT_EQ(Narrow("%.2f", 9.996), "10.00");
  EXPECT_EQ(Narrow("%f", 1e20), "100000000000000000000.000000");
  EXPECT_EQ(Narrow("%.3E", -1234.56), "-1.235E+003");
  EXPECT_EQ(Narrow("%e", 1.5e-10), "1.500000e-010");
  EXPECT_EQ(Narrow("%e", 0.0), "0.000000e+000");
  // The digits 9.99 with a large remainder round up to 10, which has to be scaled again into 1.00
  // with the exponent one higher.
  EXPECT_EQ(Narrow("%.2e", 9.999), "1.00e+001");
  // An exponent of -4 is the last that "g" still writes in fixed form; the next line, at -5, takes
  // the exponent form.
  EXPECT_EQ(Narrow("%g", 0.0001), "0.0001");
  EXPECT_EQ(Narrow("%g", 0.00001), "1e-005");
  EXPECT_EQ(Narrow("%G", 1.5e-20), "1.5E-020");
  EXPECT_EQ(Narrow("%#g", 1.0), "1.00000");
  EXPECT_EQ(Narrow("%.3g", 1234.5), "1.23e+003");
  EXPECT_EQ(Narrow("%g", 0.0), "0");
  EXPECT_EQ(Narrow("%g", 123456.0), "123456");
  EXPECT_EQ(Narrow("%g", 999999.5), "1e+006");
  EXPECT_EQ(Narrow("%a", 1.0), "0x1.000000p+0");
  // 0.75 is 1.5 times 2 to the power -1, and 1.5 in hex is 1.8. Without a precision six hex digits
  // are written.
  EXPECT_EQ(Narrow("%A", -0.75), "-0x1.800000P-1");
  EXPECT_EQ(Narrow("%.0a", 3.0), "0x1p+1");  // a remainder of exactly half does not round
  EXPECT_EQ(Narrow("%.1a", 0.0), "0x0.0p+0");
  // The nearest double to 1.005 lies slightly below it, so the remainder is less than half.
  EXPECT_EQ(Narrow("%.2f", 1.005), "1.00");
}

TEST(TextFormatTest, InfinitiesAndNaNs) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Narrow("%f", infinity), "1.#INF00");
  EXPECT_EQ(Narrow("%.2f", infinity), "1.#J");
  EXPECT_EQ(Narrow("%.3f", nan), "1.#QO");
  // The '#' behind the cut does not round the 1 up, and the point stays although the precision is
  // 0.
  EXPECT_EQ(Narrow("%.0f", infinity), "1.");
  EXPECT_EQ(Narrow("%e", nan), "1.#QNAN0e+000");
  EXPECT_EQ(Narrow("%E", infinity), "1.#INF00E+000");
  EXPECT_EQ(Narrow("%g", -infinity), "-1.#INF");
  EXPECT_EQ(Narrow("%g", nan), "1.#QNAN");
  EXPECT_EQ(Narrow("%.3g", nan), "1.#R");
  EXPECT_EQ(Narrow("%+8.3f", infinity), "  +1.#IO");
  EXPECT_EQ(Narrow("%-8.3f|", -infinity), "-1.#IO  |");
  EXPECT_EQ(Narrow("%a", infinity), "0x1.#INF00p+0");
}

TEST(TextFormatTest, StringsAndCharacters) {
  EXPECT_EQ(Narrow("[%s]", static_cast<const char*>(nullptr)), "[]");
  EXPECT_EQ(Narrow("%5s", "abc"), "  abc");
  EXPECT_EQ(Narrow("%-5s|", "abc"), "abc  |");
  // The zero flag fills strings too, not just numbers.
  EXPECT_EQ(Narrow("%05s", "abc"), "00abc");
  EXPECT_EQ(Narrow("%.2s", "abc"), "ab");
  EXPECT_EQ(Narrow("%3c|%-3c|", 'x', 'y'), "  x|y  |");
  // "%S" and "%C" take text of the other width: UTF-16 in a narrow format and Shift-JIS in a wide
  // one. The argument is converted to the format's own code page.
  EXPECT_EQ(Narrow("%S", u"あa"),
            "\x82\xA0"
            "a");
  EXPECT_EQ(Narrow("%C", 0x3042), "\x82\xA0");
  EXPECT_EQ(Wide(u"%s", u"あ"), u"あ");
  EXPECT_EQ(Wide(u"%S|%C", "\x82\xA0", 'A'), u"あ|A");
  EXPECT_EQ(Wide(u"%c", 0x1F600), u"\xF600");  // one UTF-16 unit
}

TEST(TextFormatTest, LongConvertedStringsTakeAHeapBuffer) {
  const std::string longText(600, 'q');
  // The '!' shows that formatting goes on in the right place after the long string.
  const std::u16string got = Wide(u"%S!", longText.c_str());
  EXPECT_EQ(got, std::u16string(600, u'q') + u"!");
}

TEST(TextFormatTest, BrokenDirectivesRestartAtTheOffendingCharacter) {
  // A flag cannot follow the width, so the directive is given up without output and without taking
  // an argument, and the text goes on from the '-'.
  EXPECT_EQ(Narrow("%5-d", 42), "-d");
  EXPECT_EQ(Narrow("%.2.3d", 42), ".3d");
  EXPECT_EQ(Narrow("%hh5d|", 1), "5d|");
  EXPECT_EQ(Narrow("%l*d|", 1), "*d|");
  // The second '%' is the offending character here and starts a directive of its own, which prints
  // the 7.
  EXPECT_EQ(Narrow("%5%d", 7), "7");
  // An unknown letter prints itself and leaves the arguments alone, so the 7 is still there for
  // "%d".
  EXPECT_EQ(Narrow("%y%d", 7), "y7");
  EXPECT_EQ(Narrow("abc%"), "abc");
  EXPECT_EQ(Narrow("abc%-5"), "abc");
  EXPECT_EQ(Narrow("100%%"), "100%");
  // "Z" and "n" produce nothing, and no argument is passed for them here.
  EXPECT_EQ(Narrow("a%Zb%nc"), "abc");
  EXPECT_EQ(Narrow("%*-d", 4, 42), "42  ");  // flags go on after "*"
}

TEST(TextFormatTest, OutputStopsAtTheBufferAndStaysTerminated) {
  char16_t out[8];
  std::fill(out, out + 8, u'#');
  EXPECT_EQ(Text_Format(1200, 1, 932, 1200, out, 4, u"%s", u"abcdef"), 3);
  // Five units are compared: three letters, the terminator and the untouched '#' after it.
  EXPECT_EQ(std::u16string(out, 5), std::u16string(u"abc\0#", 5));
  // A number is written whole or not at all, and ends the formatting.
  EXPECT_EQ(Text_Format(1200, 1, 932, 1200, out, 6, u"ab%dcd", 12345), 2);
  EXPECT_EQ(std::u16string(out), u"ab");
  // Five characters and the terminator fill the six units exactly.
  EXPECT_EQ(Text_Format(1200, 1, 932, 1200, out, 6, u"%5d", 1), 5);
  EXPECT_EQ(std::u16string(out), u"    1");
  EXPECT_EQ(Text_Format(1200, 1, 932, 1200, out, 1, u"abc"), 0);
  EXPECT_EQ(out[0], 0);
  out[0] = u'#';
  // With size 0 not even a terminator is written, so the '#' must survive.
  EXPECT_EQ(Text_Format(1200, 1, 932, 1200, out, 0, u"abc"), 0);
  EXPECT_EQ(out[0], u'#');
  char narrow[4];
  EXPECT_EQ(Text_Format(932, 0, 932, 1200, narrow, 3, "aあ"), 1);  // the double-byte character does not fit
  EXPECT_EQ(std::string(narrow), "a");
}

TEST(TextFormatTest, LongFormatsAndPrecisions) {
  const std::string longFormat(5000, 'z');
  EXPECT_EQ(Narrow(longFormat.c_str()).size(), 2047u);
  const std::string digits = Narrow("%.1500f", 0.5);
  EXPECT_EQ(digits.size(), 1502u);
  EXPECT_EQ(digits.substr(0, 4), "0.50");
  EXPECT_EQ(Narrow("%.1100d", 7).size(), 1100u);
  // A precision too large to take a digit buffer for is cut to 1,024 digits.
  EXPECT_EQ(Narrow("%.300000000f", 0.5), "0.5" + std::string(1023, '0'));
  EXPECT_EQ(Narrow("%.300000000E", 1.0), "1." + std::string(1024, '0') + "E+000");
}

// A precision far beyond the buffer costs no more than the buffer: the body
// of a conversion is written whole or not at all, and its width still
// counts every digit.
TEST(TextFormatTest, HugePrecisionsIntoASmallBuffer) {
  // The body of "%.*f" for 1.0 is kHuge + 2 characters long. A width of kHuge + 45 therefore
  // leaves 43 spaces of padding, which fit into the buffer before the body ends the output. With
  // "-" the body comes first and nothing is written at all.
  constexpr int kHuge = 268435455;
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* format;
    int width;
    double value;
    std::string expected;
  } cases[] = {
      {"%.*f", 0, 1.0, ""},
      {"ab%.*e", 0, 0.1, "ab"},
      {"%.*a", 0, 3.0, ""},
      {"%.*f", 0, infinity, ""},
      {"%*.*f", kHuge + 45, 1.0, std::string(43, ' ')},  // 1, the point and the digits
      {"%-*.*f", kHuge + 45, 1.0, ""},
      {"%.*g|", 0, 0.5, "0.5|"},  // the zeros that "g" drops never fit
      {"%#.*g", 0, 0.5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    char out[64];
    // A width of 0 marks the formats without a "*" for the width. They must not be given that
    // argument, or the precision would be read from the wrong place.
    const int written = c.width != 0
                            ? Text_Format(932, 0, 932, 1200, out, 64, c.format, c.width, kHuge, c.value)
                            : Text_Format(932, 0, 932, 1200, out, 64, c.format, kHuge, c.value);
    EXPECT_EQ(std::string(out), c.expected);
    EXPECT_EQ(written, static_cast<int>(c.expected.size()));
  }
}

TEST(TextFormatTest, LongRunsOfZeroDigitsAreWrittenWhenTheyFit) {
  const int precision = 100000;
  std::string out(precision + 16, '#');
  const int written = Text_Format(932, 0, 932, 1200, out.data(), static_cast<int>(out.size()), "%.*f|%.*E",
                                  precision, 0.25, 3, 1.5);
  // The digits 2 and 5 use up two places of the precision, and zeros fill the rest.
  const std::string expected = "0.25" + std::string(precision - 2, '0') + "|1.500E+000";
  ASSERT_EQ(written, static_cast<int>(expected.size()));
  EXPECT_EQ(out.substr(0, expected.size()), expected);

  std::u16string wide(20, u'#');
  // "2." and twelve zeros make 14 units, and the comparison below takes in the terminator as a
  // fifteenth.
  EXPECT_EQ(Text_Format(1200, 1, 932, 1200, wide.data(), 20, u"%.*f", 12, 2.0), 14);
  EXPECT_EQ(wide.substr(0, 15), std::u16string(u"2.000000000000") + u'\0');
}

TEST(TextFormatTest, WrappersUseTheDefaultCodePages) {
  char narrow[16];
  // Two kana of two bytes each and the '=' make 5 bytes, provided the narrow literals are stored
  // as Shift-JIS. In UTF-16 the same text is 3 units.
  EXPECT_EQ(NarrowText_Format(narrow, sizeof(narrow), "%s=%S", "あ", u"い"), 5);
  EXPECT_EQ(std::string(narrow), "あ=い");
  char16_t wide[16];
  EXPECT_EQ(WideText_Format(wide, 16, u"%s=%S", u"あ", "い"), 3);
  EXPECT_EQ(std::u16string(wide), u"あ=い");
  // No size is passed, so the caller must provide enough room for the whole result.
  EXPECT_EQ(WideText_FormatUnbounded(wide, u"%d-%d", 1, 2), 3);
  EXPECT_EQ(std::u16string(wide), u"1-2");
}

// ---- Agreement with the C library on integer conversions ----

struct RandomSpec {
  // Two spellings of one directive are kept, because the C library is not given the "I32", "I64"
  // and "I" lengths.
  std::string ours;
  std::string theirs;
  bool starWidth = false;
  bool starPrecision = false;
  int width = 0;
  // -1 stands for no precision given, which differs from a precision of 0.
  int precision = -1;
  bool wide64 = false;
};

// Draws directives and values from one seeded generator, so that a failing run can be repeated.
// Each call to Next rewrites the whole spec; when it returns false, the spec and value are filled
// in but must not be compared.
class IntegerAgreement {
 public:
  explicit IntegerAgreement(unsigned seed) : random_(seed) {}

  // One random directive and value; false when the pair is one of the
  // documented departures from the C library.
  bool Next(RandomSpec& spec, long long& value) {
    // Fields set for the previous directive, such as a star width, must not carry over.
    spec = RandomSpec{};
    std::string flags;
    for (char flag : std::string("-+ #0")) {
      if (Chance(0.3)) flags += flag;
    }
    // The order of flags must not change the result, so it varies.
    std::shuffle(flags.begin(), flags.end(), random_);
    std::string width;
    if (Chance(0.15)) {
      spec.starWidth = true;
      // Star values are not negative, since a negative width or precision is handled differently
      // from the C library.
      spec.width = Pick(0, 25);
      width = "*";
    } else if (Chance(0.5)) {
      // A written width starts at 1, because a 0 would be read as a flag.
      width = std::to_string(Pick(1, 25));
    }
    std::string precision;
    if (Chance(0.15)) {
      spec.starPrecision = true;
      spec.precision = Pick(0, 20);
      precision = ".*";
    } else if (Chance(0.1)) {
      spec.precision = 0;
      precision = ".";
    } else if (Chance(0.4)) {
      spec.precision = Pick(0, 20);
      precision = "." + std::to_string(spec.precision);
    }
    const char conversion = "diouxX"[Pick(0, 5)];
    const int size = Pick(0, 2);  // 16, 32 or 64 bits
    static const char* const k32[] = {"", "l", "I32", "I"};
    static const char* const k64[] = {"ll", "I64"};
    std::string oursLength, theirsLength;
    if (size == 0) oursLength = theirsLength = "h";
    if (size == 1) oursLength = k32[Pick(0, 3)];
    if (size == 2) oursLength = k64[Pick(0, 1)], theirsLength = "ll";
    spec.wide64 = size == 2;
    // The angle brackets are ordinary text and show exactly where the padding begins and ends.
    spec.ours = "<%" + flags + width + precision + oursLength + conversion + ">";
    spec.theirs = "<%" + flags + width + precision + theirsLength + conversion + ">";

    value = RandomValue();
    long long effective = value;
    // The test for zero has to look at the value as the directive sees it: 65536 is not zero, but
    // its low 16 bits are.
    if (size == 0) effective = static_cast<unsigned short>(value);
    if (size == 1) effective = static_cast<unsigned>(value);
    const bool alternatePrefix =
        flags.find('#') != std::string::npos && conversion != 'd' && conversion != 'i';
    if (effective == 0 && (spec.precision == 0 || alternatePrefix)) return false;
    // In octal the prefix is added on top of the precision, so 8 with "%#.4o" gives 00010 and the
    // C library gives 0010.
    if (alternatePrefix && conversion == 'o' && spec.precision >= 0) return false;
    return true;
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  long long RandomValue() {
    // The values lie around the limits of 16, 32 and 64 bits, where a wrong argument size or sign
    // would show. The Pick below must match the number of entries, now 13.
    static const long long kEdges[] = {0,
                                       1,
                                       -1,
                                       7,
                                       -42,
                                       255,
                                       65535,
                                       65536,
                                       0x7FFFFFFF,
                                       -0x7FFFFFFFLL - 1,
                                       0xFFFFFFFFLL,
                                       std::numeric_limits<long long>::max(),
                                       std::numeric_limits<long long>::min()};
    switch (Pick(0, 3)) {
      case 0:
        return kEdges[Pick(0, 12)];
      case 1:
        return Pick(-1000, 1000);
      case 2:
        return static_cast<int>(random_());
      default:
        return static_cast<long long>(random_());
    }
  }

  std::mt19937_64 random_;
};

// The longest result has a width of 25 and two brackets, far below the 512 characters of the
// buffer.
template <typename... Values>
std::string Theirs(const std::string& format, Values... values) {
  char out[512];
  std::snprintf(out, sizeof(out), format.c_str(), values...);
  return out;
}

// Each directive is run in a narrow and in a wide format, and both must match the one result of
// the C library.
template <typename... Values>
void Compare(const RandomSpec& spec, int* failures, Values... values) {
  const std::string expected = Theirs(spec.theirs, values...);
  char narrow[512];
  Text_Format(932, 0, 932, 1200, narrow, sizeof(narrow), spec.ours.c_str(), values...);
  const std::u16string wideFormat = Widen(spec.ours);
  char16_t wide[512];
  Text_Format(1200, 1, 932, 1200, wide, 512, wideFormat.c_str(), values...);
  if (narrow != expected || std::u16string(wide) != Widen(expected)) {
    if (++*failures <= 10) ADD_FAILURE() << spec.ours << ": got " << narrow << ", C library " << expected;
  }
}

// The star values must be passed in the order in which the format reads them: width, precision,
// then the value. One too many or too few would shift everything after it.
template <typename Value>
void CompareWithStars(const RandomSpec& spec, Value value, int* failures) {
  if (spec.starWidth && spec.starPrecision) {
    Compare(spec, failures, spec.width, spec.precision, value);
  } else if (spec.starWidth) {
    Compare(spec, failures, spec.width, value);
  } else if (spec.starPrecision) {
    Compare(spec, failures, spec.precision, value);
  } else {
    Compare(spec, failures, value);
  }
}

TEST(TextFormatTest, IntegersAgreeWithTheCLibrary) {
  IntegerAgreement generator(20240611);
  int failures = 0;
  int compared = 0;
  RandomSpec spec;
  long long value = 0;
  for (int i = 0; i < 30000; ++i) {
    if (!generator.Next(spec, value)) continue;
    ++compared;
    // The argument must have the size that the directive reads. The "h" directives take an int as
    // well, since a short is promoted in a variable argument list.
    if (spec.wide64) {
      CompareWithStars(spec, value, &failures);
    } else {
      CompareWithStars(spec, static_cast<int>(value), &failures);
    }
  }
  // Guards against Next rejecting so many pairs that the comparison would mean little.
  EXPECT_GT(compared, 25000);
  EXPECT_EQ(failures, 0);
}

}  // namespace

namespace {

// Ordinary characters are pieces of their own: a short buffer takes every
// whole character that fits before the terminator, in both widths.
TEST(TextFormatTest, OrdinaryTextStopsAtTheLastWholeCharacterThatFits) {
  const std::string narrow = "テaスbトcd";
  const int narrowEnds[] = {0, 2, 3, 5, 6, 8, 9, 10};  // byte offsets after each character
  for (int size = 1; size <= 12; ++size) {
    char out[16];
    std::fill(out, out + 16, '#');
    int expected = 0;
    for (int end : narrowEnds) {
      // The last end that leaves room for the terminator wins. For size 5 that is offset 3,
      // because the next kana would end at 5 and need 6 bytes.
      if (end + 1 <= size) expected = end;
    }
    EXPECT_EQ(Text_Format(932, 0, 932, 1200, out, size, narrow.c_str()), expected) << size;
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(expected) + 1), narrow.substr(0, expected) + '\0')
        << size;
    EXPECT_EQ(out[expected + 1], '#') << size;  // nothing written past the terminator
  }
  const std::u16string wide = u"テa\U0001F600b";
  // The emoji takes two units, so no character ends at 3, and a buffer of 4 units still stops at
  // 2.
  const int wideEnds[] = {0, 1, 2, 4, 5};
  for (int size = 1; size <= 7; ++size) {
    char16_t out[8];
    std::fill(out, out + 8, u'#');
    int expected = 0;
    for (int end : wideEnds) {
      if (end + 1 <= size) expected = end;
    }
    EXPECT_EQ(Text_Format(1200, 1, 932, 1200, out, size, wide.c_str()), expected) << size;
    EXPECT_EQ(std::u16string(out, static_cast<std::size_t>(expected) + 1), wide.substr(0, expected) + u'\0')
        << size;
  }
}

}  // namespace

namespace {

// A narrow format is walked by characters of its code page: a lead byte
// takes the byte after it into its character, even a '%', and a lead byte
// cut short by the end of the text ends it. Fills and pads stop where the
// buffer does.
TEST(TextFormatTest, NarrowFormatsAreWalkedByCharacters) {
  struct Case {
    int codePage;
    const char* format;
    int size;
    std::string expected;
  };
  // In 932 and 936 the byte 0x81 takes the '%' with it, so "%d" is plain text and comes out
  // unchanged. In 1252 it is a character by itself and the directive prints 7. For "%8d" in 5
  // bytes, four of the seven spaces fit before the terminator, and the number is not reached.
  const Case cases[] = {
      {932, "\x81%d|", 64, "\x81%d|"},
      {936, "\x81%d|", 64, "\x81%d|"},
      {949, "\xB0\xA1%d|", 64, "\xB0\xA1" "7|"},
      {1252, "\x81%d|", 64, "\x81" "7|"},
      {932, "\xA1%d", 64, "\xA1" "7"},  // a half-width katakana is one byte
      {932, "ab\x81", 64, "ab"},
      {932, "%\x82\xA0%d", 64, "\x82\xA0" "7"},
      {932, "%5\x81", 64, ""},
      {932, "%8d", 5, "    "},
      {932, "%-8d|", 5, "7   "},
      {1252, "%08d", 4, "000"},
      {932, "%d%c", 2, "7"},
  };
  for (const Case& c : cases) {
    char out[64];
    std::fill(out, out + 64, '#');
    // Every format gets the same arguments; those it does not read are ignored.
    const int written = Text_Format(c.codePage, 0, c.codePage, 1200, out, c.size, c.format, 7, 'a', 'b');
    const std::string shown = std::string(c.format) + " in " + std::to_string(c.codePage);
    EXPECT_EQ(written, static_cast<int>(c.expected.size())) << shown;
    EXPECT_EQ(std::string(out), c.expected) << shown;
    EXPECT_EQ(out[c.expected.size() + 1], '#') << shown;
  }
}

}  // namespace

namespace {

// The float digits written the plain way, one digit per step in extended
// precision with fmod, floor and powers of ten: a value below 1 gives "0"
// for its integer part, and a remainder above half of the last digit adds
// one unit of that digit and writes all digits once more.
std::string PlainFixed(long double value, int precision, bool alternate) {
  for (int pass = 0;; ++pass) {
    long double integer = floorl(value);
    long double fraction = value - integer;
    std::string text = integer < 1 ? "0" : "";
    // The digits come out lowest first and are put in front of those already found.
    for (; integer >= 1; integer = (integer - fmodl(integer, 10)) / 10) {
      text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(fmodl(integer, 10))));
    }
    if (precision > 0 || alternate) text += '.';
    for (int i = 0; i < precision; ++i) {
      fraction *= 10;
      const long double digit = floorl(fraction);
      text += static_cast<char>('0' + static_cast<int>(digit));
      fraction -= digit;
    }
    // The fraction is now what remains in units of the last digit, so above 0.5 means above half.
    // For 0.26 with one decimal the digit is 2 and 0.6 remains; one tenth is added, and the second
    // pass cuts 0.36 to "0.3". For 0.25 exactly 0.5 remains and "0.2" stands. The second pass does
    // not round again.
    if (pass == 0 && fraction * 10 > 5) {
      value += powl(10.0L, -precision);
      continue;
    }
    return text;
  }
}

// One digit, the point and `precision` digits of the value scaled into
// [1, 10); the decimal exponent goes to *exponent.
std::string PlainSignificant(long double value, int precision, bool alternate, int* exponent) {
  for (int pass = 0;; ++pass) {
    long double mantissa = value;
    *exponent = 0;
    for (; mantissa != 0 && mantissa >= 10; mantissa /= 10) ++*exponent;
    // Without the test for zero this loop would not end, since zero stays below 1 however often it
    // is multiplied.
    for (; mantissa != 0 && mantissa < 1; mantissa *= 10) --*exponent;
    long double digit = floorl(mantissa);
    std::string text(1, static_cast<char>('0' + static_cast<int>(digit)));
    if (precision > 0 || alternate) text += '.';
    for (int i = 0; i < precision; ++i) {
      mantissa = (mantissa - digit) * 10;
      digit = floorl(mantissa);
      text += static_cast<char>('0' + static_cast<int>(digit));
    }
    if (pass == 0 && (mantissa - digit) * 10 > 5) {
      // One unit of the last digit, at the scale of the whole value: 1234.56 with three decimals
      // has exponent 3, so 1 is added, and 1235.56 is cut to 1.235. The next pass finds the
      // exponent anew, because 9.999 with two decimals becomes 10.009 and moves up to exponent 1.
      value += powl(10.0L, *exponent - precision);
      continue;
    }
    return text;
  }
}

std::string PlainExponent(int exponent) {
  char text[16];
  std::snprintf(text, sizeof(text), "e%c%03d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return text;
}

std::string WithoutTrailingZeros(std::string text) {
  // Without a point the zeros belong to the integer part, so "100" must keep them. With one, the
  // loop stops at the point at the latest.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string PlainGeneral(long double value, int precision, bool alternate) {
  // A precision of 0 counts as one significant digit.
  const int digits = precision == 0 ? 1 : precision;
  int exponent = 0;
  std::string text = PlainSignificant(value, digits - 1, alternate, &exponent);
  // The exponent is the one after rounding, so a value that rounds up to the next power of ten is
  // judged by its new size.
  if (exponent >= -4 && exponent < digits) {
    // The decimals make up the rest of the significant digits: 0.0001 has exponent -4, which with
    // six digits gives 9 decimals, 0.000100000, cut to 0.0001. The digits are taken afresh from
    // the unrounded value.
    text = PlainFixed(value, digits - exponent - 1, alternate);
    return alternate ? text : WithoutTrailingZeros(text);
  }
  return (alternate ? text : WithoutTrailingZeros(text)) + PlainExponent(exponent);
}

// The formatter takes shortcuts (64-bit integer digits, digits by
// comparison, runs of zeros kept as a count); over random values and
// precisions its digits are still those of the plain steps.
TEST(TextFormatTest, FloatDigitsAreThoseOfThePlainSteps) {
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> oneToTwo(1, 2);
  int failures = 0;
  for (int i = 0; i < 30000 && failures < 10; ++i) {
    double value = std::ldexp(oneToTwo(random), static_cast<int>(random() % 120) - 60);
    // Dividing by a power of two gives exact short fractions, so remainders of exactly half turn
    // up, which random mantissas would hardly produce.
    if (i % 5 == 0) value = static_cast<double>(random() % 1000000) / static_cast<double>(1 << (random() % 12));
    // Now and then the value spans nearly the whole range of a double, from about 2^-1000 to
    // 2^1000.
    if (i % 7 == 0) value = std::ldexp(oneToTwo(random), static_cast<int>(random() % 2000) - 1000);
    const int precision = static_cast<int>(random() % 22);
    const bool alternate = random() % 4 == 0;
    // The steps 3, 5 and 7 share no factor, so each conversion meets each kind of value.
    const char conversion = "feg"[i % 3];
    // The plain integer digits by fmod stop being whole numbers past 2^64.
    if (conversion != 'e' && value >= 0x1p63) continue;
    std::string expected;
    if (conversion == 'f') {
      expected = PlainFixed(value, precision, alternate);
    } else if (conversion == 'e') {
      int exponent = 0;
      expected = PlainSignificant(value, precision, alternate, &exponent);
      expected += PlainExponent(exponent);
    } else {
      expected = PlainGeneral(value, precision, alternate);
    }
    const std::string format = std::string(alternate ? "%#." : "%.") + std::to_string(precision) + conversion;
    const std::string got = Narrow(format.c_str(), value);
    if (got != expected) {
      ++failures;
      ADD_FAILURE() << format << " of " << value << ": " << got << ", plainly " << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
