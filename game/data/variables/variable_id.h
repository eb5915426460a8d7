#pragma once
// Variable IDs: one signed 32-bit number names every value that an event
// command, a page condition, a text or a move route reads or writes. An ID is
// a constant (below 1,000,000) or the address of a slot; the ranges below
// split the number space, and each range's digits say which slot it is.

#include <cstdint>

// Each range is named by its lowest ID; bounds are inclusive.
enum class VariableIdRange : std::int32_t {
  // Every value below 1,000,000, negative ones included: the value itself.
  Constant = INT32_MIN,
  // 1,000,000 - 1,499,999: self variable (id mod 10) of map event
  // (id mod 100,000) div 10 of a map.
  MapSelfVar = 1000000,
  // 1,100,000 - 1,199,999: self variable of the running map event. Lies
  // inside MapSelfVar: only the interpreter tells it apart, when it makes the
  // ID absolute, so RangeOfVariableId never gives it.
  ThisEventSelfVar = 1100000,
  // 1,500,000 - 1,599,999: an old form of common-event self variables,
  // refused.
  OldCommonSelfVar = 1500000,
  // 1,600,000 - 1,699,999: self variable (id mod 100) of the running common
  // event. The interpreter makes it absolute; an ID of this range that
  // reaches the accessors unconverted names no slot.
  ThisCommonSelfVar = 1600000,
  // 2,000,000 - 2,999,999: entry id mod 100,000 of integer set
  // (id - 2,000,000) div 100,000 (0 the normal variables, 1-9 spare sets).
  IntVar = 2000000,
  // 3,000,000 - 3,999,999: string variable id mod 1,000,000.
  StringVar = 3000000,
  // 8,000,000 - 8,999,999: a random value 0..(id mod 8,000,000); read only.
  RandomValue = 8000000,
  // 9,000,000 - 9,099,999: system variable id mod 1,000,000.
  SystemVar = 9000000,
  // 9,100,000 - 9,179,999: field id mod 10 of map event (id mod 9,100,000) div 10.
  EventField = 9100000,
  // 9,180,000 - 9,189,999: field id mod 10 of party member
  // (id mod 9,180,000) div 10 (0 the hero).
  PartyField = 9180000,
  // 9,190,000 - 9,199,999: field id mod 10 of the running map event; made
  // absolute by the interpreter, like ThisCommonSelfVar.
  ThisCharacterField = 9190000,
  // 9,900,000 - 9,999,999: system string id mod 100,000.
  SystemString = 9900000,
  // 15,000,000 - 15,999,999: self variable (id mod 100) of common event
  // (id mod 1,000,000) div 100; slots 5-9 hold strings.
  CommonSelfVar = 15000000,
  // Cells of the three databases: type (id mod base) div 1,000,000, data
  // (id mod 1,000,000) div 100, item id mod 100.
  UserDbCell = 1000000000,      // to 1,099,999,999
  VariableDbCell = 1100000000,  // to 1,199,999,999
  SystemDbCell = 1300000000,    // to 1,399,999,999
  // Every other value: no slot. Not a range of its own, so it carries the
  // highest ID, which is one of its values.
  Unassigned = INT32_MAX,
};

// The range of `id` as the accessors see it (relative forms not made
// absolute are decoded by the rule of the range they lie in). The bounds are
// tested as a tree, a few tests for any ID: every access decodes one.
constexpr VariableIdRange RangeOfVariableId(std::int32_t id) {
  using R = VariableIdRange;
  if (id < 1000000) return R::Constant;
  if (id < 3000000) {
    if (id >= 2000000) return R::IntVar;
    if (id < 1500000) return R::MapSelfVar;
    if (id < 1600000) return R::OldCommonSelfVar;
    return id < 1700000 ? R::ThisCommonSelfVar : R::Unassigned;
  }
  if (id < 10000000) {
    if (id < 9000000) {
      if (id < 4000000) return R::StringVar;
      return id < 8000000 ? R::Unassigned : R::RandomValue;
    }
    if (id < 9100000) return R::SystemVar;
    if (id < 9180000) return R::EventField;
    if (id < 9190000) return R::PartyField;
    if (id < 9200000) return R::ThisCharacterField;
    return id < 9900000 ? R::Unassigned : R::SystemString;
  }
  if (id < 1000000000) return id >= 15000000 && id < 16000000 ? R::CommonSelfVar : R::Unassigned;
  if (id < 1100000000) return R::UserDbCell;
  if (id < 1200000000) return R::VariableDbCell;
  if (id < 1300000000) return R::Unassigned;
  return id < 1400000000 ? R::SystemDbCell : R::Unassigned;
}

