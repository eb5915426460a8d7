/*
 * Gives the data hook table neutral entries, so that calls through it work before the data room
 * installs its own functions.
 */
#include "game/shell/state/data_hooks.h"

namespace {

// The pointer is left unwritten, so a caller may use the version only after a true result.
bool NoVersion(std::int32_t*) { return false; }
void NoVariable(std::int32_t, std::string) {}
std::int32_t NoData(const Database&, std::int32_t) { return 0; }
std::string NoString(const Database&, std::int32_t, std::int32_t, std::int32_t) { return {}; }
std::int32_t NoInt(const Database&, std::int32_t, std::int32_t, std::int32_t) { return 0; }
void NoWrite(Database&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

}  // namespace

// Constant-initialised: the data room's static initialiser may run before
// this room's own.
constinit DataHooks g_DataHooks{
    .compatibilityVersion = &NoVersion,
    .setStringVariable = &NoVariable,
    .dataCount = &NoData,
    .readString = &NoString,
    .readInt = &NoInt,
    .writeInt = &NoWrite,
};
