// The reference each row of the variable table is held against: the row's
// loop (variable_table.h) run by a plain C++ switch over compact records
// that does the same work per command and nothing else: the budget check,
// the option word's decoding, each ID made absolute for the running map
// event and common event, its range test and decoding with bounds checks
// (map and common events' self variables, whose map self slots grow on a
// write, integer sets, system variables with their limits, database cells
// by their items' codes, random values, string variables and common self
// strings), the references followed with their checks, the string operands'
// leading numbers, the arithmetic with its clamps (in integers or real
// numbers), the string targets' texts with their escapes looked for (by the
// interpreter's own test), and the loop end's search back for its start.
//   VariableTableSwitch/N: row N (after the last, the mixed loop and the
//     commonest shapes); one iteration = one frame of the budget.

#include "bench/game/interpreter/variable_table_reference.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bench/game/interpreter/switch_reference_arithmetic.h"
#include "bench/game/interpreter/switch_reference_flow.h"
#include "game/data/text/text_escapes.h"
#include "game/interpreter/event_interpreter.h"

namespace variable_table {

namespace {

using namespace switch_reference;

struct Record {
  std::int32_t code = 0;
  std::int8_t indent = 0;
  std::int32_t args[7] = {};
};

// A system variable that is a setting: its value kept in the setting's
// width (a 16-bit one keeps the low 16 bits, a byte the low 8).
struct SystemSetting {
  std::int32_t value = 0;
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
  bool writable = false;
  std::uint8_t width = 4;
};

constexpr std::int32_t kFirstVariable = 1000000;
const std::string kNoText = "<<ERROR>>";

template <typename T>
T* At(std::vector<T>& list, std::size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

bool IsCommonSelfText(std::int32_t slot) { return slot >= 5 && slot <= 9; }

}  // namespace

struct SwitchReference::State {
  std::vector<Record> list;
  std::vector<std::vector<std::vector<std::int32_t>>> mapSelf;  // [map][event][slot]
  std::vector<std::vector<std::int32_t>> sets = std::vector<std::vector<std::int32_t>>(10);
  std::vector<std::vector<std::int32_t>> commonInts;
  std::vector<std::vector<std::string>> commonTexts;
  std::vector<std::string> texts;
  std::vector<SystemSetting> system = std::vector<SystemSetting>(140);
  // The variable database: per type, its items' codes (a numeric item's is
  // 1000 + its place among the numbers) and each data's numbers.
  struct CellType {
    std::vector<std::int32_t> itemCodes;
    std::vector<std::vector<std::int32_t>> numbers;
  };
  std::vector<CellType> cellTypes;
  std::uint32_t random = 1;

  // This map event's and this common event's self variables as the IDs
  // that name them by number.
  static std::int32_t Absolute(std::int32_t id) {
    if (id >= 1100000 && id < 1200000) return EventSelf(kEvent, id % 10);
    if (id >= 1600000 && id < 1700000) return CommonSelf(kCommonEvent, id % 100);
    return id;
  }

  // The integer slot of an absolute variable ID; null for every other kind
  // and a slot that does not exist. A write makes a missing map self slot,
  // and finds no slot in a system variable that takes none.
  [[gnu::always_inline]] std::int32_t* Number(std::int32_t id, bool write) {
    // The integer sets first: most IDs of most scripts.
    if (id >= 2000000 && id < 3000000) {
      return At(sets[static_cast<std::size_t>((id - 2000000) / 100000)], static_cast<std::size_t>(id % 100000));
    }
    if (id < 1500000) {
      const auto event = static_cast<std::size_t>(id % 100000 / 10);
      const auto slot = static_cast<std::size_t>(id % 10);
      constexpr auto map = static_cast<std::size_t>(kMap);
      if (write) {
        if (mapSelf.size() <= map) mapSelf.resize(map + 1);
        if (mapSelf[map].size() <= event) mapSelf[map].resize(event + 1);
        if (mapSelf[map][event].size() <= slot) mapSelf[map][event].resize(slot + 1, 0);
        return &mapSelf[map][event][slot];
      }
      auto* events = At(mapSelf, map);
      auto* slots = events != nullptr ? At(*events, event) : nullptr;
      return slots != nullptr ? At(*slots, slot) : nullptr;
    }
    if (id < 9000000) return nullptr;
    if (id < 9100000) {
      SystemSetting* setting = At(system, static_cast<std::size_t>(id - 9000000));
      return setting != nullptr && (!write || setting->writable) ? &setting->value : nullptr;
    }
    if (id < 15000000) return nullptr;
    if (id < 16000000) {
      const std::int32_t slot = id % 100;
      auto* ints = At(commonInts, static_cast<std::size_t>(id % 1000000 / 100));
      return ints != nullptr && !IsCommonSelfText(slot) ? At(*ints, static_cast<std::size_t>(slot)) : nullptr;
    }
    if (id >= kDbCellForm && id < kDbCellForm + 100000000) {
      const std::int32_t cell = id - kDbCellForm;
      CellType* type = At(cellTypes, static_cast<std::size_t>(cell / 1000000));
      if (type == nullptr) return nullptr;
      auto* data = At(type->numbers, static_cast<std::size_t>(cell % 1000000 / 100));
      const std::int32_t* code = At(type->itemCodes, static_cast<std::size_t>(cell % 100));
      if (data == nullptr || code == nullptr) return nullptr;
      return At(*data, static_cast<std::size_t>(static_cast<std::uint32_t>(*code) - 1000u));
    }
    return nullptr;
  }

