#pragma once
// Where the system variables that are plain settings lie in a system state,
// so that a read or a write of one takes a few steps inline: scripts read and
// set them in their loops. A number here reads its field as it is and writes
// it as WriteField does (limited, in the field's width); the numbers whose
// read or write is computed or acts on the engine are not here.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "game/data/variables/system_variable_fields.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/system_state.h"

// The numbers below this may be plain settings. The party members' shadows
// come next: they grow with the members' settings a load brings, so a field
// may not stay what their numbers read.
inline constexpr std::int32_t kPlainSystemVariableNumbers = 87;

struct SystemVariablePlace {
  std::int32_t offset = 0;
  // A 32-bit field, a 16-bit one (sign-extended), a byte (not); 0 for a
  // number that is no plain setting.
  std::uint8_t width = 0;
  // The field of the live system state, whatever store asks.
  bool live = false;
  // Its entry, with the limits and whether it takes writes.
  const SystemVariableField* field = nullptr;
};

// Made when the program starts (system_variables.cpp). Until then, as for
// any static object, it holds zeros: every access then takes the full way.
extern const std::array<SystemVariablePlace, kPlainSystemVariableNumbers> g_SystemVariablePlaces;

// The place of system variable `number` when it is a plain setting of the
// system state `store` points to; null otherwise and while it points to
// none. `state` is the state the field lies in.
[[gnu::always_inline]] inline const SystemVariablePlace* PlainSystemVariable(const VariableStore& store,
                                                                          std::int32_t number, char*& state) {
  // A negative number converts to an index beyond the table.
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(number));
  if (index >= g_SystemVariablePlaces.size() || store.systemState == nullptr) return nullptr;
  const SystemVariablePlace& place = g_SystemVariablePlaces[index];
  if (place.width == 0) return nullptr;
  state = reinterpret_cast<char*>(place.live ? &g_SystemState : store.systemState) + place.offset;
  return &place;
}

// Reads system variable `number` when it is a plain setting; false, having
// read nothing, otherwise.
[[gnu::always_inline]] inline bool ReadPlainSystemVariable(const VariableStore& store, std::int32_t number,
                                                           std::int32_t& value) {
  char* field = nullptr;
  const SystemVariablePlace* place = PlainSystemVariable(store, number, field);
  if (place == nullptr) return false;
  if (place->width == sizeof(std::int32_t)) {
    std::memcpy(&value, field, sizeof value);
  } else if (place->width == sizeof(std::int16_t)) {
    std::int16_t narrow = 0;
    std::memcpy(&narrow, field, sizeof narrow);
    value = narrow;
  } else {
    value = static_cast<std::uint8_t>(*field);
  }
  return true;
}

// Writes system variable `number` when it is a plain setting, as WriteField
// does; false, having written nothing, otherwise.
[[gnu::always_inline]] inline bool WritePlainSystemVariable(VariableStore& store, std::int32_t number,
                                                            std::int32_t value) {
  char* field = nullptr;
  const SystemVariablePlace* place = PlainSystemVariable(store, number, field);
  if (place == nullptr) return false;
  if (!place->field->writable) return true;
  value = std::clamp(value, place->field->min, place->field->max);
  if (place->width == sizeof(std::int32_t)) {
    std::memcpy(field, &value, sizeof value);
  } else if (place->width == sizeof(std::int16_t)) {
    const auto narrow = static_cast<std::int16_t>(value);
    std::memcpy(field, &narrow, sizeof narrow);
  } else {
    *field = static_cast<char>(static_cast<std::uint8_t>(value));
  }
  return true;
}
