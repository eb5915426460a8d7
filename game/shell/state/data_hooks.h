#pragma once
// What the shell asks of the game data that stands on it: the run state's
// reset follows the compatibility version the game information names, a
// finished internet transfer stores its answer into a string variable, and
// the game platform's statistics are kept in step with the system database.
// The data room fills in this table while the program starts (a static
// initialiser that its link options keep in every program linking it).
// Until then the game information names no version, no variable takes an
// answer, and a database reads as empty.

#include <cstdint>
#include <string>

class Database;

struct DataHooks {
  // The compatibility version the game information names; false when it
  // names none.
  bool (*compatibilityVersion)(std::int32_t* version);
  void (*setStringVariable)(std::int32_t id, std::string text);
  // Database reads and writes, as Database's DbGetDataCount, DbGetString,
  // DbGetInt and DbSetInt.
  std::int32_t (*dataCount)(const Database& database, std::int32_t type);
  std::string (*readString)(const Database& database, std::int32_t type, std::int32_t data, std::int32_t item);
  std::int32_t (*readInt)(const Database& database, std::int32_t type, std::int32_t data, std::int32_t item);
  void (*writeInt)(Database& database, std::int32_t type, std::int32_t data, std::int32_t item, std::int32_t value);
};

extern DataHooks g_DataHooks;
