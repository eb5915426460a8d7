// The reference the turn script's speed is held against: its lists
// (turn_script.h) run by a plain C++ switch over compact records that does
// the same work per command and nothing else: each ID's range test and
// decoding with bounds checks (variables, switches, the running common
// event's self variables, the cells of both databases), the option words'
// decoding, the arithmetic with its clamps, the comparisons of numbers and
// texts, the texts built with their escapes expanded, the loops, branches
// and the jump (switch_reference_flow.h), the arguments and return value of
// a call and the callee's list run in its own frame.
//   TurnSwitchReference: one iteration = one frame of the script; reports
//     commands per second as items per second.

#include "bench/game/interpreter/turn_script_reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/game/interpreter/switch_reference_arithmetic.h"
#include "bench/game/interpreter/switch_reference_flow.h"
#include "bench/game/interpreter/turn_script.h"

namespace turn_script {

namespace {

using namespace switch_reference;

// A script command in flat form. Eight argument places hold the script's longest commands, the
// two-test condition and the cell form of the variable operation, which use seven.
struct Record {
  std::int32_t code = 0;
  std::int8_t indent = 0;
  std::int32_t args[8] = {};
  std::vector<std::string> strings;
};

std::vector<Record> RecordsOf(const std::vector<ScriptCommand>& commands) {
  std::vector<Record> records;
  for (const ScriptCommand& command : commands) {
    Record record{command.code, command.indent, {}, command.strings};
    // Arguments past the eighth are dropped, and places a command leaves out stay 0, so the switch
    // can read r.args[0] even for a command without arguments.
    std::copy_n(command.args.begin(), std::min<std::size_t>(command.args.size(), 8), record.args);
    records.push_back(std::move(record));
  }
  return records;
}

// Everything a frame changes, shared by the running list and the lists it calls. PutStartValues
// must size the tables before a run. It does not put `random` back, so that value carries over
// from frame to frame.
struct Store {
  // Ten sets, as IDs from 2000000 to 2999999 decode to set 0 to 9. Slot relies on this and tests
  // only the index within a set.
  std::vector<std::vector<std::int32_t>> sets = std::vector<std::vector<std::int32_t>>(10);
  std::vector<std::string> strings;
  std::vector<std::vector<std::int32_t>> selfInts;
  std::vector<std::vector<std::string>> selfStrings;
  std::vector<std::vector<std::int32_t>> userCells;      // type 0: [data][item]
  std::vector<std::vector<std::int32_t>> variableCells;  // type 0: [data][item]
  std::uint32_t random = 1;
};

// A database cell's slot: type 0 only, as the script's databases have.
std::int32_t* CellSlot(std::vector<std::vector<std::int32_t>>& cells, std::int32_t cell) {
  // The cell number is type * 1000000 + data * 100 + item: 203 is type 0, data 2, item 3.
  if (cell / 1000000 != 0) return nullptr;
  const auto data = static_cast<std::size_t>(cell % 1000000 / 100);
  const auto item = static_cast<std::size_t>(cell % 100);
  if (data >= cells.size() || item >= cells[data].size()) return nullptr;
  return &cells[data][item];
}

// A callee's list and the index in its own selfInts that holds its result. A returnSlot of -1
// means it returns nothing, even if the call asks for a value.
struct CommonEvent {
  std::vector<Record> list;
  // The self variable a call with a return value reads.
  std::int32_t returnSlot;
};

// One list being run: the common event whose self variables it reads (-1
// none) and its flow.
struct Run {
  // The flow keeps a reference to the list, so the list must outlive the run.
  Run(const std::vector<Record>& list, std::int32_t event) : flow(list), commonEvent(event) {}
  FlowFrame<Record> flow;
  std::int32_t commonEvent;
};

// Runs lists over one Store. Call goes back into RunList with a new Run, so a callee has its own
// line, loops and branch results, while self variables belong to the event's number in the Store
// and outlast the call.
class Machine {
 public:
  Machine(Store& store, const std::vector<CommonEvent>& commonEvents)
      : store_(store), commonEvents_(commonEvents) {}

