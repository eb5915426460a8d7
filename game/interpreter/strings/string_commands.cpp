// The string operation command: the order of its steps, the source kinds
// and the store. The operators' own actions are in the files beside it.

#include <cstdint>
#include <string>
#include <utility>

#include "game/data/text/text_escapes.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/shell/text/strip_control_blocks.h"

namespace {

constexpr std::int32_t kSourceKindMask = 0xF;
constexpr std::int32_t kIndirectTargetBit = 1 << 4;
constexpr std::int32_t kOperatorShift = 8;
constexpr std::int32_t kOperatorMask = 0xF;
constexpr std::int32_t kCancelAllowedBit = 1 << 12;
constexpr std::int32_t kStartWithTargetBit = 1 << 13;
constexpr std::int32_t kPlainStoreBit = 1 << 18;

bool LoadsTarget(std::int32_t op) {
  switch (op) {
    case kAppend:
    case kWriteFile:
    case kRemove:
    case kReplace:
    case kKeepBefore:
    case kKeepAfter:
    case kWriteBase64:
      return true;
    default:
      return false;
  }
}

std::int32_t TargetOf(EventInterpreter& interpreter, const EventCommand& command,
                      const StringOptions& options) {
  const std::int32_t named = ArgAt(command, 1);
  return options.indirectTarget ? interpreter.GetVarRelative(named) : named;
}

// Operator 0 of a string variable into a string slot, storing the text as
// it is: read where it lies, a text with nothing to expand is copied
// straight into the target's buffer (`stored`). Any other is read into the
// source for the plain steps.
void ReadVariableSource(StringOperation& operation) {
  EventInterpreter& interpreter = operation.interpreter;
  const StringOptions& options = operation.options;
  if (options.op != kAssign || options.plainStore) {
    operation.source = interpreter.GetStringVarRelative(operation.sourceVariable);
    return;
  }
  std::string copy;
  const std::string& text = interpreter.ReadStringVarRelative(operation.sourceVariable, copy);
  if (MayHoldTextEscapes(text) || VariableStore::IsIntegerVar(operation.target)) {
    operation.source = text;
    return;
  }
  interpreter.SetStringVarRelative(operation.target, text);
  operation.stored = true;
}

// The source text of the command's kind; false when a text input is asked
// for while another one is open.
bool ReadSource(StringOperation& operation) {
  EventInterpreter& interpreter = operation.interpreter;
  const std::int32_t variable = ArgAt(operation.command, 3);
  switch (operation.options.sourceKind) {
    case kSourceText:
      operation.source = StringAt(operation.command, 0);
      operation.ExpandInPlace(operation.source);
      return true;
    case kSourceVariable:
      operation.sourceVariable = variable;
      break;
    case kSourceIndirect:
      operation.sourceVariable =
          VariableStore::IsIntegerVar(variable) ? interpreter.GetVarRelative(variable) : variable;
      break;
    case kSourceTypedText:
      return StartTextInput(operation);
    default:
      return true;
  }
  ReadVariableSource(operation);
  return true;
}

// The operator's action; false when the command ends without storing.
bool RunOperator(StringOperation& operation) {
  const std::int32_t op = operation.options.op;
  if (operation.options.plainStore) {
    if (op == kAssign) operation.source = StripControlBlocks(operation.source);
    return true;
  }
  switch (op) {
    case kFirstLine:
    case kTakeFirstLine:
      TakeFirstLine(operation, op == kTakeFirstLine);
      return true;
    case kTakeFirstCharacter:
      TakeFirstCharacter(operation);
      return true;
    case kReadFile:
      return ReadFileAsSource(operation);
    case kWriteFile:
    case kWriteBase64:
      WriteLoadedText(operation, op == kWriteBase64);
      return false;
    case kListFolder:
      return ListFolderAsSource(operation);
    case kRemove:
      RemoveOccurrences(operation);
      return true;
    case kReplace:
      ReplaceOccurrences(operation);
      return true;
    case kKeepBefore:
    case kKeepAfter:
      KeepBeforeOrAfter(operation, op == kKeepAfter);
      return true;
    case kReadBase64:
      return ReadBase64AsSource(operation);
    default:  // 0, 1, 12 and 13: the texts as they are
      return true;
  }
}

void Store(StringOperation& operation) {
  // The source is expanded where it lies, and the target's text, when
  // loaded, extended in place: no third string is made for the sum.
  operation.ExpandInPlace(operation.source);
  std::string& result = operation.loaded.empty() ? operation.source : operation.loaded += operation.source;
  if (VariableStore::IsIntegerVar(operation.target)) {
    operation.interpreter.SetVarRelative(operation.target, LeadingDecimalNumber(result));
  } else {
    operation.interpreter.SetStringVarRelative(operation.target, std::move(result));
  }
}

}  // namespace

StringOptions::StringOptions(std::int32_t word)
    : sourceKind(word & kSourceKindMask),
      indirectTarget((word & kIndirectTargetBit) != 0),
      op((word >> kOperatorShift) & kOperatorMask),
      cancelAllowed((word & kCancelAllowedBit) != 0),
      startWithTarget((word & kStartWithTargetBit) != 0),
      plainStore((word & kPlainStoreBit) != 0) {}

StringOperation::StringOperation(EventInterpreter& runner, const EventCommand& cmd)
    : interpreter(runner),
      command(cmd),
      options(ArgAt(cmd, 2)),
      target(TargetOf(runner, cmd, options)),
      loaded(LoadsTarget(options.op) ? runner.GetStringVarRelative(target) : std::string()) {}

std::string StringOperation::Expand(std::string text) const {
  ExpandInPlace(text);
  return text;
}

void StringOperation::ExpandInPlace(std::string& text) const {
  ExpandTextEscapesInPlace(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap);
}

CommandResult ExecStringOperation(EventInterpreter& interpreter) {
  StringOperation operation(interpreter, *interpreter.current);
  if (!ReadSource(operation)) return CommandResult::Wait;
  if (!operation.stored && RunOperator(operation)) Store(operation);
  return CommandResult::Next;
}
