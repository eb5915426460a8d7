// The message and choice commands: they hand their texts to the message and
// choice windows through the run state and make the interpreter wait until a
// window releases it; the close commands ask the windows to close.

#include "game/interpreter/text/message_commands.h"
#include "game/shell/text/text_bytes.h"
#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/shell/state/window_owners.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/text/text_block.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/clipboard_text.h"
#include "game/shell/text/strip_control_blocks.h"

namespace {

constexpr std::size_t kChoiceStringCount = 10;

// A message or choice still pending or shown holds the next one back.
bool WindowsBusy() { return !g_RunState.messageText.empty() || !g_RunState.choiceText.empty(); }

std::string Expand(const EventInterpreter& interpreter, const std::string& text, bool asMessage) {
  if (!asMessage)
    return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap);
  const auto& wrap = g_SystemState.messageWrapTexts;
  return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap, false,
                           true, wrap[0], wrap[1], true);
}

void OpenMessage(EventInterpreter& interpreter, const std::string& text) {
  interpreter.messageWait = 1;
  SetMessageOwner(1, &interpreter);
  g_RunState.messageText = text;
}

}  // namespace

void CutToTypedLimit(std::string& text) {
  if (text.size() <= kMaxTypedTextBytes) return;
  // Cut before the character or control code that would cross the limit.
  std::size_t end = 0;
  for (;;) {
    const std::size_t next = end + TextStepAt(text, end);
    if (next > kMaxTypedTextBytes) break;
    end = next;
  }
  text.resize(end);
  ReportError(FormatText(LookupMessage("文章が長すぎるため、%dバイトまでで切りました"),
                         static_cast<std::int32_t>(end)),
              GetEventPositionText(), "");
}

std::int32_t SetUpChoices(EventInterpreter& interpreter, const EventCommand& command) {
  const std::int32_t settings = ArgAt(command, 1);
  g_RunState.choiceCount = settings & 0xF;
  g_RunState.closeChoiceRequest = 0;
  for (std::string& choice : g_RunState.workStrings) choice.clear();
  bool anyText = false;
  for (std::size_t i = 0; i < command.strings.size(); ++i) {
    std::string choice = Expand(interpreter, command.strings[i], false);
    CutToTypedLimit(choice);
    g_RunState.choiceText += choice;
    g_RunState.choiceText += '\n';
    if (i < kChoiceStringCount) g_RunState.workStrings[i] = choice;
    anyText = anyText || !choice.empty();
  }
  CutToTypedLimit(g_RunState.choiceText);
  interpreter.messageWait = 1;
  g_RunState.cancelChoiceIndex = ((settings >> 4) & 0xF) - 2;
  g_RunState.choiceSettings = (settings >> 8) & 0xF;
  SetChoiceOwner(&interpreter, command.indent);
  if (anyText) return 1;
  // Nothing to choose from: the branch takes the cancel number at once.
  g_RunState.closeChoiceRequest = 1;
  g_RunState.closeMessageRequest = 0;
  g_RunState.choiceText.clear();
  DeliverChoiceResult((settings >> 4) & 0xF);
  return 0;
}

CommandResult ExecMessage(EventInterpreter& interpreter) {
  if (WindowsBusy()) return CommandResult::Wait;
  std::string text = Expand(interpreter, StringAt(*interpreter.current, 0), true);
  CutToTypedLimit(text);
  OpenMessage(interpreter, text.empty() ? std::string(" ") : text);
  g_RunState.texts[2] = text;
  if (g_GameIni.MainText_to_ClipBoard >= 1 && g_GameIni.ClipBoard_Use >= 1)
    SetClipboardText(StripControlBlocks(text));
  g_RunState.closeMessageRequest = 0;
  // A choice right after the message appears with it; its line is not run
  // again.
  const CommandList& list = *interpreter.list;
  const auto next = static_cast<std::size_t>(interpreter.line) + 1;
  if (next < list.size() && list[next].code() == CmdChoices) {
    interpreter.line += 1;
    interpreter.current = &list[next];
    g_RunState.choiceResult = 0;
    g_RunState.choiceFlags = {1, 0};
    if (SetUpChoices(interpreter, list[next]) == 0) g_RunState.choiceFlags[0] = 0;
  }
  return CommandResult::Next;
}

CommandResult ExecChoices(EventInterpreter& interpreter) {
  if (WindowsBusy()) return CommandResult::Wait;
  g_RunState.choiceResult = 0;
  g_RunState.choiceFlags = {0, 0};
  SetUpChoices(interpreter, *interpreter.current);
  return CommandResult::Next;
}

CommandResult ExecCloseChoiceWindow(EventInterpreter&) {
  g_RunState.closeChoiceRequest = 1;
  return CommandResult::Next;
}

CommandResult ExecCloseMessageWindow(EventInterpreter&) {
  g_RunState.closeMessageRequest = 1;
  return CommandResult::Next;
}
