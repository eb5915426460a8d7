#pragma once
// Loading the three databases from their files in the data folder's
// BasicData folder: the values from base name + ".dat", the description from
// base name + ".project".
//
// A .dat file: the 10-byte data-file header (kind letter 'M', possibly
// scrambled), a version byte 0xC0 or 0xC1, an int32 type count and that many
// type records (database_records.h), and the version byte again. A .project
// file has no header and is never scrambled: an int32 type count and that
// many type descriptions, whose layout follows the version of the .dat read
// before it.
//
// The player never writes these files.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/database/database.h"

// Base names of the database files below the data folder.
inline constexpr char kSystemDatabaseBaseName[] = "BasicData/SysDataBase";
inline constexpr char kUserDatabaseBaseName[] = "BasicData/DataBase";
inline constexpr char kVariableDatabaseBaseName[] = "BasicData/CDataBase";

// System database types 1 to 3 (the sound lists) get this many data more
// than their file holds, for sounds that events name by file.
inline constexpr std::int32_t kSpareSoundEntries = 10;

// The shape of the variable database as the game data gave it at the last
// load, by type: its data count, and per item its kind (1 numeric, 2 text)
// and default. A save made with an older shape is adapted to it.
extern std::vector<std::int32_t> g_VariableDbDataCounts;
extern std::vector<std::vector<std::int32_t>> g_VariableDbItemKinds;
extern std::vector<std::vector<std::int32_t>> g_VariableDbItemDefaults;

// Replaces the system and user databases with fresh ones read from
// `baseFolder` (the data folder, ending in "/"), gives the system database's
// sound lists their spare entries and, unless `systemAndUserOnly`, replaces
// the variable database too and rebuilds its shape tables. The caller then
// indexes the names (IndexDatabaseNames). A missing file ends the program.
void LoadDatabases(const std::string& baseFolder, bool systemAndUserOnly);

// Reads `baseFolder` + `baseName` + ".dat" and then + ".project" into
// `database`. A file that cannot be opened is shown in a message box and
// ends the program with exit code 1. A .dat with a wrong first version byte
// is refused without a message; a damaged one (wrong closing version byte,
// or ending early) is shown in a message box; the .project is then not read.
// A scrambled .dat whose check byte does not match is set aside and ends the
// program. False when a file was refused; `database` keeps what was read.
bool LoadDatabaseFiles(Database& database, const std::string& baseFolder, const std::string& baseName);

// The parts of LoadDatabaseFiles after a file has been read into `buffer`.
// `path` is the file's path (for the check byte) and `baseName` the name
// that the damage message shows. Both release the buffer.
bool ReadDatabaseDat(Database& database, DataBuffer& buffer, const std::string& path,
                     const std::string& baseName);
bool ReadDatabaseProject(Database& database, DataBuffer& buffer, const std::string& path);

// Shows the message box of a database file that cannot be opened and ends
// the program with exit code 1.
[[noreturn]] void EndForMissingDatabaseFile(const std::string& path);
