/*
 * Writes the whole debug log to a file, opens it and reports the save.
 */
#include "game/shell/errors/debug_log_save.h"

#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_log_text.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/files/text_files.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/windows/shell_execute.h"

namespace {

constexpr const char* kDebugLogFileName = "DebugLog.txt";

}  // namespace

void SaveDebugLog() {
  // Written before ReportError runs, because that may append to the same log; the saved file
  // therefore lacks the save's own report.
  WriteTextFile(DebugLogFileText(g_DebugLogText), kDebugLogFileName);
  win32::ShellExecuteA(RuZiv::Window_GetHwnd(), nullptr, kDebugLogFileName, "", nullptr, win32::SW_SHOWNORMAL);
  ReportError(LookupMessage("デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "");
}
