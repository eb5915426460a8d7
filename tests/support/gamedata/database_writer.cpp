/*
 * Lays out database records as bytes in two matching forms: the types with their values, and the
 * descriptions with names, settings and defaults. AppendDatabaseType serves both the .dat file and
 * the save-data block, while AppendTypeInfo serves the .project file. The helpers append to one
 * ByteBuilder in file order, and lists carry a 32-bit count in front unless the item codes already
 * fix their length. WriteDatabaseFiles writes the pair with the same version, which decides how
 * long the descriptions are.
 */
#include "tests/support/gamedata/database_writer.h"

#include <algorithm>
#include <string>

namespace test_gamedata {

namespace {

using test_support::ByteBuilder;

template <typename List>
std::int32_t CountOf(const List& list) {
  return static_cast<std::int32_t>(list.size());
}

void AppendTexts(ByteBuilder& out, const std::vector<std::string>& texts) {
  out.I32(CountOf(texts));
  for (const std::string& text : texts) out.Text(text);
}

void AppendInts(ByteBuilder& out, const std::vector<std::int32_t>& values) {
  out.I32(CountOf(values));
  for (std::int32_t value : values) out.I32(value);
}

void AppendTypeInfo(ByteBuilder& out, const DatabaseTypeInfo& info, std::uint8_t version) {
  out.Text(info.typeName);
  AppendTexts(out, info.itemNames);
  AppendTexts(out, info.dataNames);
  out.Text(info.memo);
  if (version == 0xC0) return;
  // The count follows the shorter of the two, so 3 item names with 10 setting bytes give a count
  // of 3 and the first 3 bytes.
  const std::size_t settingBytes = std::min(info.itemNames.size(), info.itemSettingBytes.size());
  out.I32(static_cast<std::int32_t>(settingBytes));
  for (std::size_t i = 0; i < settingBytes; ++i) out.U8(info.itemSettingBytes[i]);
  AppendTexts(out, info.itemTexts);
  out.I32(CountOf(info.itemChoiceTexts));
  for (const std::vector<std::string>& texts : info.itemChoiceTexts) AppendTexts(out, texts);
  out.I32(CountOf(info.itemChoiceValues));
  for (const std::vector<std::int32_t>& values : info.itemChoiceValues) AppendInts(out, values);
  AppendInts(out, info.itemDefaults);
}

// No separator is added: "Data/", "BasicData/DataBase" and ".dat" give
// "Data/BasicData/DataBase.dat".
std::string PathOf(std::string_view baseFolder, std::string_view baseName, std::string_view extension) {
  return std::string(baseFolder) + std::string(baseName) + std::string(extension);
}

}  // namespace

void AppendDatabaseType(ByteBuilder& out, const DatabaseType& type) {
  if (type.formatMarker < 0) out.I32(type.formatMarker);
  if (type.formatMarker <= -2) out.I32(type.nameMode);
  out.I32(CountOf(type.itemCodes));
  for (std::int32_t code : type.itemCodes) out.I32(code);
  const auto countOfKind = [&](std::int32_t kind) {
    // Whole-number division drops the remainder, so codes that differ only within one step count
    // as the same kind.
    return std::count_if(type.itemCodes.begin(), type.itemCodes.end(),
                         [&](std::int32_t code) { return code / kDbItemCodeStep == kind; });
  };
  const auto numbers = static_cast<std::size_t>(countOfKind(kDbNumericItemKind));
  const auto texts = static_cast<std::size_t>(countOfKind(kDbTextItemKind));
  out.I32(CountOf(type.data));
  for (const DatabaseData& data : type.data) {
    // The numbers come before the texts, whatever the order of the item codes. With two numeric
    // codes and one text code, a data holding only the number 7 becomes 7, 0 and an empty text;
    // values beyond the counts are left out.
    for (std::size_t i = 0; i < numbers; ++i) out.I32(i < data.numbers.size() ? data.numbers[i] : 0);
    for (std::size_t i = 0; i < texts; ++i)
      out.Text(i < data.strings.size() ? data.strings[i] : std::string());
  }
}

std::vector<std::uint8_t> WriteDatabaseDat(const std::vector<DatabaseType>& types, Storage storage,
                                           std::uint8_t version) {
  ByteBuilder body;
  body.U8(version).I32(CountOf(types));
  for (const DatabaseType& type : types) AppendDatabaseType(body, type);
  body.U8(version);
  return MakeDataFile(body.bytes(), kDataFileKind, storage);
}

std::vector<std::uint8_t> WriteDatabaseProject(const std::vector<DatabaseTypeInfo>& infos,
                                               std::uint8_t version) {
  ByteBuilder out;
  out.I32(CountOf(infos));
  for (const DatabaseTypeInfo& info : infos) AppendTypeInfo(out, info, version);
  return out.bytes();
}

// The types follow a 0 byte and their count, with no closing byte and no data file header.
std::vector<std::uint8_t> WriteVariableDatabaseBlock(const std::vector<DatabaseType>& types) {
  ByteBuilder out;
  out.U8(0).I32(CountOf(types));
  for (const DatabaseType& type : types) AppendDatabaseType(out, type);
  return out.bytes();
}

void WriteDatabaseFiles(const test_support::TempDir& dir, std::string_view baseFolder,
                        std::string_view baseName, const Database& database, Storage storage,
                        std::uint8_t version) {
  dir.WriteFile(PathOf(baseFolder, baseName, ".dat"), WriteDatabaseDat(database.types, storage, version));
  dir.WriteFile(PathOf(baseFolder, baseName, ".project"), WriteDatabaseProject(database.typeInfos, version));
}

}  // namespace test_gamedata
