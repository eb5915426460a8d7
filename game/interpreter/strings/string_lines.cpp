// Operators 2, 3 and 4: the first line or the first character of the source
// text, which operators 3 and 4 take off the source variable.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/shell/text/text_bytes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/text/find_in_text.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// What a read of an ID that names no string slot gives.
constexpr char kNoStringSlot[] = "<<ERROR>>";

// The bytes of the character that begins the text: a whole control code at
// 0x01 (its length byte, read unsigned, + 1), two at a lead byte, else one;
// never more than the text has.
std::size_t FirstCharacterLength(const std::string& text) {
  if (text.empty()) return 0;
  std::size_t length = 1;
  if (text[0] == kControlCodeStart) {
    length = text.size() > 1 ? static_cast<std::uint8_t>(text[1]) + 1u : 1u;
  } else if (CharByteKindAt(text, 0) == kLeadByte) {
    length = 2;
  }
  return std::min(length, text.size());
}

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
  const std::size_t length = FirstCharacterLength(text);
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
