// The internet command: opens a web address in the user's browser, or
// starts a download or a form POST through the shell's transfer.

#include <string>
#include <string_view>

#include "game/shell/text/control_code_text.h"
#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/calls/common_event_numbers.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/text/internet_text.h"
#include "platform/win32/windows/shell_execute.h"

namespace {

constexpr std::int32_t kOpenInBrowser = -1;
// Argument 1.
constexpr std::int32_t kTextOnly = 1 << 0;
constexpr std::int32_t kWaitForEnd = 1 << 1;
// Argument 3.
constexpr std::int32_t kUrlToUtf8 = 1 << 1;
constexpr std::int32_t kEncodeQuery = 1 << 2;
constexpr std::int32_t kSendForm = 1 << 4;
constexpr std::int32_t kFormToUtf8 = 1 << 5;
constexpr std::int32_t kEncodeForm = 1 << 6;
constexpr std::int32_t kConvertAnswer = 1 << 8;

std::string Expanded(const EventInterpreter& interpreter, const std::string& text) {
  return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap, true);
}

// A this-common-event self variable made absolute; any other ID as written.
std::int32_t AbsoluteResult(const EventInterpreter& interpreter, std::int32_t result) {
  if (result >= 1600000 && result <= 1699999)
    return kCommonSelfVariableBase + interpreter.commonEvent * 100 + result % 100;
  return result;
}

}  // namespace

CommandResult ExecInternet(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  std::string url = Expanded(interpreter, StringAt(command, 0));
  const std::string path = ControlCodesToText(Expanded(interpreter, StringAt(command, 1)));
  const std::int32_t flags = ArgAt(command, 1);
  std::int32_t* waitFlag = (flags & kWaitForEnd) != 0 ? &interpreter.transferWait : nullptr;
  const std::int32_t result = AbsoluteResult(interpreter, ArgAt(command, 2));
  const std::int32_t options = command.args.size() >= 4 ? ArgAt(command, 3) : 0;
  if ((options & kUrlToUtf8) != 0) url = AnsiToUtf8(url);
  if ((options & kEncodeQuery) != 0) {
    const std::size_t question = url.find('?');
    if (question != std::string::npos)
      url = url.substr(0, question + 1) + UrlEncode(url.substr(question + 1));
  }
  const bool hasForm = (options & kSendForm) != 0 && command.strings.size() >= 3;
  std::string form;
  if (hasForm) form = ControlCodesToText(Expanded(interpreter, StringAt(command, 2)));
  if ((options & kFormToUtf8) != 0) form = AnsiToUtf8(form);
  if ((options & kEncodeForm) != 0) form = UrlEncode(form);
  if (result == kOpenInBrowser) {
    // Only web addresses go to the browser: any other text would have the
    // system open a local file or start a program of the game's choosing.
    if (!IsWebAddress(url)) {
      ReportError("[Internet] Only http:// and https:// addresses are opened", url, "");
      return CommandResult::Next;
    }
    win32::ShellExecuteA(nullptr, nullptr, url.c_str(), "", nullptr, win32::SW_SHOWNORMAL);
    return CommandResult::Next;
  }
  if (!StartDownload(g_InternetTask, url, path, (flags & kTextOnly) != 0, result, waitFlag, hasForm, form,
                     (options & kConvertAnswer) != 0)) {
    ReportError(LookupMessage("前のインターネット接続が未終了です、以下のURLに接続できませんでした"),
                StringAt(command, 0), "");
  }
  return CommandResult::Next;
}
