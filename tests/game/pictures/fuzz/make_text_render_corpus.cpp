// Writes the seed corpus of text_render_fuzz:
//   make_text_render_corpus tests/game/pictures/fuzz/corpus
// fills its text_render folder. The files are checked in; run this again
// when the control codes change.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/shell/text/text_control_codes.h"
#include "tests/support/fuzz/corpus_file.h"

namespace {

// The first byte of an input: the options of text_render_fuzz.
constexpr std::uint8_t kDraw = 1;
// The options are separate bits that a seed joins with |, except for the version values below.
constexpr std::uint8_t kChoice = 2;
constexpr std::uint8_t kZoom2 = 4;
constexpr std::uint8_t kScale200 = 8;
// The versions share a two-bit field, 0x10, 0x20 and 0x30, so a seed can take just one:
// kVersion229 | kVersion219 would equal kVersion202. With kDraw and kTurned, kVersion229 gives
// 0x51.
constexpr std::uint8_t kVersion229 = 1 << 4;
constexpr std::uint8_t kVersion219 = 2 << 4;
constexpr std::uint8_t kVersion202 = 3 << 4;
constexpr std::uint8_t kTurned = 0x40;
constexpr std::uint8_t kScaled = 0x80;
// The second: frames of typing, or the whole text at once.
constexpr char kWhole = '\xFF';

struct Seed {
  const char* name;
  std::uint8_t options;
  char frames;
  // May hold zero bytes, so its length comes from the std::string and not from a terminator.
  std::string text;
};

std::string Code(TextControlCode code, std::int32_t value = 0) { return MakeControlCode(code, value); }

// Every code that is written, each between two characters, with a value
// that does something.
std::string EveryCode() {
  std::string text;
  // A code numbered above 41 stays out of the seeds until this bound is raised. The unknown_codes
  // seed uses 0x2A, which is 42, as a byte beyond it.
  for (std::int32_t code = 1; code <= 41; ++code) {
    // Numbers without a form are no codes and are left out.
    if (!ControlCodeFormOf(static_cast<std::uint8_t>(code))) continue;
    // Used for the codes that the switch does not name.
    std::int32_t value = 1;
    switch (static_cast<TextControlCode>(code)) {
      case TextControlCode::FontSize:
        value = 30;
        break;
      case TextControlCode::Narrow:
        value = 123;
        break;
      case TextControlCode::TypingSpeed:
        value = 45;
        break;
      case TextControlCode::LineSpacing:
        value = 1004;
        break;
      case TextControlCode::MoveX:
      case TextControlCode::MoveY:
      case TextControlCode::SetX:
      case TextControlCode::SetY:
      case TextControlCode::LineStartX:
      case TextControlCode::FontSizeChange:
        value = 5003;
        break;
      case TextControlCode::IconSize:
        value = 150;
        break;
      default:
        break;
    }
    text += "A" + Code(static_cast<TextControlCode>(code), value);
    // This code is followed by two texts, parted by a comma and closed by a bracket, the same
    // shape the ruby seeds put after TextControlCode::Bracket.
    if (code == 9) text += "\x8A\xBF,\x82\xA9]";
    // These two are followed by a file name that runs up to the closing bracket.
    if (code == 23 || code == 34) text += "none.png]";
  }
  // Gives the last code a character after it, and then a second line.
  return text + "Z\nz";
}

}  // namespace