  // The text slot of an absolute variable ID; null for every other kind. A
  // write makes a missing string variable.
  std::string* Text(std::int32_t id, bool write) {
    if (id >= 3000000 && id < 4000000) {
      const auto index = static_cast<std::size_t>(id - 3000000);
      if (write && index >= texts.size()) texts.resize(index + 1);
      return At(texts, index);
    }
    const std::int32_t slot = id % 100;
    if (id < 15000000 || id >= 16000000 || !IsCommonSelfText(slot)) return nullptr;
    auto* owned = At(commonTexts, static_cast<std::size_t>(id % 1000000 / 100));
    return owned != nullptr ? At(*owned, static_cast<std::size_t>(slot - 5)) : nullptr;
  }

  static bool IsTextId(std::int32_t id) {
    return (id >= 3000000 && id < 4000000) || (id >= 15000000 && id < 16000000 && IsCommonSelfText(id % 100));
  }

  // The number a text starts with.
  static std::int32_t LeadingNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), std::int64_t{1} << 32);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -magnitude : magnitude,
                                                               std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
  }

  // The value of an ID: a constant, a slot's integer, the number a text
  // starts with, or a random draw.
  [[gnu::always_inline]] std::int32_t Value(std::int32_t id) {
    if (id < kFirstVariable) return id;
    id = Absolute(id);
    if (const std::int32_t* slot = Number(id, false)) return *slot;
    return OtherValue(id);
  }

  [[gnu::noinline]] std::int32_t OtherValue(std::int32_t id) {
    if (id >= 8000000 && id < 9000000) {
      random = static_cast<std::uint32_t>(std::uint64_t{random} * 48271 % 2147483647);
      return static_cast<std::int32_t>(random % static_cast<std::uint32_t>(id - 8000000 + 1));
    }
    const std::string* text = Text(id, false);
    return text != nullptr ? LeadingNumber(*text) : 0;
  }

  // Appends `text` with its escapes expanded: these texts hold none, so
  // they are looked for (as the interpreter looks) and the text is taken as
  // it is.
  static void AppendExpanded(std::string& out, const std::string& text) {
    if (!MayHoldTextEscapes(text)) {
      out += text;
      return;
    }
    for (const char c : text) {
      if (c != '\\') out += c;
    }
  }

  [[gnu::noinline]] void TextOperation(const Record& r, std::string& out) {
    const std::int32_t options = r.args[3];
    std::int32_t a = r.args[1];
    std::int32_t b = r.args[2];
    if ((options & kRefA) != 0) a = Value(a);
    if ((options & kRefB) != 0) b = Value(b);
    if (a != 0 && (!IsTextId(Absolute(a)) || (options & kConstA) != 0)) return;
    const bool append = ((options >> 8) & 15) == 1;
    const std::string* source =
        ((options >> 12) & 15) == 0 && b >= kFirstVariable ? Text(Absolute(b), false) : nullptr;
    if (source == &out) {
      const std::string copy = out;
      if (!append) out.clear();
      AppendExpanded(out, copy);
      return;
    }
    if (!append) out.clear();
    if (source != nullptr) AppendExpanded(out, *source);
  }

  [[gnu::flatten, gnu::hot]] void VariableOperation(const Record& r) {
    const std::int32_t options = r.args[3];
    std::int32_t target = r.args[0];
    if (target == kDbCellForm) {
      target = kDbCellForm + Value(r.args[4]) * 1000000 + Value(r.args[5]) * 100 + Value(r.args[6]);
    }
    if ((options & kRefTarget) != 0) {
      target = Value(target);
      if (target < kFirstVariable) return;
    }
    target = Absolute(target);
    std::int32_t* slot = Number(target, true);
    if (slot == nullptr) {
      if (std::string* text = Text(target, true)) TextOperation(r, *text);
      return;
    }
    std::int32_t a = (options & kConstA) != 0 ? r.args[1] : Value(r.args[1]);
    std::int32_t b = (options & kConstB) != 0 ? r.args[2] : Value(r.args[2]);
    if ((options & kRefA) != 0) {
      if (a < kFirstVariable) return;
      a = Value(a);
    }
    if ((options & kRefB) != 0) {
      if (b < kFirstVariable) return;
      b = Value(b);
    }
    const std::int32_t assignment = (options >> 8) & 15;
    const std::int32_t calculation = (options >> 12) & 15;
    std::int32_t result =
        (options & kReal) != 0 ? AssignReal(assignment, *slot, CalculateReal(calculation, a, b), a, b)
                               : Assign(assignment, *slot, Calculate(random, calculation, a, b), a, b);
    if ((options & kClamp) != 0 && assignment != 9) result = std::clamp(result, -999999, 999999);
    if (target >= 9000000 && target < 9100000) {
      const SystemSetting& setting = system[static_cast<std::size_t>(target - 9000000)];
      result = std::clamp(result, setting.min, setting.max);
      if (setting.width == 2) {
        result = static_cast<std::int16_t>(result);
      } else if (setting.width == 1) {
        result = static_cast<std::uint8_t>(result);
      }
    }
    *slot = result;
  }
};

