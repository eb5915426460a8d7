/*
 * Parses type records and type descriptions field by field from a DataBuffer's moving position.
 * ReadDatabaseType takes the item codes first, because the numeric and text item counts it hands
 * to ReadDatabaseData decide how many bytes each data occupies. ReadDatabaseTypeInfo picks its
 * layout from g_DbFileVersion, so that global must be set before it is called. Single reads are
 * not tested for failure: a damaged buffer goes on giving zeros and empty texts, and the readers
 * report the damage once, at their end.
 */
#include "game/data/database/database_records.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/database/database_file_state.h"
#include "game/data/variables/save_version.h"

namespace {

// Every stored text and every int32 takes at least four bytes.
constexpr std::int32_t kMinFieldSize = 4;

// Reads an int32 count and that many elements with `readOne`, replacing
// `elements`.
template <typename T, typename ReadOne>
void ReadList(std::vector<T>& elements, DataBuffer& source, std::int32_t minElementSize, ReadOne readOne) {
  // A count that the rest of the buffer cannot hold comes back as 0, so a damaged count cannot
  // cause a huge allocation; the list just ends up empty.
  const std::int32_t count = source.ReadCount(minElementSize);
  elements.assign(static_cast<std::size_t>(count), T());
  for (T& element : elements) element = readOne();
}

void ReadTexts(std::vector<std::string>& texts, DataBuffer& source) {
  ReadList(texts, source, kMinFieldSize, [&] { return source.ReadString(); });
}

void ReadInts(std::vector<std::int32_t>& values, DataBuffer& source) {
  ReadList(values, source, kMinFieldSize, [&] { return source.ReadInt32(); });
}

// The item setting bytes: the rest of the 100 stay 0.
void ReadItemSettingBytes(DatabaseTypeInfo& info, DataBuffer& source) {
  const std::int32_t count = source.ReadCount(1);
  // ReadCount only proves that the bytes exist in the buffer. This second limit keeps the copy
  // below inside itemSettingBytes, which does not grow.
  if (count > kDbMaxItemsPerType) {
    source.MarkDamaged();
    return;
  }
  const std::vector<std::uint8_t> bytes = source.ReadBytes(count);
  std::copy(bytes.begin(), bytes.end(), info.itemSettingBytes.begin());
}

}  // namespace

bool IsDatabaseVersion(std::uint8_t version) {
  return version == kDbVersionWithoutItemSettings || version == kDbVersionWithItemSettings;
}

bool ReadDatabaseType(DatabaseType& type, DataBuffer& source) {
  std::int32_t itemCount = source.ReadInt32();
  // The sign tells the layouts apart. The values -2, 5, 3 give marker -2, name mode 5 and three
  // items; -1, 3 give marker -1 and three items; a leading 3 is the item count itself.
  if (itemCount < 0) {
    type.formatMarker = itemCount;
    if (itemCount <= -2) type.nameMode = source.ReadInt32();
    itemCount = source.ReadInt32();
  }
  // The same test as in ReadCount, written out because the count has already been consumed. The
  // product needs 64 bits: 0x40000000 items times 4 would wrap to 0 in 32 bits and pass.
  if (itemCount < 0 || static_cast<std::int64_t>(itemCount) * kMinFieldSize > source.remaining()) {
    source.MarkDamaged();
    itemCount = 0;
  }
  type.itemCodes.assign(static_cast<std::size_t>(itemCount), 0);
  for (std::int32_t& code : type.itemCodes) code = source.ReadInt32();

  const std::int32_t numberCount = type.ItemsOfKind(kDbNumericItemKind);
  const std::int32_t textCount = type.ItemsOfKind(kDbTextItemKind);
  // Data of a type without items take no bytes at all, so their count is
  // held to what a type may hold.
  const std::int32_t dataSize = (numberCount + textCount) * kMinFieldSize;
  std::int32_t dataCount = 0;
  if (dataSize > 0) {
    // With two numeric items and one text item, a data takes at least 12 bytes, so 30 remaining
    // bytes admit a count of 2 at most.
    dataCount = source.ReadCount(dataSize);
  } else {
    dataCount = source.ReadInt32();
    if (dataCount < 0 || dataCount > kDbMaxDataPerType) {
      source.MarkDamaged();
      dataCount = 0;
    }
  }
  type.data.resize(static_cast<std::size_t>(dataCount));
  // Runs on even after damage, because this call is what gives each data its number and text
  // slots.
  for (DatabaseData& data : type.data) ReadDatabaseData(data, numberCount, textCount, source);
  return !source.damaged();
}

bool ReadDatabaseData(DatabaseData& data, std::int32_t numberCount, std::int32_t textCount,
                      DataBuffer& source) {
  // Both lists get their full size before anything is read, so a buffer that ends early leaves
  // zeros and empty texts in the right places. A negative count is taken as 0.
  data.numbers.assign(static_cast<std::size_t>(std::max(numberCount, 0)), 0);
  data.strings.assign(static_cast<std::size_t>(std::max(textCount, 0)), std::string());
  for (std::int32_t& number : data.numbers) number = source.ReadInt32();
  for (std::string& text : data.strings) text = TextWithCurrentControlCodes(source.ReadString());
  return !source.damaged();
}

bool ReadDatabaseTypeInfo(DatabaseTypeInfo& info, DataBuffer& source) {
  // Starting from a fresh record also clears setting bytes of an earlier read, which
  // ReadItemSettingBytes would overwrite only up to its count.
  info = DatabaseTypeInfo();
  info.typeName = source.ReadString();
  ReadTexts(info.itemNames, source);
  ReadTexts(info.dataNames, source);
  info.memo = source.ReadString();

  // Lists the older layout does not store have one entry per item.
  const std::size_t itemCount = info.itemNames.size();
  info.itemTexts.assign(itemCount, std::string());
  info.itemChoiceTexts.assign(itemCount, {});
  info.itemChoiceValues.assign(itemCount, {});
  info.itemDefaults.assign(itemCount, 0);
  // The older layout ends here, and the empty entries just assigned are the result. In the newer
  // one the lists below replace them, each with the length its own count gives.
  if (g_DbFileVersion == kDbVersionWithoutItemSettings) return !source.damaged();

  ReadItemSettingBytes(info, source);
  ReadTexts(info.itemTexts, source);
  // An inner list takes at least its own int32 count, even when empty, so four bytes is the right
  // minimum here too.
  ReadList(info.itemChoiceTexts, source, kMinFieldSize, [&] {
    std::vector<std::string> texts;
    ReadTexts(texts, source);
    return texts;
  });
  ReadList(info.itemChoiceValues, source, kMinFieldSize, [&] {
    std::vector<std::int32_t> values;
    ReadInts(values, source);
    return values;
  });
  ReadInts(info.itemDefaults, source);
  return !source.damaged();
}
