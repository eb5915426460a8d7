/*
 * Takes the running game down in a fixed order, then ends or restarts the process. ShutdownGame
 * and RestartGame share ReleaseEverything and differ only in the replaceable function they call
 * last.
 */
#include "game/shell/startup/shutdown.h"

#include <cstdlib>
#include <stdexcept>

#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_window.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/startup/archive_preload.h"
#include "game/shell/startup/private_fonts.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/app/RzLibrary.h"
#include "library/core/system/RzSystem.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/sound/system/RzSound.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/system/process_restart.h"

namespace {

// Lets the settings file and the logs reach the disk before the process ends.
constexpr win32::DWORD kSettleMs = 100;

}  // namespace

std::function<void(int)> g_EndProcess = [](int exitCode) { std::exit(exitCode); };
std::function<void()> g_RestartProcess = [] { win32::RestartCurrentProcess(); };

namespace {

// Stays null until a release is installed, and ReleaseEverything then skips the call.
void (*g_ReleaseAfterLibrary)() = nullptr;

// The order matters: graphs, fonts and sounds are deleted through the library while it still runs,
// and the installed release runs only after Library_Shutdown.
void ReleaseEverything() {
  if (g_DebugWindowOpen != 0) CloseDebugWindow();
  StopDownload();
  DropPreloadedArchives();
  RuZiv::Graphics_Graph_DeleteAll();
  RuZiv::Font_ResetAllHandles();
  RuZiv::Sound_DeleteAll();
  SetErrorReportScreen(nullptr);
  RuZiv::Library_Shutdown();
  if (g_ReleaseAfterLibrary != nullptr) g_ReleaseAfterLibrary();
  // The frame-skip level comes from the live system state, so the level in force at the end of
  // play is the one handed on to the settings.
  WriteGameIni(0, g_GameIni.SoftModeFlag, g_SystemState.frameSkipLevel);
  win32::Sleep(kSettleMs);
  RemovePrivateFonts();
}

}  // namespace

void SetReleaseAfterLibrary(void (*release)()) { g_ReleaseAfterLibrary = release; }

void ShutdownGame(int exitCode) {
  ReleaseEverything();
  g_EndProcess(exitCode);
  // Reached only when g_EndProcess returns. Returning from a [[noreturn]] function would be
  // undefined behaviour, so the call throws instead.
  throw std::logic_error("the process did not end");
}

void RestartGame() {
  ReleaseEverything();
  g_RestartProcess();
  throw std::logic_error("the process did not restart");
}