// Returns 2 for wrong arguments, 1 when a file cannot be written and 0 when all seeds are out.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_text_render_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/text_render/";
  const std::string ruby = Code(TextControlCode::Bracket);
  // Raw seeds with an explicit length keep their zero bytes: digits_below_base has 15 bytes, but
  // without the length it would end after 10, at its first zero. Their literals are split where a
  // letter follows an escape, because "\x08B" would be read as the single byte 0x8B. Several seeds
  // break off on purpose: inside a code, after a lone Shift-JIS lead byte, or before the closing
  // bracket. The text of EveryCode goes in three times: drawn whole, typed with 12 frames, and
  // without kDraw.
  const std::vector<Seed> seeds{
      {"every_code.bin", kDraw, kWhole, EveryCode()},
      {"every_code_typed.bin", kDraw, 12, EveryCode()},
      {"moves.bin", kDraw, kWhole,
       "A" + Code(TextControlCode::MoveX, 5010) + "B" + Code(TextControlCode::MoveY, 4990) + "C" +
           Code(TextControlCode::SetX, 5040) + "D" + Code(TextControlCode::SetY, 5030) + "E\nF"},
      {"lines.bin", kDraw, kWhole,
       Code(TextControlCode::LineStartX, 5030) + "A\n\nB" + Code(TextControlCode::LineSpacing, 994) + "\nC" +
           Code(TextControlCode::FontSize, 40) + "D\n" + Code(TextControlCode::LineHeight, 50) + "E"},
      {"choice_lines.bin", kDraw | kChoice, kWhole,
       "one\n\ntwo" + Code(TextControlCode::WaitForKey) + "\nthree"},
      {"typing.bin", kDraw, 6,
       "A" + Code(TextControlCode::InstantOn) + "BC" + Code(TextControlCode::InstantOff) + "D" +
           Code(TextControlCode::TypingSpeed, 0) + "EF" + Code(TextControlCode::ShortPause) + "G" +
           Code(TextControlCode::WaitForKey) + "H" + Code(TextControlCode::AutoClose) + "I"},
      {"ruby.bin", kDraw, kWhole,
       ruby + "\x8A\xBF\x8E\x9A,\x82\xA9\x82\xF1\x82\xB6]x" + ruby + "a,bcdefgh]y"},
      {"ruby_cut_short.bin", kDraw, kWhole, "x" + ruby + "\x8A\xBF"},
      {"ruby_without_end.bin", kDraw, kWhole, ruby + "ab,cd"},
      {"image_without_end.bin", kDraw, kWhole, "A" + Code(TextControlCode::Image) + "none"},
      {"codes_cut_short.bin", kDraw, kWhole, std::string("A\x01\x06\x02\x0E", 5)},
      {"lone_opener.bin", kDraw, kWhole, std::string("A\x01", 2)},
      {"unknown_codes.bin", kDraw, kWhole,
       std::string("A\x01\x02\x08"
                   "B\x01\x02\x2A"
                   "C\x01\x02\xFF"
                   "D",
                   13)},
      {"lead_byte_at_end.bin", kDraw, kWhole, "A\x82"},
      {"digits_below_base.bin", kDraw, kWhole,
       std::string("\x01\x05\x03\x01\x01\x01"
                   "A\x01\x06\x02\x00\x00\x00\x01"
                   "B",
                   15)},
      {"zoom_2_scale_200.bin", kDraw | kZoom2 | kScale200, kWhole,
       Code(TextControlCode::MoveX, 5010) + "A" + Code(TextControlCode::Icon, 3) + "B\nC"},
      {"turned_and_scaled.bin", kDraw | kTurned | kScaled, kWhole,
       Code(TextControlCode::ShadowOn) + "AB" + ruby + "\x8A\xBF,\x82\xA9]" +
           Code(TextControlCode::AlignCentre) + "\nCD"},
      {"old_version.bin", kDraw | kVersion202, kWhole,
       "\n" + Code(TextControlCode::MoveX, 5004) + "\nA" + Code(TextControlCode::SetY, 5002) + "\nB"},
      {"version_219.bin", kDraw | kVersion219, kWhole,
       Code(TextControlCode::FontSize, 1) + "A" + Code(TextControlCode::FontSize, 999) + "B"},
      {"version_229_turned.bin", kDraw | kVersion229 | kTurned, kWhole,
       Code(TextControlCode::LineStartX, 5020) + "A\nB"},
      {"measured_only.bin", 0, kWhole, EveryCode()},
  };
  for (const Seed& seed : seeds) {
    // Writes the options byte first, then the frames byte and the text. std::string(1,
    // seed.frames) makes a string of that one byte. A failure ends the run and leaves the files
    // written before it in place.
    if (!test_support::WriteCorpusFile(folder + seed.name, seed.options,
                                       std::string(1, seed.frames) + seed.text))
      return 1;
  }
  std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
  return 0;
}
