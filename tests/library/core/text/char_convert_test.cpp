// Converting whole texts between code pages.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "library/core/text/RzChar.h"
#include "platform/win32/system/codepage.h"

namespace {

using namespace RuZiv;

// Checks CharCode_ConvertString, which turns text of one code page into another and returns the
// size of the result in bytes with its terminator, or the size needed when the destination is
// null. The earlier tests state their results by hand or ask the system converter. The later ones
// run a slow reference beside the call, NaiveSameCodePageCopy for copies within one page and
// ConvertOneByOne for the generic path, and compare both the return value and the bytes. Their
// destinations are filled with a known pattern first, so that a byte written past the terminator
// shows.
std::string Bytes(const void* data, int size) { return std::string(static_cast<const char*>(data), size); }

// The terminator is not part of the result; Utf16Text below adds it where a test needs it.
std::string Utf16Bytes(const std::u16string& text) {
  return Bytes(text.data(), static_cast<int>(text.size() * 2));
}

// Every Unicode character that some one- or two-byte Shift-JIS code
// decodes to, asked of the system converter itself.
std::set<char16_t> ShiftJisRepertoire() {
  std::set<char16_t> repertoire;
  // A length of -1 makes the system count the terminator, so a return of 2 means exactly one
  // UTF-16 unit. Invalid bytes give 0 because of the flag, and a pair that is really two
  // characters gives 3: 0xA1 followed by 'A' is a half-width katakana and a letter, and is passed
  // over here.
  auto add = [&](const char* text) {
    win32::WCHAR out[4];
    if (win32::MultiByteToWideChar(932, win32::MB_ERR_INVALID_CHARS, text, -1, out, 4) == 2)
      repertoire.insert(out[0]);
  };
  // Zero is left out because it would end the text before any character.
  for (int byte = 1; byte < 0x100; ++byte) {
    const char text[2] = {static_cast<char>(byte), 0};
    add(text);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 1; trail < 0x100; ++trail) {
      const char text[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      add(text);
    }
  }
  return repertoire;
}

TEST(CharConvertTest, EveryShiftJisCharacterSurvivesTheRoundTrip) {
  // The test starts from characters and not from codes, because several Shift-JIS codes can stand
  // for one character and such a code need not come back as itself.
  const std::set<char16_t> repertoire = ShiftJisRepertoire();
  // Without this a failing system converter would leave the set empty and the loop below would
  // pass without testing anything.
  ASSERT_GT(repertoire.size(), 7000u);
  int failures = 0;
  for (char16_t unit : repertoire) {
    const char16_t text[2] = {unit, 0};
    char shiftJis[8] = {};
    const int narrowBytes = CharCode_ConvertString(text, -1, 1200, shiftJis, sizeof(shiftJis), 932);
    char16_t back[4] = {};
    const int wideBytes = CharCode_ConvertString(shiftJis, -1, 932, back, sizeof(back), 1200);
    // The bytes are a real Shift-JIS code of the same character.
    win32::WCHAR system[4] = {};
    win32::MultiByteToWideChar(932, win32::MB_ERR_INVALID_CHARS, shiftJis, -1, system, 4);
    // A single-byte character and its terminator make 2 bytes, the least a successful conversion
    // can return. On the way back one UTF-16 unit and its terminator make exactly 4.
    if (narrowBytes < 2 || wideBytes != 4 || back[0] != unit || system[0] != unit) {
      // The first nine characters are named; the rest are counted, and the check after the loop
      // reports the total.
      if (++failures < 10) ADD_FAILURE() << "U+" << std::hex << static_cast<int>(unit);
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(CharConvertTest, HiraganaA) {
  // The ones show that the terminator is really written and was not zero beforehand.
  char16_t out[4] = {1, 1, 1, 1};
  EXPECT_EQ(CharCode_ConvertString("\x82\xA0", -1, 932, out, sizeof(out), 1200), 4);
  EXPECT_EQ(out[0], 0x3042);
  EXPECT_EQ(out[1], 0);
}

TEST(CharConvertTest, DirectConverterCutsToTheDestination) {
  char out[8] = "xxxxxxx";
  // Three bytes hold "ab" and the terminator, so 'c' is dropped and the last 'x' stays. With a
  // null destination the direct converter ignores the size and reports all 4 bytes, even for size
  // 0.
  EXPECT_EQ(CharCode_ConvertString(u"abc", -1, 1200, out, 3, 65001), 3);
  EXPECT_EQ(Bytes(out, 4), std::string("ab\0x", 4));
  EXPECT_EQ(CharCode_ConvertString(u"abc", -1, 1200, nullptr, 3, 65001), 4);
  EXPECT_EQ(CharCode_ConvertString(u"abc", -1, 1200, nullptr, 0, 65001), 4);
  // Smaller than one terminator: nothing at all.
  char16_t wide[2] = {7, 7};
  EXPECT_EQ(CharCode_ConvertString("ab", -1, 932, wide, 1, 1200), 0);
  EXPECT_EQ(wide[0], 7);
  // The size counts bytes, not units: 2 bytes are one UTF-16 terminator, so the text becomes
  // empty.
  EXPECT_EQ(CharCode_ConvertString("ab", -1, 932, wide, 2, 1200), 2);
  EXPECT_EQ(wide[0], 0);
}

// A character that does not fit is skipped, and a smaller one after it may
// still be written.
TEST(CharConvertTest, DirectConverterSkipsWhatDoesNotFit) {
  char out[4] = "xxx";
  // The kana needs three UTF-8 bytes and a fourth for the terminator, which is more than 3. The
  // 'a' after it needs two with the terminator, so the result is "a" and 2 bytes.
  EXPECT_EQ(CharCode_ConvertString(u"あa", -1, 1200, out, 3, 65001), 2);
  EXPECT_EQ(Bytes(out, 2), std::string("a\0", 2));
}

TEST(CharConvertTest, CharactersBeyondTheDestinationAreSkipped) {
  const char16_t smiley[] = u"a\U0001F600b";
  char utf8[16] = {};
  // One byte for 'a', four for the emoji, one for 'b' and the terminator make 7. Shift-JIS has no
  // code for the emoji, which leaves "ab" and 3 bytes.
  EXPECT_EQ(CharCode_ConvertString(smiley, -1, 1200, utf8, sizeof(utf8), 65001), 7);
  // The literal is split because 'b' is a hex digit and would otherwise become part of the escape
  // before it.
  EXPECT_EQ(std::string(utf8), std::string("a\xF0\x9F\x98\x80"
                                           "b"));
  char shiftJis[16] = {};
  EXPECT_EQ(CharCode_ConvertString(smiley, -1, 1200, shiftJis, sizeof(shiftJis), 932), 3);
  EXPECT_EQ(std::string(shiftJis), "ab");
  char raw[16] = {};
  // Page 32765 keeps U+00E9 as the single byte 0xE9, while U+3042 is too large for one byte and is
  // dropped.
  EXPECT_EQ(CharCode_ConvertString(u"a\u00E9\u3042", -1, 1200, raw, sizeof(raw), 32765), 3);
  EXPECT_EQ(std::string(raw), "a\xE9");
  char32_t wide32[4] = {};
  EXPECT_EQ(CharCode_ConvertString("\xF0\x9F\x98\x80", -1, 65001, wide32, sizeof(wide32), 32766), 8);
  EXPECT_EQ(wide32[0], U'\U0001F600');
}

// Other pairs go through the generic path, which stops at the first
// character that does not fit and measures only within the given size.
TEST(CharConvertTest, GenericPathStopsAtTheFirstMisfit) {
  char out[4] = "xxx";
  // After 'a' two bytes are left, but 0xE9 becomes two UTF-8 bytes and the terminator needs a
  // third. The conversion ends there, although the 'b' behind it would have fitted.
  EXPECT_EQ(CharCode_ConvertString("a\xE9"
                                   "b",
                                   -1, 1252, out, 3, 65001),
            2);
  EXPECT_EQ(Bytes(out, 2), std::string("a\0", 2));
  EXPECT_EQ(CharCode_ConvertString("\xE9"
                                   "ab",
                                   -1, 1252, out, 3, 65001),
            3);
  EXPECT_EQ(Bytes(out, 3), std::string("\xC3\xA9\0", 3));
  // Unlike a direct converter, this path uses the size while measuring: 'a' and 'b' use up the 2
  // bytes, 'c' stops the count, and the terminator is added on top, giving 3. With size 0 not even
  // the terminator fits, so the answer is 0.
  EXPECT_EQ(CharCode_ConvertString("abc", -1, 1252, nullptr, 2, 65001), 3);
  EXPECT_EQ(CharCode_ConvertString("abc", -1, 1252, nullptr, 0, 65001), 0);
  EXPECT_EQ(CharCode_ConvertString("abc", -1, 1252, nullptr, 64, 65001), 4);

  char16_t wide[8] = {};
  EXPECT_EQ(CharCode_ConvertString("\x80"
                                   "A",
                                   -1, 1252, wide, sizeof(wide), 1200),
            6);
  EXPECT_EQ(wide[0], 0x20AC);
  EXPECT_EQ(wide[1], u'A');
}

TEST(CharConvertTest, AsciiStaysSingleBytesInChineseAndKorean) {
  for (int codePage : {936, 949, 950}) {
    char out[8] = {};
    EXPECT_EQ(CharCode_ConvertString(u"AB", -1, 1200, out, sizeof(out), codePage), 3) << codePage;
    EXPECT_EQ(std::string(out), "AB") << codePage;
  }
  char out[8] = {};
  // One double-byte character and a single zero byte make 3.
  EXPECT_EQ(CharCode_ConvertString(u"\u4E2D", -1, 1200, out, sizeof(out), 936), 3);
  EXPECT_EQ(std::string(out), "\xD6\xD0");
}

TEST(CharConvertTest, SourceUnitLimit) {
  char out[16] = {};
  // The limit counts units of the source, here UTF-16 units, and the terminator is added to what
  // was read. A limit of 0 therefore gives an empty text of 1 byte.
  EXPECT_EQ(CharCode_ConvertString(u"abc", 2, 1200, out, sizeof(out), 65001), 3);
  EXPECT_EQ(std::string(out), "ab");
  EXPECT_EQ(CharCode_ConvertString(u"abc", 0, 1200, out, sizeof(out), 65001), 1);
  // A character that crosses the limit is read whole.
  EXPECT_EQ(CharCode_ConvertString(u"a\U0001F600b", 2, 1200, out, sizeof(out), 65001), 6);
  // In Shift-JIS the units are bytes, and the limit of 2 falls inside the kana. It is taken whole:
  // one byte, three bytes and the terminator make 5. The narrow literal has to be stored as
  // Shift-JIS for this to hold.
  EXPECT_EQ(CharCode_ConvertString("aあb", 2, 932, out, sizeof(out), 65001), 5);
  EXPECT_EQ(std::string(out), "a\xE3\x81\x82");
  EXPECT_EQ(CharCode_ConvertString("abc", 2, 1252, out, sizeof(out), 65001), 3);
  EXPECT_EQ(CharCode_ConvertString("abc", 2, 932, out, sizeof(out), 932), 3);
  EXPECT_EQ(std::string(out), "ab");
}

TEST(CharConvertTest, SameCodePageCopiesUnits) {
  char16_t out[3] = {9, 9, 9};
  // Six bytes are three units: 'a', 'b' and the terminator. Measuring ignores the size and gives
  // four units, 8 bytes.
  EXPECT_EQ(CharCode_ConvertString(u"abc", -1, 1200, out, 6, 1200), 6);
  EXPECT_EQ(std::u16string(out), u"ab");
  EXPECT_EQ(CharCode_ConvertString(u"abc", -1, 1200, nullptr, 0, 1200), 8);
  EXPECT_EQ(CharCode_ConvertString(u"abc", -1, 1200, out, 1, 1200), 0);
  // Equal code pages alone are not enough for a copy: 437 to itself is refused with -1.
  EXPECT_EQ(CharCode_ConvertString("abc", -1, 437, out, 6, 437), -1);
}

// A copy within one code page, done the plain way: whole units while the
// source lasts and one more still leaves room for the terminator.
std::string NaiveSameCodePageCopy(const std::string& source, int unitSize, int sourceUnits, int destinationSize,
                                  int* result) {
  // The source must end in a whole zero unit, because without a unit limit nothing else keeps the
  // index inside the string.
  const auto unitAt = [&](int index) { return source.substr(static_cast<std::size_t>(index * unitSize), unitSize); };
  // Whole units are compared, since a wide character may contain zero bytes: 'a' in UTF-16 is 0x61
  // 0x00.
  const std::string terminator(unitSize, '\0');
  std::string out;
  int units = 0;
  // Taking one more unit needs room for units + 2: those already copied, this one and the
  // terminator. With 6 bytes of UTF-16, units 0 and 1 pass with 4 and 6 bytes, and unit 2 would
  // need 8, so two are copied and the result is 6.
  while ((sourceUnits < 0 || units < sourceUnits) && unitAt(units) != terminator &&
         (units + 2) * unitSize <= destinationSize) {
    out += unitAt(units);
    ++units;
  }
  *result = destinationSize < unitSize ? 0 : (units + 1) * unitSize;
  return destinationSize < unitSize ? std::string() : out + terminator;
}

TEST(CharConvertTest, SameCodePageCopyMatchesAPlainCopyForEveryUnitSize) {
  struct Case {
    int codePage;
    int unitSize;
    std::string text;  // without its terminator
  };
  // The wide texts hold runs of zero bytes that cross a unit boundary, as in 61 00 00 30. A copy
  // that looked for zero bytes without regard to units would end too early.
  const Case cases[] = {
      {932, 1, "ab\x82\xA0" "cdefgh"},
      {1200, 2, std::string("a\0\0\x30" "b\0c\0d\0", 10)},
      {32766, 4, std::string("a\0\0\0\0\x30\0\0\0\0\x01\0b\0\0\0", 16)},
  };
  for (const Case& c : cases) {
    const std::string source = c.text + std::string(c.unitSize, '\0');
    const int textUnits = static_cast<int>(c.text.size()) / c.unitSize;
    // The limits are none, an empty text, one unit, one short of the end, and one beyond the end,
    // where the terminator must still stop the copy.
    for (int sourceUnits : {-1, 0, 1, textUnits - 1, textUnits + 3}) {
      for (int destinationSize = 0; destinationSize <= static_cast<int>(source.size()) + 4; ++destinationSize) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", source units " << sourceUnits
                                        << ", destination bytes " << destinationSize);
        // Odd placement on both sides: the copy must not rely on alignment.
        alignas(8) char in[40] = {};
        std::memcpy(in + 1, source.data(), source.size());
        alignas(8) char out[48];
        std::memset(out, 0x5A, sizeof(out));
        int expectedResult = 0;
        const std::string expected =
            NaiveSameCodePageCopy(source, c.unitSize, sourceUnits, destinationSize, &expectedResult);
        EXPECT_EQ(CharCode_ConvertString(in + 1, sourceUnits, c.codePage, out + 3, destinationSize, c.codePage),
                  expectedResult);
        EXPECT_EQ(Bytes(out + 3, static_cast<int>(expected.size())), expected);
        // When nothing is to be written, this looks at the very first destination byte.
        EXPECT_EQ(out[3 + expected.size()], 0x5A) << "written past the copy";
        int measured = 0;
        // A megabyte is more than any of these texts needs, so the reference gives the full size,
        // which a null destination must report too.
        NaiveSameCodePageCopy(source, c.unitSize, sourceUnits, 1 << 20, &measured);
        EXPECT_EQ(CharCode_ConvertString(in + 1, sourceUnits, c.codePage, nullptr, 0, c.codePage), measured);
      }
    }
  }
}

TEST(CharConvertTest, UnicodeFormsConvertAmongThemselves) {
  const std::u16string text = u"a\u3042\U0001F600";
  char be16[16] = {};
  // Two units for 'a' and the kana, a surrogate pair and the terminator make five units, 10 bytes.
  // In UTF-32 the pair becomes one unit, so the next step gives four units, 16 bytes.
  EXPECT_EQ(CharCode_ConvertString(text.c_str(), -1, 1200, be16, sizeof(be16), 1201), 10);
  EXPECT_EQ(Bytes(be16, 10), std::string("\x00\x61\x30\x42\xD8\x3D\xDE\x00\x00\x00", 10));
  char be32[32] = {};
  EXPECT_EQ(CharCode_ConvertString(be16, -1, 1201, be32, sizeof(be32), 32767), 16);
  char16_t back[8] = {};
  EXPECT_EQ(CharCode_ConvertString(be32, -1, 32767, back, sizeof(back), 1200), 10);
  EXPECT_EQ(Utf16Bytes(back), Utf16Bytes(text));
  char shiftJis[8] = {};
  EXPECT_EQ(CharCode_ConvertString(be32, -1, 32767, shiftJis, sizeof(shiftJis), 932), 4);
  EXPECT_EQ(std::string(shiftJis), "a\x82\xA0");
}

TEST(CharConvertTest, Utf8WithABadLeadEndsThere) {
  char16_t out[8] = {};
  // The byte 0x80 can continue a UTF-8 character but not start one. It is treated as the end of
  // the text, so 'c' and 'd' are lost and two units and the terminator remain.
  EXPECT_EQ(CharCode_ConvertString("ab\x80"
                                   "cd",
                                   -1, 65001, out, sizeof(out), 1200),
            6);
  EXPECT_EQ(std::u16string(out), u"ab");
}

TEST(CharConvertTest, NullSourceIsAnEmptyText) {
  char16_t out[2] = {7, 7};
  EXPECT_EQ(CharCode_ConvertString(nullptr, -1, 932, out, sizeof(out), 1200), 2);
  EXPECT_EQ(out[0], 0);
}

}  // namespace

namespace {

// The generic path as the character routines describe it: read one
// character, convert its code, write it while it and the terminator fit.
int ConvertOneByOne(const void* source, int sourceUnits, int from, void* destination, int size, int to) {
  CharCode_ConvertCodePointPublic(0, from, to);  // builds both tables
  // With a null destination the routine just measures, and it returns 0 for what does not fit.
  // This gives the terminator's size and shows whether there is room for it.
  const int terminator = CharCode_WriteCharBounded(0, to, nullptr, size);
  if (terminator == 0) return 0;
  auto* out = static_cast<unsigned char*>(destination);
  const auto* in = static_cast<const unsigned char*>(source);
  int room = size;
  int written = 0;
  int unitsRead = 0;
  // CharCode_ReadChar advances unitsRead itself. A double-byte character may carry it past the
  // limit, hence the test for less and not for equality.
  while (sourceUnits < 0 || unitsRead < sourceUnits) {
    int length = 0;
    const std::uint32_t code = CharCode_ReadChar(in, from, &length, &unitsRead);
    if (code == 0) break;
    const std::uint32_t converted = CharCode_ConvertCodePoint(code, from, to);
    const int bytes = CharCode_WriteCharBounded(converted, to, nullptr, room);
    // Room for the terminator is held back when writing but not when measuring, which is why "abc"
    // measured within 2 bytes gives 3.
    if (bytes == 0 || (out != nullptr && bytes + terminator > room)) break;
    if (out != nullptr) CharCode_WriteChar(converted, to, out + written);
    in += length;
    written += bytes;
    room -= bytes;
    // The room left holds no more than the terminator, so no further character could be written.
    if (out != nullptr && room <= terminator) break;
  }
  if (out != nullptr) CharCode_WriteChar(0, to, out + written);
  return written + terminator;
}

// Shift-JIS and the Unicode forms have direct converters among themselves
// (and into raw 8-bit), which skip what does not fit instead of stopping.
bool HasDirectConverter(int from, int to) {
  // Page 32765 is a destination here but not a source, so a conversion out of it takes the generic
  // path.
  const std::set<int> sources = {932, 1200, 1201, 32766, 32767, 65001};
  const std::set<int> destinations = {932, 32765, 1200, 1201, 32766, 32767, 65001};
  return sources.count(from) != 0 && destinations.count(to) != 0;
}

std::string Utf16Text(const std::u16string& text) { return Utf16Bytes(text + u'\0'); }

// Every reader and writer of the generic path: the double-byte pages,
// the Western pages and raw 8-bit, UTF-8, UTF-16 in both byte orders and
// UTF-32, with characters the destination lacks, characters cut short by
// the terminator and four-byte characters.
TEST(CharConvertTest, GenericPathMatchesTheCharacterRoutines) {
  const std::string shiftJis = "a\x82\xA0\x83\x41 \xFD\x81";  // ends in a lead byte cut short
  const std::string gbk = "x\xD6\xD0\xCE\xC4y\x81";
  const std::string western = "Caf\xE9 \x80 \x81\xFF";
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xC3";
  const std::string utf16 = Utf16Text(u"A\u00E9\u20AC\u3042\U0001F600\u4E2D");
  std::string utf16Big;
  // Each pair of bytes changes places, which leaves the zero terminator as it is.
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) utf16Big += {utf16[i + 1], utf16[i]};
  std::u32string wide32 = U"b\u00FC\u6587\U0001F600";
  const std::string utf32(reinterpret_cast<const char*>(wide32.c_str()), (wide32.size() + 1) * 4);
  struct Source {
    int codePage;
    std::string text;
  } sources[] = {{932, shiftJis}, {936, gbk},       {949, gbk},       {950, gbk},
                 {1252, western}, {32764, western}, {32765, western}, {65001, utf8},
                 {1200, utf16},   {1201, utf16Big}, {32766, utf32}};
  const int destinations[] = {932, 936, 949, 950, 1252, 32764, 32765, 65001, 1200, 1201, 32766, 32767};
  for (const Source& source : sources) {
    // Four zero bytes end the text for every unit size, and they also supply the byte after a lead
    // byte that is cut short.
    const std::string text = source.text + std::string(4, '\0');
    for (int to : destinations) {
      // Pairs that are copied or converted directly follow other rules on misfits and would not
      // match the reference.
      if (to == source.codePage || HasDirectConverter(source.codePage, to)) continue;
      for (int units : {-1, 3}) {
        const int measured = ConvertOneByOne(text.data(), units, source.codePage, nullptr, 256, to);
        EXPECT_EQ(CharCode_ConvertString(text.data(), units, source.codePage, nullptr, 256, to), measured)
            << source.codePage << " to " << to;
        for (int size = 0; size <= measured + 2; ++size) {
          char expected[300];
          char actual[300];
          std::memset(expected, '#', sizeof expected);
          std::memset(actual, '#', sizeof actual);
          const int wanted = ConvertOneByOne(text.data(), units, source.codePage, expected, size, to);
          ASSERT_EQ(CharCode_ConvertString(text.data(), units, source.codePage, actual, size, to), wanted)
              << source.codePage << " to " << to << ", " << size << " bytes, " << units << " units";
          // The four bytes past the given size are compared too, so an overrun shows against the
          // '#' fill.
          ASSERT_EQ(Bytes(actual, size + 4), Bytes(expected, size + 4))
              << source.codePage << " to " << to << ", " << size << " bytes, " << units << " units";
        }
      }
    }
  }
}

// Western texts into UTF-8 convert most of their characters through a
// faster route than the generic loop; every byte, the end of the room
// falling anywhere, and unit limits must still give exactly what the
// character routines give, without touching the bytes after the
// terminator.
TEST(CharConvertTest, WesternTextIntoUtf8MatchesTheCharacterRoutinesWhereverItStops) {
  std::string text;
  for (int round = 0; round < 3; ++round) {
    // Since 37 has no factor in common with 255, each round holds every byte from 1 to 255 once in
    // mixed order, and never a zero that would end the text. Byte 1 of round 0 gives 38, and of
    // round 1 gives 49. Plain and accented characters thus alternate irregularly.
    for (int byte = 1; byte < 0x100; ++byte) text += static_cast<char>((byte * 37 + round * 11) % 255 + 1);
  }
  text += std::string(4, '\0');
  for (int from : {1252, 32764}) {
    for (int units : {-1, 0, 1, 9, 100, 400}) {
      const int measured = ConvertOneByOne(text.data(), units, from, nullptr, 4096, 65001);
      // Every size is tried, so the end of the room falls at each place within one-, two- and
      // three-byte characters. The buffers are 8 bytes longer than the largest size.
      for (int size = 0; size <= measured + 8; ++size) {
        std::string expected(measured + 16, '#');
        std::string actual(measured + 16, '#');
        const int wanted = ConvertOneByOne(text.data(), units, from, expected.data(), size, 65001);
        ASSERT_EQ(CharCode_ConvertString(text.data(), units, from, actual.data(), size, 65001), wanted)
            << from << ", " << size << " bytes, " << units << " units";
        ASSERT_EQ(actual, expected) << from << ", " << size << " bytes, " << units << " units";
      }
    }
  }
}

}  // namespace