  // Runs a list to its end; the commands counted.
  std::int64_t RunList(const std::vector<Record>& list, std::int32_t commonEvent) {
    Run run(list, commonEvent);
    // Starts at 1, so each list run, a callee's too, counts one more than its commands: the log
    // event with a matching line runs six and counts seven. The benchmark compares this total with
    // the interpreter's g_CommandsThisFrame.
    std::int64_t commands = 1;
    for (;;) {
      FlowFrame<Record>& f = run.flow;
      // The line starts at -1 and moves on before each command, so a loop or jump that sets it to
      // line n goes on at n + 1. A loop's start is therefore not run again on each pass, nor is
      // the label a jump lands on.
      ++f.line;
      if (f.line < 0 || static_cast<std::size_t>(f.line) >= list.size()) return commands;
      const Record& r = list[static_cast<std::size_t>(f.line)];
      ++commands;
      switch (r.code) {
        case CmdVariableOperation:
          VariableOperation(run, r);
          break;
        case CmdConditionNumber:
          // The result is kept for the command's indent, where the case labels of the same indent
          // look for their number. 0 matches none of the script's labels, so every body is
          // skipped.
          f.ResultOf(r) = NumberResult(run, r);
          break;
        case CmdConditionString:
          f.ResultOf(r) = TextResult(run, r);
          break;
        case CmdStringOperation:
          StringOperation(run, r);
          break;
        case CmdDbOperation:
          DbOperation(run, r);
          break;
        case CmdCallCommonEvent:
          commands += Call(run, r);
          break;
        case CmdJumpToLabel:
          // If no label has the same strings, the line stays as it is and the run goes on after
          // the jump.
          f.Jump([&](const Record& line) { return line.strings == r.strings; });
          break;
        case CmdEndOfList:
          return commands;
        default:
          // The count is read when the loop starts, so it may be a variable such as kPartySize.
          // The returned false is ignored: a command that is not of the flow, such as a label,
          // does nothing but is counted.
          f.RunFlowCommand(r, r.args[0], [&] { return Read(run, r.args[0]); });
          break;
      }
    }
  }

 private:
  // Turns an ID into a pointer to its number, or null when it lies outside the known ranges or
  // tables. Through null, Read gives 0 and Write does nothing.
  std::int32_t* Slot(const Run& run, std::int32_t id) {
    if (id >= 1600000 && id < 1700000) {
      // Outside a common event there are no self variables to reach.
      if (run.commonEvent < 0) return nullptr;
      std::vector<std::int32_t>& self = store_.selfInts[static_cast<std::size_t>(run.commonEvent)];
      const auto index = static_cast<std::size_t>(id % 100);
      return index < self.size() ? &self[index] : nullptr;
    }
    if (id >= 2000000 && id < 3000000) {
      // 2100002 gives set 1, index 2, which is the third switch.
      const auto set = static_cast<std::size_t>((id - 2000000) / 100000);
      const auto index = static_cast<std::size_t>(id % 100000);
      if (index >= store_.sets[set].size()) return nullptr;
      return &store_.sets[set][index];
    }
    if (id >= 1000000000 && id < 1100000000) return CellSlot(store_.userCells, id - 1000000000);
    if (id >= kVariableCellForm && id < 1200000000) return CellSlot(store_.variableCells, id - kVariableCellForm);
    return nullptr;
  }

  std::int32_t Read(const Run& run, std::int32_t id) {
    // Numbers below 1000000, negative ones too, stand for themselves, so an operand can be a plain
    // value without a constant flag.
    if (id < 1000000) return id;
    const std::int32_t* slot = Slot(run, id);
    return slot != nullptr ? *slot : 0;
  }

  void Write(const Run& run, std::int32_t id, std::int32_t value) {
    if (std::int32_t* slot = Slot(run, id)) *slot = value;
  }