constexpr bool IsDbCellRange(VariableIdRange range) {
  return range == VariableIdRange::UserDbCell || range == VariableIdRange::VariableDbCell ||
         range == VariableIdRange::SystemDbCell;
}

// The last digit of EventField, PartyField and ThisCharacterField IDs.
enum class CharacterField : std::int32_t {
  X = 0,         // tiles: the precise X div 2
  Y = 1,         // tiles
  PreciseX = 2,  // half tiles
  PreciseY = 3,  // half tiles
  Height = 4,    // pixels
  ShadowNumber = 5,
  Direction = 6,    // 7 and 8 name nothing
  GraphicFile = 9,  // the only string field
};

// Common-event self slots 5-9 hold strings, all the others integers.
constexpr bool IsCommonSelfStringSlot(std::int32_t slot) { return slot >= 5 && slot <= 9; }

// The decoded parts, for IDs of the range each is named after.

struct MapSelfVarAddress {
  std::int32_t event;
  std::int32_t slot;
};
constexpr MapSelfVarAddress DecodeMapSelfVar(std::int32_t id) { return {(id % 100000) / 10, id % 10}; }

struct CommonSelfVarAddress {
  std::int32_t commonEvent;  // its index in the common-event list
  std::int32_t slot;
};
constexpr CommonSelfVarAddress DecodeCommonSelfVar(std::int32_t id) {
  return {(id % 1000000) / 100, id % 100};
}

struct IntVarAddress {
  std::int32_t set;
  std::int32_t index;
};
constexpr IntVarAddress DecodeIntVar(std::int32_t id) { return {(id - 2000000) / 100000, id % 100000}; }

constexpr std::int32_t DecodeStringVar(std::int32_t id) { return id % 1000000; }
// The largest value a random-value ID can give.
constexpr std::int32_t DecodeRandomBound(std::int32_t id) { return id % 8000000; }
constexpr std::int32_t DecodeSystemVar(std::int32_t id) { return id % 1000000; }
constexpr std::int32_t DecodeSystemString(std::int32_t id) { return id % 100000; }

struct CharacterFieldAddress {
  // The map event's id (EventField) or the party member (PartyField, 0 the hero).
  std::int32_t character;
  CharacterField field;
};
constexpr CharacterFieldAddress DecodeEventField(std::int32_t id) {
  return {(id % 9100000) / 10, static_cast<CharacterField>(id % 10)};
}
constexpr CharacterFieldAddress DecodePartyField(std::int32_t id) {
  return {(id % 9180000) / 10, static_cast<CharacterField>(id % 10)};
}

struct DbCellAddress {
  std::int32_t type;
  std::int32_t data;
  std::int32_t item;
};
// For an ID of `range`, one of the three database ranges. Each lies within
// its base and twice its base, so the ID less the base is the ID mod the
// base, without a division by a number known only at run time.
constexpr DbCellAddress DecodeDbCell(std::int32_t id, VariableIdRange range) {
  return {(id - static_cast<std::int32_t>(range)) / 1000000, (id % 1000000) / 100, id % 100};
}
constexpr DbCellAddress DecodeDbCell(std::int32_t id) { return DecodeDbCell(id, RangeOfVariableId(id)); }
