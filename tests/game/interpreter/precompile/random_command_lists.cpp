#include "tests/game/interpreter/precompile/random_command_lists.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "tests/game/interpreter/flow_script.h"

namespace interpreter_test {
namespace {

// User-database type 0, item 0 ("HP") of data 0 and 1.
constexpr std::int32_t kUserHpOfData0 = 1000000000;
constexpr std::int32_t kMaxDepth = 3;

class Generator {
 public:
  explicit Generator(std::mt19937& random) : random_(random) {}

  CommandList List() {
    Block(0, 0, 6);
    list_.push_back(Command(CmdEndOfList));
    return list_;
  }

 private:
  std::int32_t Pick(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
  }
  bool Chance(std::int32_t percent) { return Pick(1, 100) <= percent; }

  // An integer slot: normal variables 0-4, this common event's self
  // variables 0-4, the HP of user-database data 0 and 1.
  std::int32_t Slot() {
    const std::int32_t ids[] = {kV0,
                                kV1,
                                kV2,
                                2000003,
                                2000004,
                                kThisCommonSelf,
                                kThisCommonSelf + 1,
                                kThisCommonSelf + 2,
                                kThisCommonSelf + 3,
                                kThisCommonSelf + 4,
                                kUserHpOfData0,
                                kUserHpOfData1};
    return ids[Pick(0, 11)];
  }
  // A constant (sometimes near the clamp's limits) or a slot.
  std::int32_t Operand() {
    if (Chance(50)) return Slot();
    if (Chance(30)) return Chance(50) ? 999999 : -999999;
    return Pick(-20, 20);
  }
  // Operands for the fast forms must lie below 1,000,000,000.
  std::int32_t VariableOperand() {
    const std::int32_t id = Operand();
    return id >= kUserHpOfData0 ? kV0 : id;
  }

  void Emit(std::int8_t indent, EventCommand command) { list_.push_back(At(indent, std::move(command))); }

  void VariableOperation(std::int8_t indent) {
    if (Chance(15)) {
      // Near the range's limits: a product of two large constants combined
      // into the target, where clamping and wrapping part ways.
      const std::int32_t big = Chance(50) ? 999999 : -999999;
      Emit(indent, Command(CmdVariableOperation,
                           {Slot(), big, Chance(50) ? 999999 : -999999, Pick(0, 3) << 8 | 2 << 12}));
      return;
    }
    const std::int32_t assignment = Chance(70) ? Pick(0, 4) : Pick(0, 11);
    const std::int32_t calculation = Chance(70) ? Pick(0, 2) : Pick(0, 6);
    std::int32_t options = assignment << 8 | calculation << 12;
    if (Chance(10)) options |= 1;  // clamped to the constant range: stays plain
    const std::int32_t b = Chance(30) ? 0 : VariableOperand();
    Emit(indent, Command(CmdVariableOperation, {Slot(), VariableOperand(), b, options}));
    // A value read from a string variable (its leading number) stays plain.
    if (Chance(5)) Emit(indent, Command(CmdVariableOperation, {kV1, kS0 + Pick(0, 2), 0, 0}));
  }

  void StringOperation(std::int8_t indent) {
    const std::int32_t target = kS0 + Pick(0, 2);
    if (Chance(50)) {
      EventCommand command = Command(CmdStringOperation, {target, Pick(0, 1) << 8});
      command.strings = {std::to_string(Pick(-50, 50))};
      Emit(indent, std::move(command));
    } else {
      Emit(indent, Command(CmdStringOperation, {target, 1 | Pick(0, 1) << 8, kS0 + Pick(0, 2)}));
    }
  }

  // A database operation on type 0 item 0 of the user database (of the
  // system or the variable database sometimes): data by constant or by a
  // variable, written or read, up to one past the type's two data, by any
  // value the operator field holds (8-15 do nothing, mostly 0-7).
  void DbOperation(std::int8_t indent) {
    const std::int32_t field = Chance(70) ? 2 : Chance(50) ? 1 : 0;
    std::int32_t data = Pick(0, 2);
    if (Chance(40)) {
      // By a variable, which a few commands set to a small number (a
      // negative one too, which is refused).
      data = kThisCommonSelf + kGeneratedDataSlot;
      Emit(indent, Command(CmdVariableOperation, {data, Pick(-1, 3), 0, 0}));
    }
    const std::int32_t direction = Pick(0, 1);
    const std::int32_t op = Chance(75) ? Pick(0, 7) : Pick(8, 15);
    const std::int32_t variable = direction == 0 ? VariableOperand() : Slot();
    const std::int32_t options = op << 4 | field << 8 | direction << 12;
    Emit(indent, Command(CmdDbOperation, {0, data, 0, options, variable}));
  }

