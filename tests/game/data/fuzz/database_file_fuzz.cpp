// Fuzz target of the database readers. The first byte picks the reader, the
// rest is its input:
//   0  a .dat file body (behind a plain header, so that no check byte ends
//      the program)
//   1  a .project of a 0xC0 .dat; 2 a .project of a 0xC1 .dat
//   3  the variable-database block of save data
//   4  a CSV text read into a type of one numeric and two text items
// Whatever the bytes, a reader must stop inside them. What it read must
// write back (through the test data kit) into bytes that read into the same
// records, and must stand the name index (every name mode followed). CSV
// data read must export and import again as the format carries texts: a
// control code cut short by the end of its text is left out, and outside
// control codes a CR reads as nothing and an LF as CR LF (the reader can
// leave a lone LF in a text when a dropped quote joins a 0x01 to a length
// byte, so that the code it took whole starts elsewhere when written).
//
// Built with the corpus driver it runs as a test over corpus/database_file.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   database_file_fuzz -max_total_time=300 corpus-copy/ tests/game/data/fuzz/corpus/database_file

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/database/database_file_state.h"
#include "game/data/database/database_records.h"
#include "game/data/database/name_index.h"
#include "game/data/files/data_buffer.h"
#include "game/shell/text/text_control_codes.h"
#include "game/data/variables/save_version.h"
#include "game/data/variables/variable_database_save.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/database_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum FuzzedReader : std::uint8_t { kDat, kOldProject, kProject, kSaveBlock, kCsv, kReaderCount };

// CSV reads beyond this many rows are only counted.
constexpr std::int32_t kMaxCsvRows = 2000;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "database fuzz: %s\n", what);
  std::abort();
}

bool SameTypes(const std::vector<DatabaseType>& a, const std::vector<DatabaseType>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DatabaseType& x, const DatabaseType& y) {
    return x.formatMarker == y.formatMarker && x.nameMode == y.nameMode && x.itemCodes == y.itemCodes &&
           std::equal(x.data.begin(), x.data.end(), y.data.begin(), y.data.end(),
                      [](const DatabaseData& p, const DatabaseData& q) {
                        return p.numbers == q.numbers && p.strings == q.strings;
                      });
  });
}

// Item setting bytes are written one per item name, so they are left out.
bool SameInfos(const std::vector<DatabaseTypeInfo>& a, const std::vector<DatabaseTypeInfo>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const DatabaseTypeInfo& x, const DatabaseTypeInfo& y) {
                      return x.typeName == y.typeName && x.memo == y.memo && x.itemNames == y.itemNames &&
                             x.dataNames == y.dataNames && x.itemTexts == y.itemTexts &&
                             x.itemChoiceTexts == y.itemChoiceTexts &&
                             x.itemChoiceValues == y.itemChoiceValues && x.itemDefaults == y.itemDefaults;
                    });
}

Bytes PlainDatFile(const std::uint8_t* body, std::size_t size) {
  Bytes file = {0, 'V', 0, 0, 'R', 'I', 0, 'M', 'M', 0};
  file.insert(file.end(), body, body + size);
  return file;
}

// Indexes the names of `database` as the user database.
void IndexAsUserDatabase(const Database& database) {
  g_UserDatabase = database;
  IndexDatabaseNames();
  g_UserDatabase = Database(DatabaseKind::User);
}

// The first read takes texts as old data (g_SaveVersion 0 upgrades their
// control codes); what is written back holds the current codes, so it is
// read back as a save of the current version reads it, not upgraded twice.
template <typename Read>
bool ReadBackWithCurrentCodes(Read read) {
  const std::int16_t saved = g_SaveVersion;
  g_SaveVersion = kSaveFormatVersion;
  const bool result = read();
  g_SaveVersion = saved;
  return result;
}

bool ReadDat(const Bytes& file, Database& database) {
  DataBuffer buffer;
  buffer.Assign(file);
  return ReadDatabaseDat(database, buffer, "fuzz.dat", "fuzz");
}

void FuzzDat(const std::uint8_t* body, std::size_t size) {
  Database database(DatabaseKind::User);
  if (!ReadDat(PlainDatFile(body, size), database)) return;
  const auto version = static_cast<std::uint8_t>(g_DbFileVersion);
  IndexAsUserDatabase(database);
  Database again(DatabaseKind::User);
  const Bytes written =
      test_gamedata::WriteDatabaseDat(database.types, test_gamedata::Storage::Plain(), version);
  Require(ReadBackWithCurrentCodes([&] { return ReadDat(written, again); }),
          "a .dat that was read does not read back");
  Require(SameTypes(again.types, database.types), "a .dat read back holds other types");
}

