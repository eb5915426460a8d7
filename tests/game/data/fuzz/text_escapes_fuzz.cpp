// Fuzz target of escape expansion and the other walks over the game's texts.
// The first byte picks the options, the rest is the text:
//   bit 0 only value escapes; bit 1 wrapped between a prefix and a suffix;
//   bit 2 a first line of "@" and a number; bits 3-4 the text code
//   (Shift-JIS, every byte from 0x81 a lead byte, single-byte); bits 5-7
//   whose self variables are read (none, map events of the current map or
//   of a map that has none, common events that exist or not).
// The texts are expanded in a small game (the variable world, with escapes
// in some of its strings and names, two pictures) in the map scene, so that
// every report is made (and recorded, in a folder of the target's own).
//
// Whatever the text, nothing may be read outside it. The scanner's escapes
// must lie in order inside the text on the characters that open them; a
// text in which the scanner finds none (HasTextEscapes) comes back unchanged;
// and when the text holds no control code, every control code in what comes
// back is whole and made as MakeControlCode makes it. The conversions of
// control codes to text run over the text and over what came back.
//
// Built with the corpus driver it runs as a test over corpus/text_escapes.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   text_escapes_fuzz -max_total_time=300 corpus-copy/ tests/game/data/fuzz/corpus/text_escapes

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/data/database/database.h"
#include "game/shell/text/control_code_text.h"
#include "game/shell/text/text_bytes.h"
#include "game/shell/text/text_control_codes.h"
#include "game/data/text/text_escape_scan.h"
#include "game/data/text/text_escapes.h"
#include "game/data/variables/variable_store.h"
#include "game/pictures/picture_list.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/system_state.h"
#include "game/shell/state/text_charset.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

struct Options {
  bool valuesOnly;
  bool wrap;
  bool firstLineNumber;
  std::int32_t textCode;
  std::int32_t eventId;
  std::int32_t commonEventId;
  std::int32_t mapNumber;
};

Options OptionsOf(std::uint8_t bits) {
  constexpr std::int32_t kTextCodes[] = {1, 2, 5, 0};
  struct Context {
    std::int32_t eventId;
    std::int32_t commonEventId;
    std::int32_t mapNumber;
  };
  constexpr Context kContexts[] = {{-1, -1, -1}, {0, 0, 3},    {12, 1, 3},        {7999, 2, 3},
                                   {12, 3, 5},   {-5, -5, -5}, {99999, 99999, 3}, {0, 2, 2147483647}};
  const Context& context = kContexts[bits >> 5];
  return Options{(bits & 1) != 0, (bits & 2) != 0,       (bits & 4) != 0,  kTextCodes[(bits >> 3) & 3],
                 context.eventId, context.commonEventId, context.mapNumber};
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "text escapes fuzz: %s\n", what);
  std::abort();
}

// The small game, set up once; what an expansion may change is put back
// after every text, so that no text's outcome depends on those before it (a
// first-line number writes system variable 0, a random-value escape draws
// from the game's generator, a database escape may grow the variable
// database).
struct Game {
  game_test_support::VariableWorld world;
  game_test_support::WorldSnapshot snapshot;

  Game() {
    g_VariableStore.intVarSets[0].resize(10);
    g_VariableStore.SetVar(2000000 + 3, 7);
    g_VariableStore.SetVar(2000000 + 7, 42);
    g_VariableStore.SetStringVar(3000000 + 1, "\\v[3]");
    g_VariableStore.SetStringVar(3000000 + 2, "\x82\xA0<C>");
    g_VariableStore.SetStringVar(15000000 + 100 + 7, "common text");
    g_UserDatabase.DbSetString(0, 0, 1, "\\v[3]");
    g_UserDatabase.DbSetString(0, 1, 1, "\\udb[0:0:1]");
    g_UserDatabase.typeInfos[0].dataNames[1] = "B\\v[7]";
    g_VariableDatabase.DbSetInt(0, 0, 0, 55);
    PictureRecord text;
    text.number = -2;
    text.isString = true;
    text.textBlock.requestedText = "shown \\c[2]words";
    PictureRecord image;
    image.number = 5;
    image.fileName = "Picture/face.png";
    g_PictureList.records = {text, image};
    snapshot = game_test_support::WorldSnapshot();
  }
  ~Game() { g_PictureList = PictureList(); }

