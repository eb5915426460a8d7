/*
 * Fills g_SaveCalls with functions that ignore their arguments and touch no file, so the save
 * commands can call through the table without a null test.
 */
#include "game/interpreter/system/save_calls.h"

namespace {

void NoSave(std::int32_t, const std::string&) {}
// Serves both load entries. On false ExecSaveLoad neither stops the frame's events nor ends the
// script, which goes on with its next command.
bool NoLoad(std::int32_t, const std::string&) { return false; }
std::int32_t NoVariable(std::int32_t, std::int32_t, const std::string&) { return 0; }
std::string NoStringVariable(std::int32_t, std::int32_t, const std::string&) { return {}; }
void DropVariable(std::int32_t, std::int32_t, std::int32_t, const std::string&) {}
void DropStringVariable(std::int32_t, std::int32_t, const std::string&, const std::string&) {}

}  // namespace

// Constant-initialised: the save room's static initialiser may run before
// this room's own.
constinit SaveCalls g_SaveCalls{
    .saveGame = &NoSave,
    .prepareLiveLoad = &NoLoad,
    .loadReplay = &NoLoad,
    .readVariable = &NoVariable,
    .readStringVariable = &NoStringVariable,
    .writeVariable = &DropVariable,
    .writeStringVariable = &DropStringVariable,
};
