// Source kind 3: the text input the player types into. The command opens it
// and goes on at once, storing the empty text; the interpreter waits on the
// next frames until the input ends and stores the typed text (or, when it is
// cancelled, the text the target had before).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/files/game_info.h"
#include "game/data/variables/variable_id.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/state/text_charset.h"
#include "library/font/RzFont.h"
#include "library/input/RzInputLife.h"
#include "library/input/RzInputString.h"

namespace {

constexpr std::int32_t kShortestInput = 2;
// The system variable of the message font size.
constexpr std::int32_t kFontSizeVariable = static_cast<std::int32_t>(VariableIdRange::SystemVar) + 8;
// The keyboard-input state while an input is open (system variable 39).
constexpr std::int32_t kTextInputOpen = 1;
// Default font types: anti-aliased, or plain when Game.dat asks for another
// font selection.
constexpr RuZiv::FontType kAntialiasedFont = RuZiv::kFontTypeAntialiasBit;
constexpr RuZiv::FontType kPlainFont = 0;

// A backslash the player typed is kept as the bytes 01 02 01; the input shows
// it as the backslash it is.
std::string TypedBackslashesShown(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\x01\x02\x01") == 0) {
      shown += '\\';
      i += 2;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace

std::string CutInputStartText(std::string text, std::size_t maximum) {
  if (text.size() <= maximum) return text;
  std::size_t end = maximum;
  if (TextsAreUtf8()) {
    while (end > 0 && CharByteKindAt(text, end) == kTrailByte) --end;
  } else if (CharByteKindAt(text, maximum - 1) == kLeadByte) {
    --end;
  }
  text.resize(end);
  return text;
}

bool StartTextInput(StringOperation& operation) {
  if (g_TextInputActive != 0) return false;
  EventInterpreter& interpreter = operation.interpreter;
  g_TextInputActive = 1;
  g_SystemState.textInputState = kTextInputOpen;

  RuZiv::Font_SetDefaultSize(interpreter.GetVarRelative(kFontSizeVariable) * g_ScreenZoom);
  RuZiv::Font_SetDefaultType(g_GameInfo.setting(kGameSettingFontSelection) == 0 ? kAntialiasedFont
                                                                                : kPlainFont);
  RuZiv::Ime_SetEnabled(1);

  const std::int32_t maximum =
      std::clamp(interpreter.GetVarRelative(ArgAt(operation.command, 3)), kShortestInput, kMaxTextInputBytes);
  const bool cancelAllowed = operation.options.cancelAllowed;
  interpreter.inputString = RuZiv::InputString_Make(maximum, cancelAllowed ? 1 : 0, 0, 0, 0, 0);
  interpreter.inputNoCancel = cancelAllowed ? 0 : 1;
  RuZiv::InputString_SetActive(interpreter.inputString);
  if (operation.options.startWithTarget) {
    const std::string current = TypedBackslashesShown(interpreter.GetStringVarRelative(operation.target));
    RuZiv::InputString_SetText(interpreter.inputString,
                               CutInputStartText(current, static_cast<std::size_t>(maximum)).c_str());
  }

  interpreter.inputTarget = operation.target;
  interpreter.inputText = operation.loaded;
  operation.loaded.clear();
  operation.source.clear();
  return true;
}
