#pragma once
// The mixed loop body of the form benchmarks: a table of the forms event
// scripts use (the variable operation with each operand kind, operator and
// assignment, by reference, over a range and in real numbers, the number
// condition with its labels, the loops and the jump
// to a label), grouped, and a body of forms drawn from one group, or from
// all, with a fixed seed. The interpreter's benchmark and the switch
// reference build their lists from the same drawn body, so both run the
// same commands in the same order.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/game/interpreter/variable_operation_words.h"
#include "game/data/commands/command_codes.h"

namespace mixed_forms {

// One command of a form: code, indent below the form's own, the arguments
// after the code and, for a label and a jump, the label's number.
struct FormCommand {
  std::int32_t code = 0;
  std::int8_t indentOffset = 0;
  std::vector<std::int32_t> args;
  std::int32_t label = -1;
};

enum Group : std::int32_t { kOperands, kCalculations, kAssignments, kConditions, kLoopsAndJumps, kAllGroups };
inline const char* const kGroupNames[] = {"operands",   "calculations", "assignments",
                                          "conditions", "loops+jumps",  "all"};

// Variables: V(0)-V(7) are the targets; the others hold IDs and counts that
// the forms read and never write.
constexpr std::int32_t V(std::int32_t index) { return 2000000 + index; }
constexpr std::int32_t kVariableCount = 16;
constexpr std::int32_t kHoldsIdOf3 = V(10);
constexpr std::int32_t kHoldsIdOf4 = V(11);
constexpr std::int32_t kHoldsIdOf5 = V(12);
constexpr std::int32_t kHoldsThree = V(13);
// Initial values of V(8)-V(15).
inline const std::int32_t kFixedValues[8] = {7, 9, V(3), V(4), V(5), 3, 11, 13};
// A system variable that exists in every game, and the variable-database
// cell form: type 0, data d, item 0.
constexpr std::int32_t kSystemSource = 9000000 + 10;
constexpr std::int32_t kDbCellForm = 1100000000;
constexpr std::int32_t DbCell(std::int32_t data) { return kDbCellForm + data * 100; }
constexpr std::int32_t kDbDataCount = 4;

using namespace variable_operation_words;
constexpr std::int32_t kRightIsConstant = 0x10;

struct Form {
  const char* name;
  Group group;
  std::vector<FormCommand> commands;
};

inline FormCommand VarOp(std::vector<std::int32_t> args, std::int8_t indent = 0) {
  return {CmdVariableOperation, indent, std::move(args)};
}

// A number condition of the given tests (left, right, operator word each),
// one case body and the branch end.
inline std::vector<FormCommand> Condition(std::vector<std::int32_t> tests, std::int32_t target) {
  std::vector<std::int32_t> args{static_cast<std::int32_t>(tests.size() / 3)};
  args.insert(args.end(), tests.begin(), tests.end());
  return {{CmdConditionNumber, 0, args},
          {CmdCaseLabel, 0, {1}},
          VarOp({target, 1, 0, Ops(1, 0, kConstA | kConstB)}, 1),
          {CmdBranchEnd, 0, {}}};
}

inline std::vector<Form> FormTable() {
  std::vector<Form> forms;
  auto add = [&](const char* name, Group group, std::vector<FormCommand> commands) {
    forms.push_back({name, group, std::move(commands)});
  };
  const std::int32_t addPlus = Ops(1, 0, 0);
  add("const+const", kOperands, {VarOp({V(0), 3, 4, addPlus | kConstA | kConstB})});
  add("var+const", kOperands, {VarOp({V(1), V(8), 5, addPlus | kConstB})});
  add("var+var", kOperands, {VarOp({V(2), V(8), V(9), addPlus})});
  add("ref+const", kOperands, {VarOp({V(3), kHoldsIdOf3, 1, addPlus | kRefA | kConstB})});
  add("var+ref", kOperands, {VarOp({V(4), V(9), kHoldsIdOf5, addPlus | kRefB})});
  add("ref target", kOperands, {VarOp({kHoldsIdOf4, 2, 1, addPlus | kRefTarget | kConstA | kConstB})});
  add("system+const", kOperands, {VarOp({V(5), kSystemSource, 1, addPlus | kConstB})});
  add("database+const", kOperands, {VarOp({V(6), DbCell(1), 1, addPlus | kConstB})});
  add("database target", kOperands, {VarOp({kDbCellForm, 2, 1, addPlus | kConstA | kConstB, 0, 2, 0})});
  add("ref+ref", kOperands, {VarOp({V(5), kHoldsIdOf3, kHoldsIdOf4, addPlus | kRefA | kRefB})});
  add("range of 3", kOperands, {VarOp({V(0), 1, 0, addPlus | kConstA | kConstB | kRange, 2})});
  const char* const calculations[] = {"+", "-", "*", "/", "%", "&", "random"};
  for (std::int32_t c = 0; c < 7; ++c) {
    add(calculations[c], kCalculations, {VarOp({V(c), V(8), 3, Ops(0, c, kConstB)})});
  }
  add("* clamped", kCalculations, {VarOp({V(7), V(9), V(12), Ops(0, 2, kClamp)})});
  // Real-number mode: the quotient 9 / 2 = 4.5 multiplies the target.
  add("real / then *=", kCalculations, {VarOp({V(6), V(9), 2, Ops(3, 3, kReal | kConstB)})});
  add("real -", kCalculations, {VarOp({V(5), V(8), 3, Ops(1, 1, kReal | kConstB)})});
  const char* const assignments[] = {
      "=", "+=", "-=", "*=", "/=", "%=", "max", "min", "abs", "angle", "sin", "cos"};
  for (std::int32_t a = 0; a < 12; ++a) {
    add(assignments[a], kAssignments, {VarOp({V(a % 8), V(8), 5, Ops(a, 0, kConstB)})});
  }
  const char* const comparisons[] = {"v>c", "v>=c", "v=c", "v<=c", "v<c", "v!=c", "v&c"};
  for (std::int32_t op = 0; op < 7; ++op) {
    add(comparisons[op], kConditions, Condition({V(op), 5, op | kRightIsConstant}, V(op)));
  }
  add("v<v", kConditions, Condition({V(1), V(2), 4}, V(1)));
  add("two tests", kConditions, Condition({V(3), 100, 0 | kRightIsConstant, V(4), V(8), 1}, V(3)));
  add("counted loop", kLoopsAndJumps,
      {{CmdLoopCount, 0, {2}}, VarOp({V(0), 1, 0, addPlus | kConstA | kConstB}, 1), {CmdLoopEnd, 0, {}}});
  add("loop by variable", kLoopsAndJumps,
      {{CmdLoopCount, 0, {kHoldsThree}},
       VarOp({V(1), 1, 0, addPlus | kConstA | kConstB}, 1),
       {CmdLoopEnd, 0, {}}});
  add("loop+break", kLoopsAndJumps,
      {{CmdLoopStart, 0, {}},
       VarOp({V(2), 1, 0, addPlus | kConstA | kConstB}, 1),
       {CmdLoopBreak, 1, {}},
       {CmdLoopEnd, 0, {}}});
  add("loop+continue", kLoopsAndJumps,
      {{CmdLoopCount, 0, {2}},
       VarOp({V(3), 1, 0, addPlus | kConstA | kConstB}, 1),
       {CmdLoopContinue, 1, {}},
       {CmdLoopEnd, 0, {}}});
  add("jump", kLoopsAndJumps,
      {{CmdJumpToLabel, 0, {}, 0}, VarOp({V(4), 1, 0, addPlus | kConstA | kConstB}), {CmdLabel, 0, {}, 0}});
  return forms;
}

// `count` forms drawn from `group` (or all), each label given its own
// number, all at indent 1 of an endless loop: the loop start, the drawn
// forms' commands, the loop end and the list's end.
inline std::vector<FormCommand> MixedLoop(Group group, std::int32_t count) {
  std::vector<Form> table = FormTable();
  std::vector<const Form*> pool;
  for (const Form& form : table) {
    if (group == kAllGroups || form.group == group) pool.push_back(&form);
  }
  std::mt19937 draw(84);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::vector<FormCommand> loop{{CmdLoopStart, 0, {}}};
  for (std::int32_t k = 0; k < count; ++k) {
    for (FormCommand command : pool[pick(draw)]->commands) {
      command.indentOffset = static_cast<std::int8_t>(command.indentOffset + 1);
      if (command.label >= 0) command.label = k;
      loop.push_back(std::move(command));
    }
  }
  loop.push_back({CmdLoopEnd, 0, {}});
  loop.push_back({CmdEndOfList, 0, {}});
  return loop;
}

inline std::string LabelText(std::int32_t label) { return "L" + std::to_string(label); }

constexpr std::int32_t kFormsPerBody = 64;

}  // namespace mixed_forms
