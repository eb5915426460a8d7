// Writes the seed corpus of text_escapes_fuzz:
//   make_text_escapes_corpus tests/game/data/fuzz/corpus
// fills its text_escapes folder. The files are checked in; run this again
// when the escapes change.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fuzz/corpus_file.h"

namespace {

// The first byte of an input: the options of text_escapes_fuzz.
constexpr std::uint8_t kValuesOnly = 1;
constexpr std::uint8_t kWrap = 2;
constexpr std::uint8_t kFirstLineNumber = 4;
// Bits 3-4 hold an index into the fuzz target's text code table, not the code itself: 1 << 3 picks
// entry 1 (code 2) and 2 << 3 entry 2 (code 5).
constexpr std::uint8_t kWideLeadBytes = 1 << 3;
constexpr std::uint8_t kSingleByte = 2 << 3;
// Bits 5-7 pick a whole context, of which the name gives only the event: 2 << 5 is event 12 with
// common event 1, 3 << 5 is event 7999 with common event 2, both on map 3.
constexpr std::uint8_t kEvent12 = 2 << 5;
constexpr std::uint8_t kEvent7999 = 3 << 5;

struct Seed {
  const char* name;
  std::uint8_t options;
  std::string text;
};

bool Write(const std::string& path, const Seed& seed) {
  return test_support::WriteCorpusFile(path, seed.options, seed.text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_text_escapes_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/text_escapes/";
  // In a literal, a hex escape such as \x81 swallows every hex digit after it. The text that
  // follows one must therefore start with another character, here a backslash or '<', or the
  // literal must be split.
  const std::vector<Seed> seeds{
      {"values.bin", kEvent12,
       "\\v[\\v[3]] \\v1[2] \\s[1] \\self[2] \\cself[7] \\cself[12] \\sys[36] \\sysS[0]"},
      {"layout.bin", 0,
       "\\c[100]\\f[24]\\-[-3]\\font[2]\\m[99999]\\E\\N\\r[a,b]\\>\\<\\sp[0]\\.\\!\\^<L><C><R>\\i[3]"
       "\\img[x.png]\\mx[5]\\my[-5]\\A+\\A-\\ax[1]\\ay[2]\\iS[4]\\cE[-1]\\imgS[y]\\wE[9]\\cS[3]\\isize[50]"
       "\\bx[7]\\mf[-2]\\sh+\\sh-\\space[3]"},
      {"databases.bin", kEvent7999,
       "\\udb[0:1:1] \\udb[0:0:1] \\cdb[0:0:0] \\sdb[0] \\udb[0]x:1] \\udb[1\\v[7]] \\udb[0:1] "
       "\\udb[100:0:0]"},
      {"first_line_wrapped.bin", kFirstLineNumber | kWrap, "@12\nline\r\n\\pic[-2]\\pic[5]\\pic[4]"},
      {"values_only.bin", kValuesOnly, "\\c[3]\\v[3]a\\\\b\r\n<L>\\E\\pic[1]\\s[2]"},
      {"cut_short.bin", 0,
       "\x82\xA0\\v[3]\x81\\\\c[1 \\v[99999999999999]\\c[-2147483649]\\f[\\udb[0:\\self[\\cdb[\x81"},
      {"wide_leads.bin", kWideLeadBytes, "\xA4\\v[3]\xFE<C>\\c[2]\x81"},
      {"single_byte.bin", kSingleByte, "\x81\\v[3]\x9F<R>\\font[9]\\-[500]"},
  };
  // Stops at the first failure with exit code 1; seeds already written stay in the folder.
  for (const Seed& seed : seeds) {
    if (!Write(folder + seed.name, seed)) return 1;
  }
  return 0;
}