bool ReadProject(const Bytes& file, Database& database) {
  DataBuffer buffer;
  buffer.Assign(file);
  return ReadDatabaseProject(database, buffer, "fuzz.project");
}

void FuzzProject(const std::uint8_t* data, std::size_t size, std::uint8_t version) {
  Database database(DatabaseKind::User);
  Database again(DatabaseKind::User);
  // Constructing a database (also while indexing) resets the version in force.
  g_DbFileVersion = version;
  if (!ReadProject(Bytes(data, data + size), database)) return;
  IndexAsUserDatabase(database);
  g_DbFileVersion = version;
  Require(ReadProject(test_gamedata::WriteDatabaseProject(database.typeInfos, version), again),
          "a .project that was read does not read back");
  Require(SameInfos(again.typeInfos, database.typeInfos), "a .project read back holds other descriptions");
}

void FuzzSaveBlock(const std::uint8_t* data, std::size_t size) {
  Database database(DatabaseKind::Variable);
  DataBuffer save;
  save.Assign(Bytes(data, data + size));
  if (!ReadVariableDatabaseBlock(database, save)) return;
  Require(!g_DbFromSaveBuffer, "the save flag stayed set");
  // The adapters on what was read: one more type, and items for type 0.
  Database adapted = database;
  DbSetTypeCount(adapted, adapted.DbGetTypeCount() + 1);
  DbResizeItems(adapted, 0, {1, 2, 1, 2}, 4, {3, 0, 4, 0});
  IndexAsUserDatabase(adapted);

  DataBuffer written;
  written.Assign(test_gamedata::WriteVariableDatabaseBlock(database.types));
  Database again(DatabaseKind::Variable);
  Require(ReadBackWithCurrentCodes([&] { return ReadVariableDatabaseBlock(again, written); }),
          "a save block that was read does not read back");
  Require(SameTypes(again.types, database.types), "a save block read back holds other types");
}

Database CsvDatabase(std::int32_t dataCount) {
  Database database(DatabaseKind::Variable);
  database.types = {DatabaseType()};
  database.types[0].itemCodes = {1000, 2000, 2001};
  database.typeInfos = {DatabaseTypeInfo()};
  database.typeInfos[0].itemNames = {"Number", "Text", "More"};
  database.DbSetDataCount(0, dataCount);
  return database;
}

// `text` as an export and a read carry it: control codes whole, a last one
// that the end of the text cuts short left out, and between them every CR
// dropped and every LF made CR LF.
std::string AsCarried(const std::string& text) {
  std::string carried;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lengthByte = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
    if (text[i] == 0x01 && IsControlCodeLengthByte(lengthByte)) {
      if (i + lengthByte + 1u > text.size()) break;
      carried.append(text, i, lengthByte + 1u);
      i += lengthByte;
    } else if (text[i] == '\n') {
      carried += "\r\n";
    } else if (text[i] != '\r') {
      carried += text[i];
    }
  }
  return carried;
}

// The types as a CSV export and a read carry them.
std::vector<DatabaseType> AsCarried(std::vector<DatabaseType> types) {
  for (DatabaseType& type : types) {
    for (DatabaseData& data : type.data) {
      for (std::string& text : data.strings) text = AsCarried(text);
    }
  }
  return types;
}

void FuzzCsv(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Database database = CsvDatabase(1);
  const std::int32_t rows = database.DbParseCsv(text, 0, 0, kMaxCsvRows, false);
  Require(rows >= 0 && rows <= kMaxCsvRows, "a row count out of range");
  if (rows == 0) return;
  database.DbSetDataCount(0, rows);
  Require(database.DbParseCsv(text, 0, 0, kMaxCsvRows, true) == rows, "storing counted other rows");

  Database again = CsvDatabase(rows);
  Require(again.DbParseCsv(database.DbBuildCsv(0, 0, rows), 0, 0, kMaxCsvRows, true) == rows,
          "an export does not have its rows");
  Require(SameTypes(again.types, AsCarried(database.types)), "an export does not read back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* body = data + 1;
  const std::size_t bodySize = size - 1;
  switch (data[0] % kReaderCount) {
    case kDat:
      FuzzDat(body, bodySize);
      break;
    case kOldProject:
      FuzzProject(body, bodySize, kDbVersionWithoutItemSettings);
      break;
    case kProject:
      FuzzProject(body, bodySize, kDbVersionWithItemSettings);
      break;
    case kSaveBlock:
      FuzzSaveBlock(body, bodySize);
      break;
    case kCsv:
      FuzzCsv(body, bodySize);
      break;
  }
  ClearShownStartupMessages();
  return 0;
}
