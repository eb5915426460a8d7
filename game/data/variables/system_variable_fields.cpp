#include "game/data/variables/system_variable_fields.h"

#include <algorithm>
#include <map>

#include "game/shell/system_state.h"

namespace {

using S = SystemState;

SystemVariableField Stored(auto S::*field) { return {field}; }
SystemVariableField Clamped(auto S::*field, std::int32_t min, std::int32_t max) { return {field, min, max}; }
SystemVariableField AtLeast(auto S::*field, std::int32_t min) {
  return {field, min, std::numeric_limits<std::int32_t>::max()};
}
SystemVariableField ReadOnly(auto S::*field) {
  SystemVariableField entry{field};
  entry.writable = false;
  return entry;
}
SystemVariableField Live(SystemVariableField entry) {
  entry.live = true;
  return entry;
}

const std::map<std::int32_t, SystemVariableField>& FieldTable() {
  static const std::map<std::int32_t, SystemVariableField> table{
      {0, Stored(&S::gameOwnValue)},
      {5, Stored(&S::messageWindowCentreX)},
      {6, Stored(&S::messageWindowYOffset)},
      {7, Stored(&S::nextChoiceCursor)},
      {8, Stored(&S::fontSize)},
      {9, Stored(&S::messageTypingSpeed)},
      {10, Stored(&S::textLayoutValue)},
      {11, Stored(&S::defaultTypingSpeed)},
      {14, Stored(&S::choiceWindowFlag)},
      {15, AtLeast(&S::keyRepeatDelay, 1)},
      {16, AtLeast(&S::keyRepeatInterval, 1)},
      {17, Stored(&S::choiceDecideSound)},
      {18, Stored(&S::choiceMoveSound)},
      {19, Stored(&S::choiceCancelSound)},
      {21, Live(Stored(&S::textDrawValue))},
      {22, Live(Clamped(&S::choiceBlend, 0, 3))},
      {23, Live(AtLeast(&S::textDrawValue2, 0))},
      {24, ReadOnly(&S::SnapshotValid)},
      {25, Stored(&S::LastSaveSlot)},
      {28, Stored(&S::frameCounter)},
      {29, Stored(&S::playTimeSeconds)},
      {30, Stored(&S::elapsedMilliseconds)},
      {31, ReadOnly(&S::framesLastSecond)},
      {32, ReadOnly(&S::drawStatistic)},
      {36, Stored(&S::heroShadowNumber)},
      {37, Stored(&S::partySpacing)},
      {39, ReadOnly(&S::textInputState)},
      {40, Stored(&S::textInputX)},
      {41, Stored(&S::textInputY)},
      {42, Clamped(&S::textInputDisplayMode, 0, 3)},
      {49, Stored(&S::characterYOffset)},
      {50, Stored(&S::routeNoWait)},
      {59, Stored(&S::keyInputWaitOption)},
      {60, Stored(&S::keyInputWaitOption2)},
      {61, Stored(&S::fogImage)},
      {62, Stored(&S::fogSpeedX)},
      {63, Stored(&S::fogSpeedY)},
      {64, Stored(&S::fogBlend)},
      {65, Stored(&S::fogOpacity)},
      {66, Stored(&S::panoramaImage)},
      {67, Stored(&S::panoramaSpeedX)},
      {68, Stored(&S::panoramaSpeedY)},
      {73, Stored(&S::mouseOperation)},
      {95, Live(ReadOnly(&S::PlayingBgmVolume))},
      {97, Live(ReadOnly(&S::PlayingBgsVolume))},
      {102, Stored(&S::SeVolumePercent)},
      {121, Stored(&S::tileMode)},
      {122, Clamped(&S::mapDrawFilter, 0, 1)},
      {123, Clamped(&S::newPictureValue, 0, 1)},
      {127, Clamped(&S::mapSaveExtraBlock, 0, 1)},
      {129, Clamped(&S::stepSpeedPercent, 0, 10000)},
      {130, Clamped(&S::motionSpeedPercent, 0, 10000)},
      {131, Clamped(&S::viewOffsetX, -99999, 99999)},
      {132, Clamped(&S::viewOffsetY, -99999, 99999)},
      {134, Clamped(&S::inputOption, 0, 1)},
      {135, Clamped(&S::secondInputOption, 0, 1)},
  };
  return table;
}

}  // namespace

const SystemVariableField* FindSystemVariableField(std::int32_t number) {
  const auto& table = FieldTable();
  const auto entry = table.find(number);
  return entry == table.end() ? nullptr : &entry->second;
}

std::int32_t ReadField(const SystemVariableField& field, const SystemState& state) {
  return std::visit([&state](auto member) { return static_cast<std::int32_t>(state.*member); }, field.field);
}

void WriteField(const SystemVariableField& field, SystemState& state, std::int32_t value) {
  if (!field.writable) return;
  value = std::clamp(value, field.min, field.max);
  std::visit(
      [&state, value](auto member) {
        using Width = std::remove_reference_t<decltype(state.*member)>;
        state.*member = static_cast<Width>(value);
      },
      field.field);
}
