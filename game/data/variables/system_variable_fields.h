#pragma once
// The system variables that are plain settings of the system state: each
// reads its field and stores a write into it, limited to a range, in the
// field's width (an int16 field keeps the low 16 bits, a byte the low 8).

#include <cstdint>
#include <limits>
#include <variant>

struct SystemState;

// The place of a field in a system state, in its width. A function rather
// than a member pointer, since some settings are elements of arrays.
template <typename Width>
using SystemStateSlot = Width& (*)(SystemState&);

struct SystemVariableField {
  std::variant<SystemStateSlot<std::int32_t>, SystemStateSlot<std::int16_t>, SystemStateSlot<std::uint8_t>> field;
  // A write is clamped to min..max before it is stored.
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
  // Read-only fields ignore writes.
  bool writable = true;
  // The field of the live system state, whatever store asks.
  bool live = false;
};

// The field of system variable `number`; null for every other kind of
// system variable.
const SystemVariableField* FindSystemVariableField(std::int32_t number);

// The field's value in `state`, sign-extended.
std::int32_t ReadField(const SystemVariableField& field, const SystemState& state);
// Clamps `value` and stores it (when the field is writable).
void WriteField(const SystemVariableField& field, SystemState& state, std::int32_t value);
