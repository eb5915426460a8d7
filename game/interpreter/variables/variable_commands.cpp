// Command 121, the variable operation: target op= (A calc B), over one
// target, a range of targets or a variable-database cell, in integer or
// real-number arithmetic (variable_arithmetic.h). A string target takes a
// copy of a string instead. Every pass of a range reads its operands again.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/data/database/database.h"
#include "game/data/text/text_escapes.h"
#include "game/data/variables/element_or_null.h"
#include "game/data/variables/system_variable_places.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/game_random.h"

namespace {

using namespace variable_operation;
using namespace narrow_variable_operation;

// IDs below this are constants: an indirect operand or target must not be one.
constexpr std::int32_t kFirstVariableId = 1000000;
// This common event's string self variables by their relative form.
constexpr std::int32_t kFirstThisCommonSelfText = 1600005;
constexpr std::int32_t kLastThisCommonSelfText = 1600009;
constexpr std::int32_t kAfterStringVars = 4000000;

struct Operation {
  explicit Operation(const EventCommand& command)
      : command(command),
        options(ArgAt(command, 4)),
        assignment((options >> 8) & 15),
        calculation((options >> 12) & 15) {}

  bool Has(std::int32_t bit) const { return (options & bit) != 0; }
  // Argument 5, when the range bit is set; a negative extent counts as 0.
  std::int64_t Extent() const { return Has(kRange) ? std::max(ArgAt(command, 5), 0) : 0; }