  void Restore() const { snapshot.Restore(); }
};

Game& TheGame() {
  static Game game;
  return game;
}

bool OpensEscape(std::string_view text, std::size_t pos, TextEscapeToken token) {
  switch (token) {
    case kEscapeCarriageReturn:
      return text[pos] == '\r';
    case kEscapeAlignLeft:
    case kEscapeAlignCentre:
    case kEscapeAlignRight:
      return text[pos] == '<';
    default:
      return text[pos] == '\\';
  }
}

void CheckScan(std::string_view text) {
  const TextEscapeList all = ScanTextEscapes(text, false);
  const TextEscapeList values = ScanTextEscapes(text, true);
  Require(all.tokens.size() == all.positions.size() && values.tokens.size() == values.positions.size(),
          "tokens and positions differ in number");
  std::size_t next = 0;
  std::size_t value = 0;
  for (std::size_t k = 0; k < all.tokens.size(); ++k) {
    const std::size_t pos = all.positions[k];
    Require(pos >= next && pos < text.size(), "an escape out of order or outside the text");
    Require(OpensEscape(text, pos, all.tokens[k]), "an escape on a character that opens none");
    next = pos + 1;
    const TextEscapeForm* form = FindTextEscapeForm(all.tokens[k]);
    if (form != nullptr && form->isValue) {
      Require(value < values.tokens.size() && values.tokens[value] == all.tokens[k] &&
                  values.positions[value] == pos,
              "the value escapes are not those of the whole scan");
      ++value;
    }
  }
  Require(value == values.tokens.size(), "a value escape the whole scan lacks");
}

// Every control code of `text` is whole and has the bytes MakeControlCode
// makes for its number and parameter.
void CheckControlCodes(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size(); pos += TextStepAt(text, pos)) {
    if (text[pos] != kControlCodeStart) continue;
    Require(pos + 2 < text.size(), "a control code cut short");
    const auto number = static_cast<std::uint8_t>(text[pos + 2]);
    const auto form = ControlCodeFormOf(number);
    Require(form.has_value(), "a control code of a number that is never written");
    const std::size_t size = std::size_t{ControlCodeLengthByte(*form)} + 1;
    Require(pos + size <= text.size(), "a control code reaching past the text");
    const std::string_view code = text.substr(pos, size);
    Require(MakeControlCode(static_cast<TextControlCode>(number), ReadControlCodeParameter(code)) == code,
            "a control code not as it is made");
  }
}

void RunConversions(const std::string& text) {
  UpgradeControlCodes(text);
  ControlCodesToText(text);
  ControlCodesToOneLineText(text);
  UnescapeBackslashCodes(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Game& game = TheGame();
  // Made anew for every text: it works in a folder of its own while it
  // lives, and the driver reads the next input from the folder it left.
  const game_test_support::ReportRecorder recorder;
  const Options options = OptionsOf(data[0]);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::int32_t textCodeBefore = g_TextCharset;
  g_TextCharset = options.textCode;

  CheckScan(text);
  RunConversions(text);
  const std::string expanded =
      ExpandTextEscapes(text, options.eventId, options.commonEventId, options.mapNumber, options.valuesOnly,
                        options.wrap, "\\f[20]<C>", "\\s[2]\\v[3]", options.firstLineNumber);
  RunConversions(expanded);
  // What the pre-compiler relies on to compare label texts as they are.
  if (!HasTextEscapes(text) && !options.wrap && !(options.firstLineNumber && text.starts_with('@'))) {
    Require(expanded == text, "a text without escapes changed");
  }
  if (text.find(kControlCodeStart) == std::string::npos) CheckControlCodes(expanded);

  g_TextCharset = textCodeBefore;
  game.Restore();
  return 0;
}