SwitchReference::SwitchReference(const std::vector<Line>& lines) : state_(std::make_unique<State>()) {
  State& s = *state_;
  for (const Line& line : lines) {
    Record record{line.code, line.indent, {}};
    std::copy_n(line.args.begin(), std::min<std::size_t>(line.args.size(), 7), record.args);
    s.list.push_back(record);
  }
  s.sets[0].resize(kNormalCount);
  for (std::int32_t i = 0; i < kNormalCount; ++i) s.sets[0][static_cast<std::size_t>(i)] = StartValue(i);
  for (std::int32_t i = 0; i < 4; ++i) {
    s.sets[0][static_cast<std::size_t>(kHoldsSource + i)] = V(kIndirectSource + i);
    s.sets[0][static_cast<std::size_t>(kHoldsTarget + i)] = V(i);
  }
  for (std::int32_t set = 1; set <= kSpareSets; ++set) {
    for (std::int32_t i = 0; i < kSpareCount; ++i) s.sets[static_cast<std::size_t>(set)].push_back(StartValue(i));
  }
  for (const std::int32_t event : {kEvent, kOtherEvent}) {
    for (std::int32_t slot = 0; slot < 10; ++slot) *s.Number(EventSelf(event, slot), true) = StartValue(slot);
  }
  s.commonInts.assign(kCommonEvents, std::vector<std::int32_t>(100));
  s.commonTexts.assign(kCommonEvents, std::vector<std::string>(5));
  for (auto& ints : s.commonInts) {
    for (std::int32_t slot = 0; slot < 100; ++slot) ints[static_cast<std::size_t>(slot)] = StartValue(slot);
  }
  for (std::int32_t i = 0; i < kStringCount; ++i) s.texts.push_back(StartText(i));
  for (std::int32_t i = 0; i < 4; ++i) {
    for (const std::int32_t number : {kSystemTargets[i], kSystemSources[i]}) {
      s.system[static_cast<std::size_t>(number)] = {StartValue(number), std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max(), true,
                                                    SystemWidth(number)};
    }
  }
  s.cellTypes.push_back({{1000}, {}});
  for (std::int32_t d = 0; d < kCells; ++d) s.cellTypes[0].numbers.push_back({StartValue(d)});
}

SwitchReference::~SwitchReference() = default;

[[gnu::hot]] void SwitchReference::RunFrame(std::int32_t commands) {
  State& s = *state_;
  FlowFrame<Record> f(s.list);
  std::int32_t run = 0;
  for (;;) {
    if (run >= commands) return;
    ++f.line;
    if (f.line < 0 || static_cast<std::size_t>(f.line) >= s.list.size()) return;
    const Record& r = s.list[static_cast<std::size_t>(f.line)];
    switch (r.code) {
      case CmdVariableOperation:
        s.VariableOperation(r);
        break;
      case CmdEndOfList:
        return;
      default:
        f.RunFlowCommand(r, r.args[0], [&] { return s.Value(r.args[0]); });
        break;
    }
    ++run;
  }
}

Outcome SwitchReference::Result() const {
  State& s = *state_;
  Outcome outcome;
  for (const auto& set : s.sets) outcome.numbers.insert(outcome.numbers.end(), set.begin(), set.end());
  for (const std::int32_t event : {kEvent, kOtherEvent}) {
    for (std::int32_t slot = 0; slot < 10; ++slot) outcome.numbers.push_back(s.Value(EventSelf(event, slot)));
  }
  for (const auto& ints : s.commonInts) {
    for (std::int32_t slot = 0; slot < 100; ++slot) {
      if (slot < 5 || slot > 9) outcome.numbers.push_back(ints[static_cast<std::size_t>(slot)]);
    }
  }
  for (std::int32_t i = 0; i < 4; ++i) {
    outcome.numbers.push_back(s.system[static_cast<std::size_t>(kSystemTargets[i])].value);
    outcome.numbers.push_back(s.system[static_cast<std::size_t>(kSystemSources[i])].value);
  }
  for (const auto& data : s.cellTypes[0].numbers) outcome.numbers.push_back(data[0]);
  outcome.texts = s.texts;
  return outcome;
}

void RunSwitchFrames(benchmark::State& state) {
  const Row row = RowAt(static_cast<std::size_t>(state.range(0)));
  SwitchReference reference(LoopOf(row.operations));
  for (auto _ : state) {
    reference.RunFrame(kMaxCommandsPerFrame);
    benchmark::ClobberMemory();
  }
  state.SetLabel(row.name);
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

}  // namespace variable_table
