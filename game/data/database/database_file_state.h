#pragma once
// State shared by the database file readers.

#include <cstdint>

// The version byte of the database .dat read last: 0xC0 before one is read,
// 0xC1 after a Database is constructed. It decides the .project layout.
extern std::int32_t g_DbFileVersion;
// Set while the variable database is read back from save data
// (ReadVariableDatabaseBlock), whose readers take the save buffer.
extern bool g_DbFromSaveBuffer;
