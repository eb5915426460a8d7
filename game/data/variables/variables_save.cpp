/*
 * Writes a variable store and the random generator's state to a save and reads them back. Both
 * directions go through the same sequence: random state, map self variables, integer sets, string
 * variables, then the common events' integers and strings. Lists are preceded by their count, an
 * int32 or, for the slots of one event, a single byte. Readers check each count against the bytes
 * left before sizing a list, and return false up to the caller at the first failure. The save
 * version and the common-event list must be set before reading, since string layout and list sizes
 * depend on them.
 */
#include "game/data/variables/variables_save.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/variables/save_version.h"
#include "game/shell/state/game_random.h"

namespace {

// A count above this makes the read fail without marking the save damaged; the limit itself is
// accepted. The same holds for kMostCommonEvents.
constexpr std::int32_t kMostIntVarSets = 9999;
constexpr std::int32_t kMostCommonEvents = 10000;
constexpr std::int32_t kInt32Bytes = 4;
constexpr std::int32_t kInt16Bytes = 2;
constexpr std::int32_t kByteBytes = 1;

// ---- Writing ----

template <typename List>
void WriteCount(DataWriter& save, const List& list) {
  save.WriteInt32(static_cast<std::int32_t>(list.size()));
}

// One byte can count up to 255 entries, which covers the store's slot lists of 10, 100 and 5.
template <typename List>
void WriteByteCount(DataWriter& save, const List& list) {
  save.WriteByte(static_cast<std::uint8_t>(list.size()));
}

// Writes the layout with an int32 byte count, whatever version was last loaded. The text is cut to
// kLongestSavedString bytes, and the count includes the closing zero: "abc" is written as 4, its
// three bytes and 0, an empty text as 1 and 0.
void WriteSavedString(DataWriter& save, std::string_view text) {
  text = text.substr(0, kLongestSavedString);
  save.WriteInt32(static_cast<std::int32_t>(text.size() + 1));
  save.WriteRaw(text);
  save.WriteByte(0);
}

// ---- Reading ----

// The smallest number of bytes one saved string takes.
std::int32_t SmallestStringBytes() {
  // Just the length field, as if no bytes followed it: an int32 in the newer layout, an int16 in
  // the older.
  return g_SaveVersion >= kFirstSaveVersionWithLongStrings ? kInt32Bytes : kInt16Bytes;
}

// Reads an int32 count of elements of at least `elementBytes` bytes each.
// False for a negative count or one above `most`; a count that the rest of
// the save cannot hold marks it damaged.
bool ReadCount(DataBuffer& save, std::int32_t elementBytes, std::int32_t most, std::int32_t& count) {
  count = save.ReadInt32();
  if (save.damaged() || count < 0 || count > most) return false;
  // Multiplied in 64 bits because 1000000000 elements of 4 bytes already exceed an int32. Without
  // this test a damaged count would lead to a huge resize in the caller.
  if (static_cast<std::int64_t>(count) * elementBytes > save.remaining()) {
    save.MarkDamaged();
    return false;
  }
  return true;
}

// For lists without a limit of their own: only the sign and the bytes left bound the count.
bool ReadCount(DataBuffer& save, std::int32_t elementBytes, std::int32_t& count) {
  return ReadCount(save, elementBytes, INT32_MAX, count);
}

// A byte count of elements, bounded the same way.
bool ReadByteCount(DataBuffer& save, std::int32_t elementBytes, std::int32_t& count) {
  count = save.ReadByte();
  if (save.damaged()) return false;
  if (static_cast<std::int64_t>(count) * elementBytes > save.remaining()) {
    save.MarkDamaged();
    return false;
  }
  return true;
}

// Fills `values` with as many int32 as it holds.
bool ReadValues(DataBuffer& save, std::vector<std::int32_t>& values, std::size_t count) {
  // `values` must already hold at least `count` elements. Damage is checked once after the loop,
  // so on false the contents mean nothing.
  for (std::size_t i = 0; i < count; ++i) values[i] = save.ReadInt32();
  return !save.damaged();
}

// A string in the layout of g_SaveVersion, its control codes in the current
// form. A negative byte count marks the save damaged.
bool ReadSavedString(DataBuffer& save, std::string& text) {
  if (g_SaveVersion >= kFirstSaveVersionWithLongStrings) {
    text = save.ReadString();
  } else {
    const std::int16_t length = save.ReadInt16();
    const std::vector<std::uint8_t> bytes = save.ReadBytes(length);
    // The text ends at the first zero byte, or takes all the bytes when there is none: 'a', 'b',
    // 0, 'c' gives "ab".
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    text.assign(bytes.begin(), end);
  }
  if (save.damaged()) return false;
  text = TextWithCurrentControlCodes(std::move(text));
  return true;
}

// Replaces the map self variables with the saved ones. Each map takes at least the 4 bytes of its
// event count and each event at least the byte of its slot count, which are the element sizes
// given to the count checks.
bool ReadMapSelfVariables(VariableStore& store, DataBuffer& save) {
  std::int32_t mapCount = 0;
  if (!ReadCount(save, kInt32Bytes, mapCount)) return false;
  store.mapSelfVars.resize(static_cast<std::size_t>(mapCount));
  for (auto& events : store.mapSelfVars) {
    std::int32_t eventCount = 0;
    if (!ReadCount(save, kByteBytes, eventCount)) return false;
    events.resize(static_cast<std::size_t>(eventCount));
    for (std::vector<std::int32_t>& slots : events) {
      std::int32_t slotCount = 0;
      if (!ReadByteCount(save, kInt32Bytes, slotCount)) return false;
      slots.assign(static_cast<std::size_t>(slotCount), 0);
      if (!ReadValues(save, slots, slots.size())) return false;
    }
  }
  return true;
}

// The number of sets follows the save, but a set the store already has is never made shorter.
bool ReadIntVarSets(VariableStore& store, DataBuffer& save) {
  std::int32_t setCount = 0;
  if (!ReadCount(save, kInt32Bytes, kMostIntVarSets, setCount)) return false;
  store.intVarSets.resize(static_cast<std::size_t>(setCount));
  for (std::vector<std::int32_t>& set : store.intVarSets) {
    std::int32_t size = 0;
    if (!ReadCount(save, kInt32Bytes, size)) return false;
    const auto saved = static_cast<std::size_t>(size);
    // The game's current variable count wins over a smaller save.
    if (set.size() < saved) set.resize(saved);
    // Clears old values in the part the save does not cover. With 100 variables and 60 saved, the
    // first 60 are read and the other 40 are 0; with 120 saved, the set grows to 120.
    std::fill(set.begin(), set.end(), 0);
    if (!ReadValues(save, set, saved)) return false;
  }
  return true;
}

bool ReadStringVariables(VariableStore& store, DataBuffer& save) {
  std::int32_t count = 0;
  if (!ReadCount(save, SmallestStringBytes(), count)) return false;
  const auto saved = static_cast<std::size_t>(count);
  if (store.stringVars.size() < saved) store.stringVars.resize(saved);
  for (std::size_t i = 0; i < store.stringVars.size(); ++i) {
    // Entries past the saved ones are emptied instead of removed, so the list keeps its length and
    // no text from before the load survives.
    if (i >= saved) {
      store.stringVars[i].clear();
    } else if (!ReadSavedString(save, store.stringVars[i])) {
      return false;
    }
  }
  return true;
}

// Sizes `entries` for `savedCount` saved common events: at least as many as
// the game has, the ones the save lacks holding `emptyEntry`.
template <typename Entry>
void SizeCommonEventEntries(std::vector<Entry>& entries, std::size_t savedCount, const Entry& emptyEntry) {
  // Relies on the game's common events being loaded already.
  const std::size_t gameCount = g_CommonEvents.size();
  if (savedCount >= gameCount) {
    entries.resize(savedCount);
    return;
  }
  entries.resize(gameCount);
  // With 3 saved and 5 in the game, entries 3 and 4 become empty here; entries 0 to 2 may still
  // hold old contents, which the caller overwrites.
  std::fill(entries.begin() + static_cast<std::ptrdiff_t>(savedCount), entries.end(), emptyEntry);
}

bool ReadCommonSelfInts(VariableStore& store, DataBuffer& save) {
  std::int32_t count = 0;
  if (!ReadCount(save, kByteBytes, kMostCommonEvents, count)) return false;
  SizeCommonEventEntries(store.commonSelfInts, static_cast<std::size_t>(count),
                         std::vector<std::int32_t>(kCommonSelfIntSlots, 0));
  for (std::int32_t e = 0; e < count; ++e) {
    std::vector<std::int32_t>& slots = store.commonSelfInts[static_cast<std::size_t>(e)];
    std::int32_t slotCount = 0;
    if (!ReadByteCount(save, kInt32Bytes, slotCount)) return false;
    // The slot count comes from the save; only common events the save lacks get the standard 100
    // zeros.
    slots.assign(static_cast<std::size_t>(slotCount), 0);
    if (!ReadValues(save, slots, slots.size())) return false;
  }
  return true;
}

bool ReadCommonSelfStrings(VariableStore& store, DataBuffer& save) {
  std::int32_t count = 0;
  if (!ReadCount(save, kByteBytes, kMostCommonEvents, count)) return false;
  SizeCommonEventEntries(store.commonSelfStrings, static_cast<std::size_t>(count),
                         std::vector<std::string>(kCommonSelfStringSlots));
  for (std::int32_t e = 0; e < count; ++e) {
    std::vector<std::string>& strings = store.commonSelfStrings[static_cast<std::size_t>(e)];
    std::int32_t stringCount = 0;
    // The smallest size of a string depends on the save version, so the bound does too.
    if (!ReadByteCount(save, SmallestStringBytes(), stringCount)) return false;
    strings.assign(static_cast<std::size_t>(stringCount), std::string());
    for (std::string& text : strings) {
      if (!ReadSavedString(save, text)) return false;
    }
  }
  return true;
}

}  // namespace