  std::string* StringSlot(const Run& run, std::int32_t id) {
    if (id >= 3000000 && id < 4000000) {
      const auto index = static_cast<std::size_t>(id - 3000000);
      return index < store_.strings.size() ? &store_.strings[index] : nullptr;
    }
    // Self variables 5 to 9 are the texts, stored from 0: ID 1600005 is the event's
    // selfStrings[0], where Call puts the first string argument.
    const std::int32_t self = id % 100;
    if (id >= 1600000 && id < 1700000 && self >= 5 && self <= 9 && run.commonEvent >= 0) {
      return &store_.selfStrings[static_cast<std::size_t>(run.commonEvent)][static_cast<std::size_t>(self - 5)];
    }
    return nullptr;
  }

  std::string ReadString(const Run& run, std::int32_t id) {
    const std::string* slot = StringSlot(run, id);
    return slot != nullptr ? *slot : std::string();
  }

  // The text with each "\v[n]" replaced by normal variable n.
  std::string Expand(const Run& run, const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text.compare(at, 3, "\\v[") != 0) {
        out += text[at];
        continue;
      }
      std::int32_t number = 0;
      // Stops on the closing bracket, which the outer loop's step then passes over. With variable
      // 5 at 210, "Potion \v[5]G" becomes "Potion 210G".
      for (at += 3; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) number = number * 10 + (text[at] - '0');
      out += std::to_string(Read(run, V(number)));
    }
    return out;
  }

  void VariableOperation(const Run& run, const Record& r) {
    const std::int32_t options = r.args[3];
    std::int32_t target = r.args[0];
    // In this form the target is a variable-database cell whose type, data and item are read from
    // three more arguments. With kMember at 2 the ID becomes 1100000200.
    if (target == kVariableCellForm) {
      target = kVariableCellForm + Read(run, r.args[4]) * 1000000 + Read(run, r.args[5]) * 100 + Read(run, r.args[6]);
    }
    const std::int32_t a = (options & kConstA) != 0 ? r.args[1] : Read(run, r.args[1]);
    const std::int32_t b = (options & kConstB) != 0 ? r.args[2] : Read(run, r.args[2]);
    // Both operands are read before the target is written, so a target may be its own operand, as
    // in the toggle 1 - kRefilledSwitch.
    std::int32_t* slot = Slot(run, target);
    if (slot == nullptr) return;
    const std::int32_t assignment = (options >> 8) & 15;
    *slot = Assign(assignment, *slot, Calculate(store_.random, (options >> 12) & 15, a, b), a, b);
  }

  std::int32_t NumberResult(const Run& run, const Record& r) {
    const std::int32_t tests = r.args[0] & 15;
    // Each test takes three arguments: left, right and operator word. The second bound keeps the
    // word inside the eight places, so at most two tests run. The first that holds gives its
    // number: if gold is not below 0 but the refilled switch is 1, the result is 2 and the second
    // case runs.
    for (std::int32_t i = 0; i < tests && 3 + 3 * i < 8; ++i) {
      const std::int32_t left = Read(run, r.args[1 + 3 * i]);
      const std::int32_t word = r.args[3 + 3 * i];
      const std::int32_t right = (word & kRightIsConstant) != 0 ? r.args[2 + 3 * i] : Read(run, r.args[2 + 3 * i]);
      if (Compare(word & 15, left, right)) return i + 1;
    }
    return 0;
  }

  std::int32_t TextResult(const Run& run, const Record& r) {
    // The low 24 bits hold the left variable's ID and the top four the operator. Unsigned, so the
    // shift brings in no sign bits.
    const auto word = static_cast<std::uint32_t>(r.args[1]);
    const std::string left = ReadString(run, static_cast<std::int32_t>(word & 0xFFFFFFu));
    const std::string right = Expand(run, r.strings[0]);
    // Operators other than kTextEqual are taken as "contains", which also holds for an empty right
    // side.
    const bool holds = (word >> 28) == kTextEqual ? left == right : left.find(right) != std::string::npos;
    return holds ? 1 : 0;
  }

