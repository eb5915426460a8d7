/*
 * Maps system variable numbers to fields of SystemState, together with the limits, write
 * permission and choice of state that go with each. A map built on first use holds the entries,
 * and a vector of pointers into it turns a lookup into a single index. Callers find an entry by
 * number and hand it with a state to ReadField or WriteField. Neither of these looks at the `live`
 * flag, so the caller has to pick the live state itself. Some numbers, 95 and 97 among them, are
 * read only here because their writes act on the engine and are handled in system_variables.cpp
 * before this table is asked.
 */
#include "game/data/variables/system_variable_fields.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/shell/state/system_state.h"

namespace {

using S = SystemState;

// Each entry names its field by a capture-free lambda returning a reference
// to it; unary + makes it the slot function.
SystemVariableField Stored(auto slot) { return {+slot}; }
// Both limits are inclusive, and a value outside them is pulled to the nearest one rather than
// refused: with 0 and 3, a write of 7 stores 3 and a write of -2 stores 0.
SystemVariableField Clamped(auto slot, std::int32_t min, std::int32_t max) { return {+slot, min, max}; }
// Used where only the low end matters. The key repeat settings have a minimum of 1, so a write of
// 0 or less stores 1.
SystemVariableField AtLeast(auto slot, std::int32_t min) {
  return {+slot, min, std::numeric_limits<std::int32_t>::max()};
}
// The limits keep their defaults, since WriteField returns before it uses them.
SystemVariableField ReadOnly(auto slot) {
  SystemVariableField entry{+slot};
  entry.writable = false;
  return entry;
}
// Wraps a finished entry, so it combines with the helpers above: Live(Clamped(...)) keeps the
// limits and only adds the flag.
SystemVariableField Live(SystemVariableField entry) {
  entry.live = true;
  return entry;
}

const std::map<std::int32_t, SystemVariableField>& FieldTable() {
  // Built once, on the first call. FieldsByNumber keeps pointers to the entries, which holds
  // because the map is const and its nodes stay where they are. The slot's return type selects the
  // variant's alternative, so a field of a width other than int32, int16 or uint8 does not compile
  // here.
  static const std::map<std::int32_t, SystemVariableField> table{
      {0, Stored([](S & s) -> auto& { return s.gameOwnValue; })},
      {5, Stored([](S & s) -> auto& { return s.messageWindowWidth; })},
      {6, Stored([](S & s) -> auto& { return s.messageWindowHeight; })},
      {7, Stored([](S & s) -> auto& { return s.nextChoiceCursor; })},
      {8, Stored([](S & s) -> auto& { return s.fontSize; })},
      {9, Stored([](S & s) -> auto& { return s.messageSpeed; })},
      {10, Stored([](S & s) -> auto& { return s.textLayout; })},
      {11, Stored([](S & s) -> auto& { return s.defaultTextSpeed; })},
      {14, Stored([](S & s) -> auto& { return s.choiceWindowFlag; })},
      {15, AtLeast(
               [](S & s) -> auto& { return s.keyRepeatDelay; }, 1)},
      {16, AtLeast(
               [](S & s) -> auto& { return s.keyRepeatInterval; }, 1)},
      {17, Stored([](S & s) -> auto& { return s.choiceSounds[0]; })},
      {18, Stored([](S & s) -> auto& { return s.choiceSounds[1]; })},
      {19, Stored([](S & s) -> auto& { return s.choiceSounds[2]; })},
      {21, Live(Stored([](S & s) -> auto& { return s.windowValues[1]; }))},
      {22, Live(Clamped(
               [](S & s) -> auto& { return s.optionValues[0]; }, 0, 3))},
      {23, Live(AtLeast(
               [](S & s) -> auto& { return s.textDrawingValue; }, 0))},
      {24, ReadOnly([](S & s) -> auto& { return s.snapshotValid; })},
      {25, Stored([](S & s) -> auto& { return s.saveSlot; })},
      {28, Stored([](S & s) -> auto& { return s.frameCounter; })},
      {29, Stored([](S & s) -> auto& { return s.playSeconds; })},
      {30, Stored([](S & s) -> auto& { return s.playMilliseconds; })},
      {31, ReadOnly([](S & s) -> auto& { return s.measuredFrameRate; })},
      {32, ReadOnly([](S & s) -> auto& { return s.frameRateValues[0]; })},
      {36, Stored([](S & s) -> auto& { return s.heroShadowNumber; })},
      {37, Stored([](S & s) -> auto& { return s.followerDistance; })},
      {39, ReadOnly([](S & s) -> auto& { return s.textInputState; })},
      {40, Stored([](S & s) -> auto& { return s.textInputX; })},
      {41, Stored([](S & s) -> auto& { return s.textInputY; })},
      {42, Clamped(
               [](S & s) -> auto& { return s.textInputDisplayMode; }, 0, 3)},
      {49, Stored([](S & s) -> auto& { return s.characterOffsetY; })},
      {50, Stored([](S & s) -> auto& { return s.moveRouteTiming; })},
      {59, Stored([](S & s) -> auto& { return s.optionValues[3]; })},
      {60, Stored([](S & s) -> auto& { return s.optionValues[4]; })},
      {61, Stored([](S & s) -> auto& { return s.fogImage; })},
      {62, Stored([](S & s) -> auto& { return s.fogScrollX; })},
      {63, Stored([](S & s) -> auto& { return s.fogScrollY; })},
      {64, Stored([](S & s) -> auto& { return s.fogBlendMode; })},
      {65, Stored([](S & s) -> auto& { return s.fogOpacity; })},
      {66, Stored([](S & s) -> auto& { return s.panoramaImage; })},
      {67, Stored([](S & s) -> auto& { return s.panoramaScrollX; })},
      {68, Stored([](S & s) -> auto& { return s.panoramaScrollY; })},
      {73, Stored([](S & s) -> auto& { return s.mouseOperation; })},
      {95, Live(ReadOnly([](S & s) -> auto& { return s.soundValues[0]; }))},
      {97, Live(ReadOnly([](S & s) -> auto& { return s.soundValues[3]; }))},
      {102, Stored([](S & s) -> auto& { return s.seVolume; })},
      {121, Stored([](S & s) -> auto& { return s.tileSetValue; })},
      {122, Clamped(
                [](S & s) -> auto& { return s.mapDrawValue; }, 0, 1)},
      {123, Clamped(
                [](S & s) -> auto& { return s.pictureValue; }, 0, 1)},
      {127, Clamped(
                [](S & s) -> auto& { return s.mapSaveValue; }, 0, 1)},
      {129, Clamped(
                [](S & s) -> auto& { return s.stepScales[0]; }, 0, 10000)},
      {130, Clamped(
                [](S & s) -> auto& { return s.stepScales[1]; }, 0, 10000)},
      {131, Clamped(
                [](S & s) -> auto& { return s.viewOffsetX; }, -99999, 99999)},
      {132, Clamped(
                [](S & s) -> auto& { return s.viewOffsetY; }, -99999, 99999)},
      {134, Clamped(
                [](S & s) -> auto& { return s.reservedFlags2[0]; }, 0, 1)},
      {135, Clamped(
                [](S & s) -> auto& { return s.reservedFlags2[1]; }, 0, 1)},
  };
  return table;
}

// The fields by number, for a read in one step: scripts read system
// variables in their loops.
const std::vector<const SystemVariableField*>& FieldsByNumber() {
  static const std::vector<const SystemVariableField*> fields = [] {
    const auto& table = FieldTable();
    // The map is sorted, so its last key is the highest number: with 135 as the last entry the
    // vector has 136 places, 0 to 135. Numbers without an entry keep the null pointer, which is
    // how the lookup reports them. The table must not be empty, as rbegin is read without a test.
    std::vector<const SystemVariableField*> byNumber(static_cast<std::size_t>(table.rbegin()->first) + 1,
                                                     nullptr);
    for (const auto& [number, field] : table) byNumber[static_cast<std::size_t>(number)] = &field;
    return byNumber;
  }();
  return fields;
}

}  // namespace

