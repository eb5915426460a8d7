/*
 * Fills a Database from its .dat and then its .project, and derives the variable database's shape
 * tables from the result. LoadDatabases starts from fresh databases and hands each to
 * LoadDatabaseFiles, which loads both files in turn into the shared g_DataBuffer. ReadDatabaseDat
 * must come first, because it leaves in g_DbFileVersion the version that decides the .project
 * layout. Each reader releases the buffer on every path on which it returns, whether the file was
 * accepted or refused.
 */
#include "game/data/database/database_file.h"

#include <cstdlib>
#include <utility>

#include "game/data/database/database_file_state.h"
#include "game/data/database/database_records.h"
#include "game/data/files/data_file_header.h"
#include "game/data/files/data_file_reading.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"

std::vector<std::int32_t> g_VariableDbDataCounts;
std::vector<std::vector<std::int32_t>> g_VariableDbItemKinds;
std::vector<std::vector<std::int32_t>> g_VariableDbItemDefaults;

namespace {

// A .project holds at least a type name, two counts and a memo per type.
constexpr std::int32_t kMinTypeInfoSize = 16;

// The caption of this message was never translated.
void ShowDamagedDatabaseFile(const std::string& name) {
  ShowStartupMessageBox(
      FormatText(
          LookupMessage("データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。"),
          name.c_str()),
      "MsgBox");
}

// The three tables stay parallel: index t means the same type in each, and both inner lists hold
// one entry per item code. They are cleared first, so a reload never appends to the shape of the
// load before.
void RebuildVariableDatabaseShape(const Database& database) {
  g_VariableDbDataCounts.clear();
  g_VariableDbItemKinds.clear();
  g_VariableDbItemDefaults.clear();
  for (std::int32_t t = 0; t < database.DbGetTypeCount(); ++t) {
    const DatabaseType& type = database.types[static_cast<std::size_t>(t)];
    // Null when the description covers fewer types than the values do; all items of such a type
    // then get the default 0.
    const std::vector<std::int32_t>* defaults = t < static_cast<std::int32_t>(database.typeInfos.size())
                                                    ? &database.typeInfos[t].itemDefaults
                                                    : nullptr;
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> itemDefaults;
    for (std::size_t k = 0; k < type.itemCodes.size(); ++k) {
      // An item code is its kind times kDbItemCodeStep plus a slot number, so the division drops
      // the slot and leaves the kind.
      kinds.push_back(type.itemCodes[k] / kDbItemCodeStep);
      itemDefaults.push_back(defaults != nullptr && k < defaults->size() ? (*defaults)[k] : 0);
    }
    g_VariableDbDataCounts.push_back(static_cast<std::int32_t>(type.data.size()));
    g_VariableDbItemKinds.push_back(std::move(kinds));
    g_VariableDbItemDefaults.push_back(std::move(itemDefaults));
  }
}

}  // namespace

void EndForMissingDatabaseFile(const std::string& path) {
  ShowStartupMessageBox(
      FormatText(
          LookupMessage("データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルが"
                        "あるか確認してください"),
          path.c_str()),
      LookupMessage("読み込みエラー"));
  // LoadDatabaseFiles relies on this call not returning: it uses the buffer right afterwards
  // without another test.
  std::exit(1);
}

bool ReadDatabaseDat(Database& database, DataBuffer& buffer, const std::string& path,
                     const std::string& baseName) {
  // The keys are kept until CheckDataFile at the end. The test for a plain header is an argument,
  // so it sees the bytes before BeginDataFile starts on them.
  const DataFileKeys keys = BeginDataFile(path, buffer, kDataFileHeaderSize, kDataFileKeyLayout,
                                          IsPlainDataFileHeader(buffer.bytes(), kDataFileKind));
  // Set before the read, so that a file ending here does not leave the version of another database
  // behind.
  g_DbFileVersion = kDbVersionWithoutItemSettings;
  const std::uint8_t version = buffer.ReadByte();
  // A file that ends before its version byte is not judged by that byte; it runs on to the damage
  // check below and gets the message, while a wrong version returns silently.
  if (!buffer.damaged()) {
    if (!IsDatabaseVersion(version)) {
      buffer.Release();
      return false;
    }
    g_DbFileVersion = version;
  }

  const std::int32_t typeCount = buffer.ReadCount(kDbMinTypeRecordSize);
  database.types.resize(static_cast<std::size_t>(typeCount));
  for (DatabaseType& type : database.types) {
    if (!ReadDatabaseType(type, buffer)) break;
  }

  const std::uint8_t closingVersion = buffer.ReadByte();
  // Records read with a wrong length leave the position off, so a byte that is no version here
  // shows that the types above cannot be relied on.
  if (buffer.damaged() || !IsDatabaseVersion(closingVersion)) {
    ShowDamagedDatabaseFile(baseName);
    buffer.Release();
    return false;
  }
  // Has to run before the release, while the buffer still holds the file.
  CheckDataFile(path, buffer, kDataFileHeaderSize, keys);
  buffer.Release();
  return true;
}

bool ReadDatabaseProject(Database& database, DataBuffer& buffer, const std::string& path) {
  const std::int32_t typeCount = buffer.ReadCount(kMinTypeInfoSize);
  database.typeInfos.assign(static_cast<std::size_t>(typeCount), DatabaseTypeInfo());
  for (DatabaseTypeInfo& info : database.typeInfos) {
    if (!ReadDatabaseTypeInfo(info, buffer)) break;
  }
  // Taken before the release, so the result does not depend on what that does to the flag.
  const bool damaged = buffer.damaged();
  buffer.Release();
  if (damaged) ShowDamagedDatabaseFile(path);
  return !damaged;
}

bool LoadDatabaseFiles(Database& database, const std::string& baseFolder, const std::string& baseName) {
  const std::string datPath = baseFolder + baseName + ".dat";
  if (!g_DataBuffer.LoadFile(datPath)) EndForMissingDatabaseFile(datPath);
  // After a refused .dat the .project is not opened, as its layout depends on the version read
  // here.
  if (!ReadDatabaseDat(database, g_DataBuffer, datPath, baseName)) return false;

  const std::string projectPath = baseFolder + baseName + ".project";
  if (!g_DataBuffer.LoadFile(projectPath)) EndForMissingDatabaseFile(projectPath);
  return ReadDatabaseProject(database, g_DataBuffer, projectPath);
}

void LoadDatabases(const std::string& baseFolder, bool systemAndUserOnly) {
  g_SystemDatabase = Database(DatabaseKind::System);
  g_UserDatabase = Database(DatabaseKind::User);
  LoadDatabaseFiles(g_SystemDatabase, baseFolder, kSystemDatabaseBaseName);
  LoadDatabaseFiles(g_UserDatabase, baseFolder, kUserDatabaseBaseName);
  // Runs after the load because it adds to the count the file gave: a list of 40 sounds ends up
  // with 50, numbers 40 to 49 being the spare ones.
  for (std::int32_t soundType = 1; soundType <= 3; ++soundType) {
    g_SystemDatabase.DbSetDataCount(soundType,
                                    g_SystemDatabase.DbGetDataCount(soundType) + kSpareSoundEntries);
  }
  // Leaving here keeps the variable database and its shape tables as they were, still matching
  // each other.
  if (systemAndUserOnly) return;

  g_VariableDatabase = Database(DatabaseKind::Variable);
  LoadDatabaseFiles(g_VariableDatabase, baseFolder, kVariableDatabaseBaseName);
  RebuildVariableDatabaseShape(g_VariableDatabase);
}
