// Operators 2, 3 and 4: the first line or the first character of the source
// text, which operators 3 and 4 take off the source variable.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/interpreter/command_args.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/shell/text/find_in_text.h"
#include "game/shell/text/text_bytes.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// What a read of an ID that names no string slot gives.
constexpr char kNoStringSlot[] = "<<ERROR>>";

}  // namespace

void TakeFirstLine(StringOperation& operation, bool removeFromSource) {
  std::string& text = operation.source;
  text.erase(std::remove(text.begin(), text.end(), kCarriageReturn), text.end());
  const std::int32_t lineFeed = FindInText(text, std::string(1, kLineFeed), 0);
  const std::size_t lineEnd = lineFeed < 0 ? text.size() : static_cast<std::size_t>(lineFeed);
  const std::int32_t kind = operation.options.sourceKind;
  if (removeFromSource && (kind == kSourceVariable || kind == kSourceIndirect)) {
    const std::string rest = lineFeed < 0 ? std::string() : text.substr(lineEnd + 1);
    operation.interpreter.SetStringVarRelative(operation.sourceVariable, rest);
  }
  text.resize(lineEnd);
}

void TakeFirstCharacter(StringOperation& operation) {
  std::string& text = operation.source;
  // A whole control code, a whole character (in a UTF-8 text as long as its
  // first byte says, else two bytes at a lead byte), or one byte.
  const std::size_t length = text.empty() ? 0 : TextStepAt(text, 0);
  EventInterpreter& interpreter = operation.interpreter;
  const std::int32_t named = ArgAt(operation.command, 3);
  const std::string rest = text.substr(length);
  if (operation.options.sourceKind == kSourceVariable) {
    interpreter.SetStringVarRelative(named, rest);
  } else if (operation.options.sourceKind == kSourceIndirect) {
    // The variable named by int 3 when it holds a text, else the one whose
    // ID int 3 holds.
    const bool holdsText = interpreter.GetStringVarRelative(named) != kNoStringSlot;
    interpreter.SetStringVarRelative(holdsText ? named : interpreter.GetVarRelative(named), rest);
  }
  text.resize(length);
}