  void Condition(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    const std::int32_t tests = Chance(60) ? 1 : Pick(2, 15);
    std::vector<std::int32_t> args{tests};
    for (std::int32_t i = 0; i < tests; ++i) {
      const bool constant = Chance(60);
      const std::int32_t op = Pick(0, 6);
      args.insert(args.end(), {Slot(), constant ? Pick(-5, 5) : Slot(), op | (constant ? kConstant : 0)});
    }
    Emit(indent, Command(CmdConditionNumber, args));
    const std::int32_t labels = Chance(80) ? tests : Pick(1, tests);
    for (std::int32_t k = 1; k <= labels; ++k) {
      Emit(indent, Command(CmdCaseLabel, {k}));
      Block(static_cast<std::int8_t>(indent + 1), depth + 1, loops);
    }
    if (Chance(60)) {
      Emit(indent, Command(CmdElseLabel, {0}));
      Block(static_cast<std::int8_t>(indent + 1), depth + 1, loops);
    }
    Emit(indent, Command(CmdBranchEnd));
  }

  void CountedLoop(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    Emit(indent, Command(CmdLoopCount, {Pick(0, 3)}));
    Block(static_cast<std::int8_t>(indent + 1), depth + 1, loops + 1);
    Emit(indent, Command(CmdLoopEnd));
  }

  // Counts its passes in a self variable of its own and breaks after a few.
  void EndlessLoop(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    const std::int32_t counter = kThisCommonSelf + kGeneratedLoopCounterSlot + depth;
    const auto body = static_cast<std::int8_t>(indent + 1);
    Emit(indent, Command(CmdVariableOperation, {counter, 0, 0, 0}));
    Emit(indent, Command(CmdLoopStart));
    Emit(body, Command(CmdVariableOperation, {counter, 1, 0, 0x100}));
    Emit(body, Command(CmdConditionNumber, {1, counter, Pick(1, 4), 1 | kConstant}));
    Emit(body, Command(CmdCaseLabel, {1}));
    Emit(static_cast<std::int8_t>(body + 1), Command(CmdLoopBreak));
    Emit(body, Command(CmdBranchEnd));
    Block(body, depth + 1, loops + 1);
    Emit(indent, Command(CmdLoopEnd));
  }

  void Jump(std::int8_t indent) {
    const std::string label = "L" + std::to_string(labels_++);
    Emit(indent, WithText(Command(CmdJumpToLabel), label));
    VariableOperation(indent);
    Emit(indent, WithText(Command(CmdLabel), label));
  }

  void Statement(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    const std::int32_t kind = Pick(0, 99);
    const bool deeper = depth < kMaxDepth;
    if (kind < 35) {
      VariableOperation(indent);
    } else if (kind < 45) {
      StringOperation(indent);
    } else if (kind < 60) {
      DbOperation(indent);
    } else if (kind < 72 && deeper) {
      Condition(indent, depth, loops);
    } else if (kind < 78 && deeper) {
      CountedLoop(indent, depth, loops);
    } else if (kind < 83 && deeper) {
      EndlessLoop(indent, depth, loops);
    } else if (kind < 87 && loops > 0) {
      Emit(indent, Command(Chance(50) ? CmdLoopBreak : CmdLoopContinue));
    } else if (kind < 91) {
      Jump(indent);
    } else if (kind < 95) {
      Emit(indent, Command(CmdComment));
    } else {
      VariableOperation(indent);
    }
  }

  void Block(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    const std::int32_t count = Pick(1, depth == 0 ? 12 : 4);
    for (std::int32_t i = 0; i < count; ++i) Statement(indent, depth, loops);
  }

  std::mt19937& random_;
  CommandList list_;
  std::int32_t labels_ = 0;
};

// Values of every kind for the variable operations alone.
class VariableOperationGenerator {
 public:
  VariableOperationGenerator(std::mt19937& random, bool otherKinds) : random_(random), otherKinds_(otherKinds) {}

  CommandList List() {
    // The references' IDs: a normal variable, this common event's self
    // variable, a system variable, a constant (which the plain command
    // reports) and a variable that does not exist.
    const std::int32_t held[] = {kV1, kThisCommonSelf + 2, kSystemVariable, 7, kMissingVariable};
    for (const std::int32_t holder : kHolders) {
      list_.push_back(Command(CmdVariableOperation, {holder, held[Pick(0, 4)], 0, kFlagA | kFlagB}));
    }
    const std::int32_t count = Pick(10, 40);
    for (std::int32_t i = 0; i < count; ++i) list_.push_back(Operation());
    list_.push_back(Command(CmdEndOfList));
    return list_;
  }

