#pragma once
// The variable operation's table of rows: one row per kind of target and
// operand (constants, the normal variables, each spare set, this map event's
// and this common event's self variables and those named by number, system
// variables, database cells, random values, indirect reads through a
// variable, string operands and string targets), per assignment operator and
// per calculation operator. Each row is an endless loop of four operations
// of its form (on four targets) and the loop end, run until the frame's
// budget is spent. The interpreter's benchmark and the switch reference
// build from the same rows, and start from the same values.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/game/interpreter/variable_operation_words.h"
#include "game/data/commands/command_codes.h"

namespace variable_table {

// The kinds of slot, the IDs the rows use and what they start with.
constexpr std::int32_t V(std::int32_t index) { return 2000000 + index; }
constexpr std::int32_t kNormalCount = 32;
constexpr std::int32_t Spare(std::int32_t set, std::int32_t index) { return 2000000 + set * 100000 + index; }
constexpr std::int32_t kSpareSets = 9;
constexpr std::int32_t kSpareCount = 16;
// The interpreter runs map event kEvent of map kMap, in common event
// kCommonEvent; the "by number" rows name another event and common event.
constexpr std::int32_t kMap = 2;
constexpr std::int32_t kEvent = 3;
constexpr std::int32_t kCommonEvent = 0;
constexpr std::int32_t kOtherEvent = 5;
constexpr std::int32_t kOtherCommonEvent = 1;
constexpr std::int32_t kCommonEvents = 2;
constexpr std::int32_t ThisEventSelf(std::int32_t slot) { return 1100000 + slot; }
constexpr std::int32_t EventSelf(std::int32_t event, std::int32_t slot) { return 1000000 + event * 10 + slot; }
constexpr std::int32_t ThisCommonSelf(std::int32_t slot) { return 1600000 + slot; }
constexpr std::int32_t CommonSelf(std::int32_t commonEvent, std::int32_t slot) {
  return 15000000 + commonEvent * 100 + slot;
}
constexpr std::int32_t T(std::int32_t index) { return 3000000 + index; }
constexpr std::int32_t kStringCount = 12;
constexpr std::int32_t Sys(std::int32_t number) { return 9000000 + number; }
// System variables that are plain settings: four written, four read.
inline const std::int32_t kSystemTargets[4] = {0, 5, 6, 9};
inline const std::int32_t kSystemSources[4] = {10, 11, 14, 25};
// The bytes each of those settings is kept in.
constexpr std::uint8_t SystemWidth(std::int32_t number) { return number == 5 || number == 6 ? 2 : number == 14 ? 1 : 4; }
constexpr std::int32_t Random(std::int32_t upTo) { return 8000000 + upTo; }
// The variable database's type 0: kCells data of one numeric item.
constexpr std::int32_t kDbCellForm = 1100000000;
constexpr std::int32_t DbCell(std::int32_t data) { return kDbCellForm + data * 100; }
constexpr std::int32_t kCells = 4;
// Normal variables 12-15 hold the IDs of 16-19, 24-27 those of 0-3.
constexpr std::int32_t kHoldsSource = 12;
constexpr std::int32_t kIndirectSource = 16;
constexpr std::int32_t kHoldsTarget = 24;

// What every slot starts with (reads of the sources give these).
constexpr std::int32_t StartValue(std::int32_t index) { return 7 + 3 * index; }
inline std::string StartText(std::int32_t index) {
  return std::to_string(100 + index) + " coins in the purse of the traveller";
}

using namespace variable_operation_words;

enum Group : std::int32_t { kKinds, kAssignments, kCalculations };
inline const char* const kGroupNames[] = {"kinds", "assignments", "calculations"};

struct Row {
  std::string name;
  Group group = kKinds;
  // The four operations' arguments after the code.
  std::vector<std::vector<std::int32_t>> operations;
  // The common-event pre-compiler makes forms of it.
  bool precompiles = false;
  // Its result depends on the random generator, which the reference keeps
  // its own way.
  bool random = false;
};

inline std::vector<Row> Rows() {
  std::vector<Row> rows;
  // A row of four operations made by `operation` for i = 0-3.
  auto add = [&](std::string name, Group group, bool precompiles, auto operation) {
    Row row{std::move(name), group, {}, precompiles};
    for (std::int32_t i = 0; i < 4; ++i) row.operations.push_back(operation(i));
    rows.push_back(std::move(row));
  };
  const std::int32_t addPlus = Ops(1, 0, 0);
  auto next = [](std::int32_t i) { return (i + 1) % 4; };
  add("constants", kKinds, true,
      [&](std::int32_t i) { return std::vector{V(i), 3, 4, addPlus | kConstA | kConstB}; });
  add("normal variables", kKinds, true,
      [&](std::int32_t i) { return std::vector{V(i), V(8 + i), V(8 + next(i)), addPlus}; });
  for (std::int32_t s = 1; s <= kSpareSets; ++s) {
    add("spare set " + std::to_string(s), kKinds, true, [&](std::int32_t i) {
      return std::vector{Spare(s, i), Spare(s, 8 + i), Spare(s, 8 + next(i)), addPlus};
    });
  }
  add("this event's self variables", kKinds, false, [&](std::int32_t i) {
    return std::vector{ThisEventSelf(i), ThisEventSelf(4 + i), 1, addPlus | kConstB};
  });
  add("an event's self variables by number", kKinds, false, [&](std::int32_t i) {
    return std::vector{EventSelf(kOtherEvent, i), EventSelf(kOtherEvent, 4 + i), 1, addPlus | kConstB};
  });
  add("this common event's self variables", kKinds, true, [&](std::int32_t i) {
    return std::vector{ThisCommonSelf(i), ThisCommonSelf(10 + i), 1, addPlus | kConstB};
  });
  add("a common event's self variables by number", kKinds, true, [&](std::int32_t i) {
    return std::vector{CommonSelf(kOtherCommonEvent, i), CommonSelf(kOtherCommonEvent, 10 + i), 1,
                       addPlus | kConstB};
  });
  add("system variables", kKinds, false, [&](std::int32_t i) {
    return std::vector{Sys(kSystemTargets[i]), Sys(kSystemSources[i]), 1, addPlus | kConstB};
  });
  add("system variable operands", kKinds, true,
      [&](std::int32_t i) { return std::vector{V(i), Sys(kSystemSources[i]), 1, addPlus | kConstB}; });
  add("database cells", kKinds, true, [&](std::int32_t i) {
    return std::vector{kDbCellForm, DbCell(next(i)), 1, addPlus | kConstB, 0, i, 0};
  });
  add("random values", kKinds, false,
      [&](std::int32_t i) { return std::vector{V(i), Random(99), 1, Ops(0, 0, kConstB)}; });
  rows.back().random = true;
  add("indirect first operand", kKinds, true, [&](std::int32_t i) {
    return std::vector{V(i), V(kHoldsSource + i), 1, addPlus | kRefA | kConstB};
  });
  add("indirect second operand", kKinds, true, [&](std::int32_t i) {
    return std::vector{V(i), 1, V(kHoldsSource + i), addPlus | kConstA | kRefB};
  });
  add("indirect target", kKinds, true, [&](std::int32_t i) {
    return std::vector{V(kHoldsTarget + i), 3, 4, addPlus | kRefTarget | kConstA | kConstB};
  });
  add("string operands", kKinds, false,
      [&](std::int32_t i) { return std::vector{V(i), T(8 + i), 1, Ops(0, 0, kConstB)}; });
  add("string targets", kKinds, false,
      [&](std::int32_t i) { return std::vector{T(i), 0, T(8 + i), Ops(0, 0, 0)}; });
  // A copy, then an append of another text, to two targets.
  add("string targets appended", kKinds, false, [&](std::int32_t i) {
    return std::vector{T(i / 2), 0, T(8 + i), Ops(i % 2, 0, 0)};
  });
  const char* const assignments[] = {"=", "+=", "-=", "*=", "/=", "%=", "max", "min", "abs", "angle", "sin", "cos"};
  for (std::int32_t a = 0; a < 12; ++a) {
    add(assignments[a], kAssignments, true,
        [&](std::int32_t i) { return std::vector{V(i), V(8 + i), 5, Ops(a, 0, kConstB)}; });
  }
  add("+= clamped to 999,999", kAssignments, true,
      [&](std::int32_t i) { return std::vector{V(i), V(8 + i), 5, Ops(1, 0, kConstB | kClamp)}; });
  const char* const calculations[] = {"+", "-", "*", "/", "%", "&", "random"};
  for (std::int32_t c = 0; c < 7; ++c) {
    add(calculations[c], kCalculations, true,
        [&](std::int32_t i) { return std::vector{V(i), V(8 + i), 3, Ops(0, c, kConstB)}; });
  }
  rows.back().random = true;
  add("real /, then *=", kCalculations, true,
      [&](std::int32_t i) { return std::vector{V(i), V(8 + i), 2, Ops(3, 3, kConstB | kReal)}; });
  add("real +", kCalculations, true,
      [&](std::int32_t i) { return std::vector{V(i), V(8 + i), 2, Ops(0, 0, kConstB | kReal)}; });
  return rows;
}

// The mixed loop: kMixedRows rows of the table drawn with a fixed seed
// (whole rows, so that a text appended to is set again on every pass),
// their operations one after another. It was written after the table's
// rows had been worked on, to be measured as it is.
constexpr std::int32_t kMixedRows = 6;
inline Row MixedRow() {
  const std::vector<Row> rows = Rows();
  std::mt19937 draw(2024);
  std::uniform_int_distribution<std::size_t> pick(0, rows.size() - 1);
  Row mixed{"mixed:", kKinds, {}, true};
  for (std::int32_t k = 0; k < kMixedRows; ++k) {
    const Row& row = rows[pick(draw)];
    mixed.name += (k == 0 ? " " : ", ") + row.name;
    mixed.operations.insert(mixed.operations.end(), row.operations.begin(), row.operations.end());
    mixed.random = mixed.random || row.random;
  }
  return mixed;
}

// The body of the commonest shapes: a constant added to a variable, a
// variable plus a constant, a constant difference added, the sum of two
// variables; normal variables, and no option but the operators (constants
// below 1,000,000 are read as themselves). It was written outside the
// project and never tuned on.
inline Row CommonestShapesRow() {
  Row row{"commonest shapes: += c, = v + c, += c - c, = v + v", kKinds, {}, true};
  row.operations = {{V(0), 3, 0, Ops(1, 0, 0)},
                    {V(1), V(8), 5, Ops(0, 0, 0)},
                    {V(2), 9, 4, Ops(1, 1, 0)},
                    {V(3), V(8), V(9), Ops(0, 0, 0)}};
  return row;
}

// The rows after the table's: the mixed loop, then the commonest shapes.
inline std::vector<Row> BodiesAfterTheTable() { return {MixedRow(), CommonestShapesRow()}; }

// Row `index` of the table, or of the bodies after its last.
inline Row RowAt(std::size_t index) {
  std::vector<Row> rows = Rows();
  if (index < rows.size()) return std::move(rows[index]);
  std::vector<Row> bodies = BodiesAfterTheTable();
  return std::move(bodies.at(index - rows.size()));
}

// A record of a row's list: code, indent and the arguments after the code.
struct Line {
  std::int32_t code = 0;
  std::int8_t indent = 0;
  std::vector<std::int32_t> args;
};

// The endless loop of a row's operations, then the list's end.
inline std::vector<Line> LoopOf(const std::vector<std::vector<std::int32_t>>& operations) {
  std::vector<Line> lines{{CmdLoopStart, 0, {}}};
  for (const std::vector<std::int32_t>& args : operations) lines.push_back({CmdVariableOperation, 1, args});
  lines.push_back({CmdLoopEnd, 0, {}});
  lines.push_back({CmdEndOfList, 0, {}});
  return lines;
}

}  // namespace variable_table