// The order and the count widths must match ReadVariablesFromSave exactly, since nothing in the
// data marks where one group ends and the next begins.
void WriteVariablesToSave(const VariableStore& store, DataWriter& save) {
  save.WriteInt32(static_cast<std::int32_t>(GameRandom(kGameRandomRead)));

  WriteCount(save, store.mapSelfVars);
  for (const auto& events : store.mapSelfVars) {
    WriteCount(save, events);
    for (const std::vector<std::int32_t>& slots : events) {
      WriteByteCount(save, slots);
      for (const std::int32_t value : slots) save.WriteInt32(value);
    }
  }

  WriteCount(save, store.intVarSets);
  for (const std::vector<std::int32_t>& set : store.intVarSets) {
    WriteCount(save, set);
    for (const std::int32_t value : set) save.WriteInt32(value);
  }

  WriteCount(save, store.stringVars);
  for (const std::string& text : store.stringVars) WriteSavedString(save, text);

  WriteCount(save, store.commonSelfInts);
  for (const std::vector<std::int32_t>& slots : store.commonSelfInts) {
    WriteByteCount(save, slots);
    for (const std::int32_t value : slots) save.WriteInt32(value);
  }

  WriteCount(save, store.commonSelfStrings);
  for (const std::vector<std::string>& strings : store.commonSelfStrings) {
    WriteByteCount(save, strings);
    for (const std::string& text : strings) WriteSavedString(save, text);
  }
}

// `live` says whether the random generator takes the saved state. The value is read in either
// case, because the lists start right after it.
bool ReadVariablesFromSave(VariableStore& store, bool live, DataBuffer& save) {
  const std::int32_t randomState = save.ReadInt32();
  if (save.damaged()) return false;
  // Happens before the lists are read, so the generator keeps the saved state even when a later
  // group fails.
  if (live) GameRandom(kGameRandomSet, static_cast<std::uint32_t>(randomState));

  // The && chain fixes the reading order and stops at the first failure. The store then holds the
  // groups read so far and possibly part of the failing one.
  return ReadMapSelfVariables(store, save) && ReadIntVarSets(store, save) &&
         ReadStringVariables(store, save) && ReadCommonSelfInts(store, save) &&
         ReadCommonSelfStrings(store, save);
}
