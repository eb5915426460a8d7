/*
 * Defines the two variables that the database file readers share.
 */
#include "game/data/database/database_file_state.h"

std::int32_t g_DbFileVersion = 0xC0;
bool g_DbFromSaveBuffer = false;