  const EventCommand& command;
  std::int32_t options;
  std::int32_t assignment;
  std::int32_t calculation;
};

// The value an ID names: its integer, or the number its string starts with.
std::int32_t ValueAt(EventInterpreter& interpreter, std::int32_t id) {
  return VariableStore::IsIntegerVar(id) ? interpreter.GetVarRelative(id)
                                         : LeadingDecimalNumber(interpreter.GetStringVarRelative(id));
}

std::int32_t Operand(EventInterpreter& interpreter, const Operation& op, std::size_t argument,
                     bool isConstant) {
  const std::int32_t value = ArgAt(op.command, argument);
  return isConstant ? value : ValueAt(interpreter, value);
}

// The ID of the pass: argument 1 + pass, or the database cell named by
// arguments 5-7 (read again for every pass). Out-of-range parts wrap like
// the store's own 32-bit IDs.
std::int32_t NamedId(EventInterpreter& interpreter, const Operation& op, std::int64_t pass) {
  const std::int32_t first = ArgAt(op.command, 1);
  if (first != kDatabaseCellTarget) return Wrapped(first + pass);
  const std::int64_t type = interpreter.GetVarRelative(ArgAt(op.command, 5));
  const std::int64_t data = interpreter.GetVarRelative(ArgAt(op.command, 6));
  const std::int64_t item = interpreter.GetVarRelative(ArgAt(op.command, 7));
  return DatabaseCellTargetId(type, data, item);
}

void ReportConstantId(const char* message, std::int32_t value) {
  ReportError(FormatText(LookupMessage(message), value), GetEventPositionText(), "");
}

// Resolves an indirect operand: the value read is the ID whose value counts.
// False (after the report) when that value is a constant.
bool ResolveIndirect(EventInterpreter& interpreter, std::int32_t& operand, const char* message) {
  if (operand < kFirstVariableId) {
    ReportConstantId(message, operand);
    return false;
  }
  operand = ValueAt(interpreter, operand);
  return true;
}

// The text slot an ID that is not an integer names, read in place: a string
// variable, or a common event's string self variable (this one's by its
// relative form); false for every other kind. `text` is null for a slot not
// made yet, which reads as empty.
bool FindStoredText(const EventInterpreter& interpreter, std::int32_t id, const std::string*& text) {
  VariableStore& store = g_VariableStore;
  constexpr auto kFirstStringVar = static_cast<std::int32_t>(VariableIdRange::StringVar);
  if (id >= kFirstStringVar && id < kAfterStringVars) {
    text = ElementOrNull(store.stringVars, id - kFirstStringVar);
    return true;
  }
  std::int32_t commonEvent = interpreter.commonEvent;
  std::int32_t slot = id % 100;
  if (id >= kFirstThisCommonSelfText && id <= kLastThisCommonSelfText) {
    if (commonEvent < 0 || commonEvent >= fast_slots::kCommonEventsWithSelfIds) return false;
  } else if (id >= fast_slots::kFirstCommonSelf && id < fast_slots::kAfterCommonSelf && IsCommonSelfStringSlot(slot)) {
    commonEvent = (id - fast_slots::kFirstCommonSelf) / 100;
  } else {
    return false;
  }
  const auto* texts = ElementOrNull(store.commonSelfStrings, commonEvent);
  text = texts != nullptr ? ElementOrNull(*texts, slot - kFirstCommonSelfStringSlot) : nullptr;
  return true;
}

// ReadStringVarRelative, the text slots FindStoredText finds read there.
const std::string& ReadText(EventInterpreter& interpreter, std::int32_t id, std::string& scratch) {
  const std::string* text = nullptr;
  if (!FindStoredText(interpreter, id, text)) return interpreter.ReadStringVarRelative(id, scratch);
  // As the plain read leaves it.
  g_VariableStore.oneShotMapNumber = interpreter.startMap;
  return text != nullptr ? *text : scratch;
}

// A string target takes the escape-expanded text of string slot B, after
// its own text when the assignment is "+=". A number on the left of the
// right-hand side is refused.
void RunStringTarget(EventInterpreter& interpreter, const Operation& op, std::int32_t target) {
  const bool append = op.assignment == 1;
  // A string variable or string self variable that exists takes its text in
  // place, while no value watch may log the write.
  std::string* inPlace = nullptr;
  if (const std::string* stored = nullptr;
      (g_DebugWindowOpen == 0 || g_WatchedVariables.empty()) && FindStoredText(interpreter, target, stored)) {
    inPlace = const_cast<std::string*>(stored);
  }
  std::string text;
  if (append && inPlace != nullptr) {
    // As the plain read of the target leaves it.
    g_VariableStore.oneShotMapNumber = interpreter.startMap;
  } else if (append) {
    text = interpreter.GetStringVarRelative(target);
  }
  std::int32_t a = ArgAt(op.command, 2);
  std::int32_t b = ArgAt(op.command, 3);
  if (op.Has(kIndirectFirst)) a = interpreter.GetVarRelative(a);
  if (op.Has(kIndirectSecond)) b = interpreter.GetVarRelative(b);
  if (a != 0 && (VariableStore::IsIntegerVar(a) || op.Has(kFirstIsConstant))) {
    ReportError(LookupMessage("エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                LookupMessage("格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"),
                GetEventPositionText());
    return;
  }
  // The source read where it lies; a text with nothing to expand is stored
  // as it is, without a copy of its own.
  std::string copy;
  const std::string& source = op.calculation == 0 && b != 0 ? ReadText(interpreter, b, copy) : copy;
  const bool none = std::string_view(source) == kNoStringValue;
  if (!none && !MayHoldTextEscapes(source)) {
    if (inPlace != nullptr) {
      // As the plain store leaves it: no map number pending.
      g_VariableStore.oneShotMapNumber = -1;
      if (!append) {
        *inPlace = source;
      } else if (&source == inPlace) {
        inPlace->append(std::string(source));
      } else {
        inPlace->append(source);
      }
    } else if (append) {
      text += source;
      interpreter.SetStringVarRelative(target, std::move(text));
    } else {
      interpreter.SetStringVarRelative(target, source);
    }
    return;
  }
  if (append && inPlace != nullptr) text = *inPlace;
  text += ExpandTextEscapes(none ? std::string() : std::string(source), interpreter.mapEvent,
                            interpreter.commonEvent, interpreter.startMap);
  interpreter.SetStringVarRelative(target, std::move(text));
}

// One pass over an integer target; false when a report ends the command.
bool RunIntegerPass(EventInterpreter& interpreter, const Operation& op, std::int32_t named,
                    std::int32_t target) {
  std::int32_t current = interpreter.GetVarRelative(named);
  std::int32_t a = Operand(interpreter, op, 2, op.Has(kFirstIsConstant));
  std::int32_t b = Operand(interpreter, op, 3, op.Has(kSecondIsConstant));
  if (op.Has(kIndirectFirst) &&
      !ResolveIndirect(interpreter, a,
                       "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d")) {
    return false;
  }
  if (op.Has(kIndirectSecond) &&
      !ResolveIndirect(interpreter, b,
                       "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d")) {
    return false;
  }
  if (op.Has(kIndirectTarget)) {
    // The named variable holds the ID to write.
    target = current;
    if (target < kFirstVariableId) {
      ReportConstantId("変数操作エラーD：999999以下の場所に格納しようとしました > %d", target);
      return false;
    }
    current = interpreter.GetVarRelative(target);
  }
  g_EventPagesDirty = 1;
  const std::optional<std::int32_t> result =
      op.Has(kRealNumbers)
          ? AssignReal(op.assignment, current, CalculateReal(op.calculation, a, b), a, b)
          : AssignInteger(op.assignment, current, CalculateInteger(op.calculation, a, b), a, b);
  if (!result) return true;
  const bool angle = op.assignment == kAngleAssignment;
  interpreter.SetVarRelative(target,
                             angle ? *result : ClampToConstantRange(op.Has(kClampToConstants), *result));
  return true;
}

// A numeric database cell that exists, named by an ID of one of the three
// database ranges; null for every other ID, and for a cell that the plain
// access would grow, report or refuse.
std::int32_t* ExistingDbCell(std::int32_t id) {
  const VariableIdRange range = RangeOfVariableId(id);
  if (!IsDbCellRange(range)) return nullptr;
  const DbCellAddress cell = DecodeDbCell(id, range);
  // The variable database, the one scripts keep their data in, without a
  // call.
  Database& database = range == VariableIdRange::VariableDbCell ? g_VariableDatabase
                                                                : DatabaseOfRange(range, nullptr);
  return database.DbGetIntPointer(cell.type, cell.data, cell.item);
}

constexpr std::int32_t kFirstDbCellId = 1000000000;

bool IsSystemVariableId(std::int32_t id) {
  return id >= static_cast<std::int32_t>(VariableIdRange::SystemVar) &&
         id < static_cast<std::int32_t>(VariableIdRange::EventField);
}

bool IsMapSelfVariableId(std::int32_t id) {
  return id >= static_cast<std::int32_t>(VariableIdRange::MapSelfVar) &&
         id < static_cast<std::int32_t>(VariableIdRange::OldCommonSelfVar);
}

// An operand of the fast path: its value, or a random value still to draw.
// A draw advances the game's generator, so it waits until nothing can hand
// the pass to the plain passes any more, which would draw it again.
struct FastOperand {
  std::int32_t value = 0;
  // 0 or more: the value is a draw from 0 to this bound.
  std::int32_t randomBound = -1;

  [[gnu::always_inline]] std::int32_t Take() {
    if (randomBound >= 0) {
      value = static_cast<std::int32_t>(GameRandom(kGameRandomDraw) % (static_cast<std::uint32_t>(randomBound) + 1));
    }
    return value;
  }
};

// The operand kinds that FastIntSlot leaves to the plain access: an
// existing numeric database cell (a missing one grows the variable database
// on the plain read), a system variable, a map self variable, a random
// value (when `mayDraw`) and the number a string variable's or string self
// variable's text starts with. False when the plain access must read it.
bool ReadOtherOperand(const EventInterpreter& interpreter, FastOperand& operand, bool mayDraw) {
  const std::int32_t id = operand.value;
  if (IsMapSelfVariableId(id)) {
    std::int32_t* slot = nullptr;
    if (!FindMapSelfSlot(g_VariableStore, interpreter, id, slot)) return false;
    operand.value = slot != nullptr ? *slot : 0;
    return true;
  }
  if (IsSystemVariableId(id)) {
    const std::int32_t number = id - static_cast<std::int32_t>(VariableIdRange::SystemVar);
    if (!ReadPlainSystemVariable(g_VariableStore, number, operand.value)) {
      operand.value = g_VariableStore.GetSystemVariable(number);
    }
    return true;
  }
  if (id >= kFirstDbCellId) {
    const std::int32_t* cell = ExistingDbCell(id);
    if (cell == nullptr) return false;
    operand.value = *cell;
    return true;
  }
  if (id >= static_cast<std::int32_t>(VariableIdRange::RandomValue) &&
      id < static_cast<std::int32_t>(VariableIdRange::SystemVar)) {
    if (!mayDraw) return false;
    operand.randomBound = DecodeRandomBound(id);
    return true;
  }
  // (The kinds FindStoredText finds are exactly those of its ranges that
  // are not integers.)
  const std::string* text = nullptr;
  if (!FindStoredText(interpreter, id, text)) return false;
  operand.value = text != nullptr ? LeadingDecimalNumber(*text) : 0;
  return true;
}

// An operand of the wide pass: word `value` as a constant, or the value of
// the slot it names, followed once more when the operand is indirect (a
// random value then takes the plain access, which draws before it follows).
// False when the plain access must read it.
bool ReadWideOperand(const EventInterpreter& interpreter, bool isConstant, bool isIndirect, FastOperand& operand) {
  if (!isConstant && operand.value >= kFirstVariableId) {
    const std::int32_t* slot = FastIntSlot(g_VariableStore, operand.value, interpreter.commonEvent);
    if (slot != nullptr) {
      operand.value = *slot;
    } else if (!ReadOtherOperand(interpreter, operand, !isIndirect)) {
      return false;
    }
  }
  if (!isIndirect) return true;
  // A constant there is the plain command's to report.
  if (operand.value < kFirstVariableId) return false;
  const std::int32_t* slot = FastIntSlot(g_VariableStore, operand.value, interpreter.commonEvent);
  if (slot == nullptr) return ReadOtherOperand(interpreter, operand, false);
  operand.value = *slot;
  return true;
}

// The database cell form's target ID, from arguments 5-7 when each is a
// constant or a slot FastIntSlot finds; false when the plain access must
// read one.
bool FastDbCellFormId(const EventInterpreter& interpreter, const EventCommand& command, std::int32_t& named) {
  std::int32_t parts[3] = {};
  if (command.args.size() > 7) {
    const std::int32_t* words = command.args.data();
    parts[0] = words[5];
    parts[1] = words[6];
    parts[2] = words[7];
  } else {
    parts[0] = ArgAt(command, 5);
    parts[1] = ArgAt(command, 6);
    parts[2] = ArgAt(command, 7);
  }
  for (std::int32_t& part : parts) {
    if (part < kFirstVariableId) continue;
    const std::int32_t* slot = FastIntSlot(g_VariableStore, part, interpreter.commonEvent);
    if (slot == nullptr) return false;
    part = *slot;
  }
  named = DatabaseCellTargetId(parts[0], parts[1], parts[2]);
  return true;
}

// What a wide pass writes: a slot stored into directly, or a system
// variable that is a plain setting, stored within its limits.
struct FastTarget {
  // What the target holds now.
  std::int32_t current = 0;
  // Null for a system variable.
  std::int32_t* slot = nullptr;
  std::int32_t systemNumber = 0;
  // A database cell, whose write leaves the interpreter's map pending.
  bool isCell = false;

  void Store(std::int32_t value) const {
    if (slot != nullptr) {
      *slot = value;
    } else {
      WritePlainSystemVariable(g_VariableStore, systemNumber, value);
    }
  }
};

// The target kinds that FastIntSlot leaves to the plain access: an
// existing numeric database cell, a system variable that is a plain
// setting, and a map self variable that exists. False when the plain pass
// must take it (it grows, reports or refuses the others).
bool FindOtherTarget(const EventInterpreter& interpreter, std::int32_t id, FastTarget& target) {
  if (id >= kFirstDbCellId) {
    target.slot = ExistingDbCell(id);
    target.isCell = true;
  } else if (IsSystemVariableId(id)) {
    target.systemNumber = id - static_cast<std::int32_t>(VariableIdRange::SystemVar);
    return ReadPlainSystemVariable(g_VariableStore, target.systemNumber, target.current);
  } else if (IsMapSelfVariableId(id)) {
    if (!FindMapSelfSlot(g_VariableStore, interpreter, id, target.slot)) return false;
  }
  if (target.slot == nullptr) return false;
  target.current = *target.slot;
  return true;
}

bool FindFastTarget(const EventInterpreter& interpreter, std::int32_t id, FastTarget& target) {
  target = FastTarget{};
  target.slot = FastIntSlot(g_VariableStore, id, interpreter.commonEvent);
  if (target.slot == nullptr) return FindOtherTarget(interpreter, id, target);
  target.current = *target.slot;
  return true;
}

// The target of a wide pass: one FastIntSlot finds or of the other kinds
// above, followed once more when the target is indirect; false when the
// plain pass must take the target.
bool FindWideTarget(const EventInterpreter& interpreter, const EventCommand& command, std::int32_t options,
                    std::int64_t pass, FastTarget& target) {
  std::int32_t named = command.args[1];
  if (named != kDatabaseCellTarget) {
    named = Wrapped(named + pass);
  } else if (!FastDbCellFormId(interpreter, command, named)) {
    return false;
  }
  if (!FindFastTarget(interpreter, named, target)) return false;
  if ((options & kIndirectTarget) == 0) return true;
  // The named variable holds the ID to write; a constant there is the plain
  // command's to report.
  const std::int32_t id = target.current;
  return id >= kFirstVariableId && FindFastTarget(interpreter, id, target);
}

// A pass over the other kinds of target and operand that read without
// effects: those the narrow pass does not take; false, having done nothing,
// when the plain pass must run it.
[[gnu::always_inline]] inline bool RunWidePassHere(const EventInterpreter& interpreter, const EventCommand& command,
                                                   std::int32_t options, std::int32_t assignment, std::int64_t pass) {
  FastTarget target;
  FastOperand a{command.args[2]};
  FastOperand b{command.args[3]};
  if (!FindWideTarget(interpreter, command, options, pass, target) ||
      !ReadWideOperand(interpreter, (options & kFirstIsConstant) != 0, (options & kIndirectFirst) != 0, a) ||
      !ReadWideOperand(interpreter, (options & kSecondIsConstant) != 0, (options & kIndirectSecond) != 0, b)) {
    return false;
  }
  // Nothing hands the pass over from here: the draws, in the plain order.
  const std::int32_t first = a.Take();
  const std::int32_t second = b.Take();
  g_EventPagesDirty = 1;
  // As the plain write leaves it: a database cell's write leaves the
  // interpreter's map pending, every other write none.
  g_VariableStore.oneShotMapNumber = target.isCell ? interpreter.startMap : -1;
  target.Store(PassResult(options, assignment, target.current, first, second));
  return true;
}

[[gnu::noinline, gnu::flatten, gnu::hot]] bool RunWidePass(const EventInterpreter& interpreter, const EventCommand& command,
                                                std::int32_t options, std::int32_t assignment, std::int64_t pass) {
  return RunWidePassHere(interpreter, command, options, assignment, pass);
}

// One pass of the fast path, its operands read for it; false, having done
// nothing, when the plain pass must run it.
[[gnu::always_inline]] inline bool RunFastPass(const EventInterpreter& interpreter,
                                               const EventCommand& command, std::int32_t options,
                                               std::int32_t assignment, std::int64_t pass) {
  return RunNarrowPass(interpreter, command, options, pass) ||
         RunWidePass(interpreter, command, options, assignment, pass);
}

[[gnu::noinline]] void RunPlainPasses(EventInterpreter& interpreter, const Operation& op, std::int64_t firstPass);

// The passes of a range after its first, each reading its operands again;
// from the first that the fast path cannot take on, the plain passes.
[[gnu::noinline]] void RunFurtherPasses(EventInterpreter& interpreter, const EventCommand& command,
                                        std::int32_t options, std::int32_t assignment) {
  const std::int64_t extent = std::max(ArgAt(command, 5), 0);
  for (std::int64_t pass = 1; pass <= extent; ++pass) {
    if (!RunFastPass(interpreter, command, options, assignment, pass)) {
      RunPlainPasses(interpreter, Operation(command), pass);
      return;
    }
  }
}

// A command of one target by the wide pass, or, for a string variable or
// string self variable named directly, by the string form the plain pass
// would take after the same tests; false, having done nothing, when the
// plain pass must run it.
[[gnu::always_inline]] inline bool RunOneWidePass(EventInterpreter& interpreter, const EventCommand& command,
                                                  std::int32_t options, std::int32_t assignment) {
  if (RunWidePassHere(interpreter, command, options, assignment, 0)) return true;
  const std::string* text = nullptr;
  const std::int32_t named = command.args[1];
  if ((options & kIndirectTarget) != 0 || named == kDatabaseCellTarget ||
      !FindStoredText(interpreter, named, text)) {
    return false;
  }
  RunStringTarget(interpreter, Operation(command), named);
  return true;
}

// The commonest shapes, with each ID decoded once: integer targets that are
// slots FastIntSlot finds, existing numeric database cells (also by the cell
// form, or over a range), existing map self variables and system variables
// that are plain settings, and operands that are constants, such slots,
// system variables, random values or the numbers texts of string variables
// start with, directly or by the ID they hold, in integer or real-number
// arithmetic; and a string variable or string self variable named as the
// target. It gives what the plain passes give; its reads have no effects (a
// random draw waits until the pass can no longer be handed over), so it can
// leave to the plain passes whatever it does not take: the whole command
// when it is a command without its four words, an assignment that writes
// nothing, or while a value watch may log the write, and each pass, with
// those after it, whose target or operands are not of those kinds (a
// missing slot, an indirect ID that the plain pass reports ...). False,
// having done nothing, when the plain command must run. The narrow pass has
// been tried on the whole command when it has no range.
[[gnu::always_inline]] inline bool RunVariableOperationFast(EventInterpreter& interpreter, const EventCommand& command) {
  if (command.args.size() <= 4) return false;
  const std::int32_t options = command.args[4];
  const std::int32_t assignment = (options >> 8) & 15;
  // An assignment that writes nothing leaves the one-shot map number as the
  // plain passes' last read left it: the plain passes take it.
  if (assignment > narrow_variable_operation::kLastWritingAssignment || WatchMayLogWrite()) {
    return false;
  }
  if ((options & kRange) == 0) return RunOneWidePass(interpreter, command, options, assignment);
  if (!RunFastPass(interpreter, command, options, assignment, 0)) return false;
  RunFurtherPasses(interpreter, command, options, assignment);
  return true;
}

}  // namespace

CommandResult ExecVariableOperation(EventInterpreter& interpreter) {
  switch (RunNarrowVariableOperation(interpreter, *interpreter.current)) {
    case NarrowRun::kTaken:
      return CommandResult::Next;
    case NarrowRun::kOtherKinds:
      return RunVariableOperationOfOtherKinds(interpreter);
    default:
      return RunVariableOperationAfterNarrow(interpreter);
  }
}

// The wide pass is flattened into these two: they run every command the
// narrow pass does not take.
[[gnu::flatten, gnu::hot]] CommandResult RunVariableOperationAfterNarrow(EventInterpreter& interpreter) {
  if (RunVariableOperationFast(interpreter, *interpreter.current)) return CommandResult::Next;
  return RunVariableOperationPlain(interpreter);
}

[[gnu::flatten, gnu::hot]] CommandResult RunVariableOperationOfOtherKinds(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t options = command.args[4];
  if (RunOneWidePass(interpreter, command, options, (options >> 8) & 15)) return CommandResult::Next;
  return RunVariableOperationPlain(interpreter);
}

CommandResult RunVariableOperationPlain(EventInterpreter& interpreter) {
  RunPlainPasses(interpreter, Operation(*interpreter.current), 0);
  return CommandResult::Next;
}

namespace {

// The passes of the command from `firstPass` on.
[[gnu::noinline]] void RunPlainPasses(EventInterpreter& interpreter, const Operation& op, std::int64_t firstPass) {
  const std::int64_t extent = op.Extent();
  for (std::int64_t pass = firstPass; pass <= extent; ++pass) {
    const std::int32_t named = NamedId(interpreter, op, pass);
    const std::int32_t target = op.Has(kIndirectTarget) ? interpreter.GetVarRelative(named) : named;
    if (!VariableStore::IsIntegerVar(target)) {
      // A range passes over the string slots in it.
      if (extent > 0) continue;
      RunStringTarget(interpreter, op, target);
      break;
    }
    if (!RunIntegerPass(interpreter, op, named, target)) break;
  }
}

}  // namespace
