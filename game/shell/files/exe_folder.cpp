/*
 * Answers with g_GameFolder once it is set, and with the module's folder until then.
 */
#include "game/shell/files/exe_folder.h"

#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/program_path.h"

std::string GetExeFolder() { return win32::ModuleFileFolder(); }

std::string ProgramFolder() { return g_GameFolder.empty() ? GetExeFolder() : g_GameFolder; }
