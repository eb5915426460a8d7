// The wait for a text input opened by the string command, and the two ways
// it ends: cancelled (the default text is stored) or accepted (the typed text
// is stored, its backslashes in the game's internal form).

#include <cstring>
#include <string>

#include "game/data/files/game_info.h"
#include "game/interpreter/event_interpreter.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/system_state.h"
#include "library/input/RzInputString.h"

namespace {

// The input-string states.
constexpr std::int32_t kInputTyping = 0;
constexpr std::int32_t kInputCancelled = 2;
// Up to this compatibility version Escape always ends a text input.
constexpr std::int16_t kEscapeAlwaysCancelsVersion = 202;
// The keyboard-input result of the system state.
constexpr std::int32_t kTextInputAccepted = 0;
constexpr std::int32_t kTextInputCancelled = -1;

// A backslash that stands for itself is kept as the bytes 01 02 01, so that
// the escape expansion does not read it as the start of a code.
std::string EscapeTypedBackslashes(const std::string& typed) {
  std::string text;
  text.reserve(typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '\\' && CharByteKindAt(typed, i) == kSingleByteChar) {
      text += "\x01\x02\x01";
    } else {
      text += typed[i];
    }
  }
  return text;
}

}  // namespace

bool EventInterpreter::WaitForTextInput() {
  if (inputString == 0) return false;
  const std::int32_t state = RuZiv::InputString_GetState(inputString);
  const bool escape = g_GameInput.escapePressed != 0;
  const bool escapeEnds =
      escape &&
      (g_GameInfo.value(kGameValueCompatibilityVersion) <= kEscapeAlwaysCancelsVersion || inputNoCancel == 0);
  if (state == kInputTyping && !escapeEnds && !g_GameInput.autoEnter) return true;

  g_TextInputActive = 0;
  if (escape || state == kInputCancelled) {
    CancelTextInput();
  } else {
    AcceptTextInput();
  }
  return false;
}

void EventInterpreter::CancelTextInput() {
  RuZiv::InputString_Delete(inputString);
  g_SystemState.textInputState = kTextInputCancelled;
  SetStringVarRelative(inputTarget, inputText);
  inputString = 0;
  inputNoCancel = 0;
}

void EventInterpreter::AcceptTextInput() {
  g_SystemState.textInputState = kTextInputAccepted;
  // The string command makes inputs of at most kMaxTextInputBytes characters,
  // each at most two bytes long.
  std::string typed(static_cast<std::size_t>(kMaxTextInputBytes) * 2 + 2, '\0');
  RuZiv::InputString_GetText(typed.data(), inputString);
  typed.resize(std::strlen(typed.c_str()));
  RuZiv::InputString_Delete(inputString);
  inputText = EscapeTypedBackslashes(typed);
  SetStringVarRelative(inputTarget, inputText);
  inputString = 0;
}

void EventInterpreter::CloseTextInput() {
  g_TextInputActive = 0;
  CancelTextInput();
}