  void StringOperation(const Run& run, const Record& r) {
    const std::int32_t options = r.args[1];
    std::string* target = StringSlot(run, r.args[0]);
    if (target == nullptr) return;
    // The source is expanded as it is stored, a text once more after it was read.
    const std::string source =
        Expand(run, (options & 15) == kStringFromText ? Expand(run, r.strings[0]) : ReadString(run, r.args[2]));
    // The operator is compared in place, in bits 8 to 11, as kStringAppend is already shifted
    // there. Other values replace the target.
    if ((options & (15 << 8)) == kStringAppend) {
      *target += source;
    } else {
      *target = source;
    }
  }

  void DbOperation(const Run& run, const Record& r) {
    const std::int32_t type = Read(run, r.args[0]);
    const std::int32_t data = Read(run, r.args[1]);
    const std::int32_t item = Read(run, r.args[2]);
    // Tested before the ID is built, since a data number of 10000 would run over into the type's
    // digits and a type of 100 into the variable database's range.
    if (type < 0 || type >= 100 || data < 0 || data >= 10000 || item < 0 || item >= 100) return;
    const std::int32_t cell = 1000000000 + type * 1000000 + data * 100 + item;
    const std::int32_t options = r.args[3];
    const std::int32_t op = (options >> 4) & 15;
    const bool reads = ((options >> 12) & 15) == kDbRead;
    // The direction swaps the two ends: a read goes from the cell into the fifth argument, a write
    // takes that argument's value into the cell. The operator then works on whichever end is the
    // destination.
    const std::int32_t into = reads ? r.args[4] : cell;
    const std::int32_t value = reads ? Read(run, cell) : Read(run, r.args[4]);
    const std::int32_t current = Read(run, into);
    // Unsigned, so a sum or difference past 32 bits wraps around instead of being a signed
    // overflow.
    const auto a = static_cast<std::uint32_t>(current);
    const auto b = static_cast<std::uint32_t>(value);
    switch (op) {
      case kAssign:
        Write(run, into, value);
        break;
      case kAddTo:
        Write(run, into, static_cast<std::int32_t>(a + b));
        break;
      case kSubtractFrom:
        Write(run, into, static_cast<std::int32_t>(a - b));
        break;
      default:
        break;
    }
  }

  // The callee's list run with its arguments; its commands counted.
  std::int64_t Call(const Run& run, const Record& r) {
    // Common events are called by 500000 plus their position. An unknown one adds nothing to the
    // count beyond the call command itself.
    const std::int32_t position = Read(run, r.args[0]) - 500000;
    if (position < 0 || static_cast<std::size_t>(position) >= commonEvents_.size()) return 0;
    const auto callee = static_cast<std::size_t>(position);
    const std::int32_t word = r.args[1];
    const std::int32_t numbers = word & 15;
    const std::int32_t strings = (word >> 4) & 15;
    // Arguments are read with the caller's run, so self variable IDs among them mean the caller's,
    // and stored in the callee's slots. The callee's other self variables keep what its last call
    // left.
    for (std::int32_t i = 0; i < numbers; ++i) store_.selfInts[callee][static_cast<std::size_t>(i)] = Read(run, r.args[2 + i]);
    for (std::int32_t i = 0; i < strings; ++i)
      store_.selfStrings[callee][static_cast<std::size_t>(i)] = ReadString(run, r.args[2 + numbers + i]);
    const CommonEvent& event = commonEvents_[callee];
    const std::int64_t commands = RunList(event.list, position);
    if ((word & (1 << 24)) != 0 && event.returnSlot >= 0) {
      // The return target follows the arguments. The damage call passes two numbers and no
      // strings, so it is r.args[4], kDamage. Writing with the caller's run makes a self variable
      // there the caller's.
      Write(run, r.args[2 + numbers + strings], store_.selfInts[callee][static_cast<std::size_t>(event.returnSlot)]);
    }
    return commands;
  }