 private:
  static constexpr std::int32_t kFlagA = 1 << 2;
  static constexpr std::int32_t kFlagB = 1 << 3;
  static constexpr std::int32_t kRange = 1 << 16;
  static constexpr std::int32_t kCellForm = 1100000000;
  static constexpr std::int32_t kSystemVariable = 9000010;
  static constexpr std::int32_t kMissingVariable = 2000050;
  // Variables that hold IDs for the references (and are written too).
  static constexpr std::int32_t kHolders[] = {2000003, 2000004, 2100002, kThisCommonSelf + 4};

  std::int32_t Pick(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
  }
  bool Chance(std::int32_t percent) { return Pick(1, 100) <= percent; }

  std::int32_t Value() {
    static constexpr std::int32_t kIds[] = {
        // Normal and spare variables; self variables, relative and absolute.
        kV0, kV1, kV2, 2000003, 2000004, 2100000, 2100002, kThisCommonSelf, kThisCommonSelf + 4, 15000001,
        // HP of the user, variable and system databases, a text item; system
        // variables kept in the system state.
        1000000000, 1000000100, 1100000000, 1100000100, 1300000000, 1000000001, kSystemVariable, 9000033,
        // No slot: a missing variable, this map event's self variable, a
        // string, a random value, a common event's string slot.
        kMissingVariable, 1100003, 3000000, 8000010, 1600099};
    // Map self variables of map events 0 and 12 by number, of this map
    // event, of an event and a slot that may not exist; strings of string
    // variables and string self variables, relative and absolute; system
    // variables kept in 16 bits, a byte, within limits in the live state,
    // and read only.
    static constexpr std::int32_t kOtherIds[] = {1000002, 1000124, 1000127, 1000509, 1100001, 3000001, 3000002,
                                                 1600006, 15000106, 9000005, 9000014, 9000022, 9000024};
    if (Chance(30)) return Chance(20) ? (Chance(50) ? 999999 : -999999) : Pick(-40, 40);
    if (otherKinds_ && Chance(40)) return kOtherIds[Pick(0, std::size(kOtherIds) - 1)];
    return kIds[Pick(0, std::size(kIds) - 1)];
  }

  EventCommand Operation() {
    std::int32_t options = Pick(0, 15) << 8 | Pick(0, 7) << 12;
    // Each option bit alone now and then, so that every pairing comes up.
    for (std::int32_t bit = 0; bit < 7; ++bit) {
      if (Chance(bit == 1 ? 25 : 35)) options |= 1 << bit;
    }
    if (Chance(5)) options |= kRange;
    std::vector<std::int32_t> args{Chance(15) ? kHolders[Pick(0, 3)] : Value(), Value(), Value(), options};
    if (Chance(10)) {
      // The variable-database cell form: type 0, data 0-2 (2 does not exist
      // yet), item 0; now and then the data by a variable.
      args[0] = kCellForm;
      args.insert(args.end(), {Chance(80) ? 0 : 2000000, Chance(80) ? Pick(0, 2) : kV1, 0});
    } else if (options & kRange) {
      args.push_back(Pick(0, 3));
    }
    return Command(CmdVariableOperation, args);
  }

  std::mt19937& random_;
  bool otherKinds_;
  CommandList list_;
};

}  // namespace

CommandList RandomCommonEventList(std::mt19937& random) { return Generator(random).List(); }

std::set<std::int32_t> RandomWatchedIds(std::mt19937& random) {
  // The variables and self variables of the lists' slots (the self
  // variables by their absolute IDs in common event 0), the data number of
  // the database operations, and HP of data 0-2 in each database.
  static constexpr std::int32_t kWritten[] = {
      kV0,        kV1,        kV2,        2000003,    2000004,    15000000,   15000001,
      15000002,   15000003,   15000004,   15000095,   1000000000, 1000000100, 1000000200,
      1300000000, 1300000100, 1300000200, 1100000000, 1100000100, 1100000200};
  std::set<std::int32_t> ids;
  const std::int32_t count = std::uniform_int_distribution<std::int32_t>(2, 6)(random);
  for (std::int32_t i = 0; i < count; ++i) {
    ids.insert(kWritten[std::uniform_int_distribution<std::size_t>(0, std::size(kWritten) - 1)(random)]);
  }
  return ids;
}

CommandList RandomVariableOperationList(std::mt19937& random, bool otherKinds) {
  return VariableOperationGenerator(random, otherKinds).List();
}

}  // namespace interpreter_test