const SystemVariableField* FindSystemVariableField(std::int32_t number) {
  const auto& fields = FieldsByNumber();
  // A negative number converts to a size beyond the table.
  const auto index = static_cast<std::size_t>(number);
  // The bounds test covers both ends: 136 and above fail it directly, and so does -1 after its
  // conversion to a huge unsigned index.
  return index < fields.size() ? fields[index] : nullptr;
}

std::int32_t ReadField(const SystemVariableField& field, const SystemState& state) {
  // The slot only reads here.
  auto& readable = const_cast<SystemState&>(state);
  // The widening follows the field's own type: an int16 field holding -1 reads as -1, while a byte
  // field holding 255 reads as 255.
  return std::visit([&readable](auto slot) { return static_cast<std::int32_t>(slot(readable)); },
                    field.field);
}

void WriteField(const SystemVariableField& field, SystemState& state, std::int32_t value) {
  // The write is dropped without a report, so a caller cannot tell it from one that was stored.
  if (!field.writable) return;
  // std::clamp needs min to be no greater than max, which a new table entry must respect.
  value = std::clamp(value, field.min, field.max);
  std::visit(
      [&state, value](auto slot) {
        auto& place = slot(state);
        // The cast comes after the clamp, and the default limits do not take the width into
        // account: 70000 written to an int16 field without limits of its own is stored as 70000 -
        // 65536 = 4464.
        place = static_cast<std::remove_reference_t<decltype(place)>>(value);
      },
      field.field);
}