  Store& store_;
  const std::vector<CommonEvent>& commonEvents_;
};

// Must leave the same values and table sizes as the PutStartValues of turn_script_bench.cpp, or
// the outcomes compared there differ.
void PutStartValues(Store& store) {
  store.sets[0].assign(kVariableCount, 0);
  store.sets[1].assign(kSwitchCount, 0);
  ForEachStartValue([&](std::int32_t id, std::int32_t value) {
    store.sets[static_cast<std::size_t>((id - 2000000) / 100000)][static_cast<std::size_t>(id % 100000)] = value;
  });
  store.strings.assign(kStringCount, std::string());
  store.strings[static_cast<std::size_t>(kHeroName - 3000000)] = kHeroNameText;
  // One row per common event, two in all. A hundred numbers each, as Slot takes the ID modulo 100.
  store.selfInts.assign(2, std::vector<std::int32_t>(100, 0));
  store.selfStrings.assign(2, std::vector<std::string>(5));
  store.userCells.assign(kActors, std::vector<std::int32_t>(kActorItems, 0));
  for (std::int32_t d = 0; d < kActors; ++d) {
    for (std::int32_t k = 0; k < kActorItems; ++k)
      store.userCells[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = ActorValue(d, k);
  }
  store.variableCells.assign(kPartyCells, std::vector<std::int32_t>(1, 0));
}

}  // namespace

struct SwitchReference::Lists {
  std::vector<Record> turns = RecordsOf(TurnLoop());
  // The order is the event's number: kDamageEvent is 0 and kLogEvent is 1.
  std::vector<CommonEvent> commonEvents{{RecordsOf(DamageEvent()), kDamageReturnSlot}, {RecordsOf(LogEvent()), -1}};
  Store store;
  std::int64_t commands = 0;
};

SwitchReference::SwitchReference() : lists_(std::make_unique<Lists>()) {}
// Defined here, where Lists is complete, as the deletion of the owned object needs.
SwitchReference::~SwitchReference() = default;

// Putting the start values back first makes a frame independent of the variables, texts and cells
// the last one left. The store stays in lists_, so Result can be read afterwards.
std::int64_t SwitchReference::RunFrame() {
  PutStartValues(lists_->store);
  Machine machine(lists_->store, lists_->commonEvents);
  lists_->commands = machine.RunList(lists_->turns, -1);
  return lists_->commands;
}

// Gathers the values in the same order as OutcomeOf in turn_script_bench.cpp: variables then
// switches, user cells by data and item, then the party's cells. A change of order must be made in
// both.
Outcome SwitchReference::Result() const {
  const Store& store = lists_->store;
  Outcome outcome;
  outcome.commands = lists_->commands;
  outcome.variables = store.sets[0];
  outcome.variables.insert(outcome.variables.end(), store.sets[1].begin(), store.sets[1].end());
  outcome.strings = store.strings;
  // References, as a braced list of the tables themselves would copy them.
  for (const auto& cells : {std::cref(store.userCells), std::cref(store.variableCells)}) {
    for (const std::vector<std::int32_t>& data : cells.get()) outcome.cells.insert(outcome.cells.end(), data.begin(), data.end());
  }
  return outcome;
}

namespace {

void TurnSwitchReference(benchmark::State& state) {
  // Built outside the loop, so turning the script into records is not timed. Putting back the
  // start values is, as part of RunFrame.
  SwitchReference reference;
  std::int64_t commands = 0;
  for (auto _ : state) {
    commands = reference.RunFrame();
    benchmark::ClobberMemory();
  }
  state.counters["commands/frame"] = static_cast<double>(commands);
  // The last frame's count stands for all of them, as each starts from the same values.
  state.SetItemsProcessed(state.iterations() * commands);
}

BENCHMARK(TurnSwitchReference)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace turn_script
