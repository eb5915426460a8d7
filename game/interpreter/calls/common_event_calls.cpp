// Common-event calls by number and by name, and reserved events. A call runs
// the callee in a child interpreter, which the caller's next pass steps in
// the same frame; the caller waits until it has ended.

#include <algorithm>
#include <string>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_file.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/text/text_escapes.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/calls/common_event_numbers.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/events/event_triggers.h"
#include "game/scene/events/map_event_pages.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Bits of the argument word args[2].
constexpr std::int32_t kNumericCountMask = 0x0F;
constexpr std::int32_t kStringCountShift = 4;
constexpr std::int32_t kExpandNameBit = 1 << 8;
constexpr std::int32_t kLiteralStringShift = 12;
constexpr std::int32_t kReturnValueBit = 1 << 24;
constexpr std::size_t kFirstArgument = 3;
constexpr std::int32_t kFirstSelfString = 5;

void ReportInTestPlay(const std::string& second) {
  if (g_TestPlay) ReportError(LookupMessage("【テストプレイ専用エラー】"), second, "");
}

// Whether the command's interpreter may call deeper; a refusal is reported.
bool MayCallDeeper(const EventInterpreter& interpreter, std::int32_t position) {
  if (interpreter.depth <= kMaxCommonEventDepth) return true;
  ReportError(
      LookupMessage(
          "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。"),
      FormatText(LookupMessage("コモンイベント %d [%s]"), position,
                 g_CommonEvents[static_cast<std::size_t>(position)].name.c_str()),
      GetEventPositionText());
  return false;
}

void PassArguments(EventInterpreter& interpreter, const EventCommand& command, std::int32_t position) {
  const std::int32_t word = ArgAt(command, 2);
  const std::int32_t numbers = word & kNumericCountMask;
  const std::int32_t strings = (word >> kStringCountShift) & 0x0F;
  const std::int32_t selfBase = kCommonSelfVariableBase + position * 100;
  for (std::int32_t i = 0; i < numbers; ++i) {
    const std::int32_t value = interpreter.GetVarRelative(ArgAt(command, kFirstArgument + i));
    g_VariableStore.SetVar(selfBase + i, value);
  }
  for (std::int32_t i = 0; i < strings; ++i) {
    const std::int32_t slot = selfBase + kFirstSelfString + i;
    if ((word >> (kLiteralStringShift + i)) & 1) {
      g_VariableStore.SetStringVar(slot, ExpandTextEscapes(StringAt(command, static_cast<std::size_t>(i) + 1),
                                                           interpreter.mapEvent, interpreter.commonEvent,
                                                           interpreter.startMap));
    } else {
      // Copied from where it is stored into the slot's own buffer.
      std::string copy;
      g_VariableStore.SetStringVar(
          slot, interpreter.ReadStringVarRelative(ArgAt(command, kFirstArgument + numbers + i), copy));
    }
  }
}

// The receiving variable made absolute for the caller; 0 when it names this
// map event's self variable and the caller has no map event (reported).
std::int32_t ReturnTargetFor(const EventInterpreter& interpreter, std::int32_t target) {
  if (target >= 1600000 && target <= 1699999) {
    return kCommonSelfVariableBase + interpreter.commonEvent * 100 + target % 100;
  }
  if (target >= 1100000 && target <= 1199999) {
    if (interpreter.mapEvent == -1) {
      ReportError(
          FormatText(
              LookupMessage(
                  "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
              target),
          GetEventPositionText(), "");
      return 0;
    }
    return 1000000 + interpreter.mapEvent * 10 + target % 10;
  }
  if (target >= 9190000 && target <= 9199999) return 9100000 + interpreter.mapEvent * 10 + target % 10;
  return target;
}

// The caller's one child, as a new interpreter is: any child it had goes
// first. The child of an ended call is renewed for it.
EventInterpreter& FreshChild(EventInterpreter& interpreter) {
  interpreter.children.clear();
  if (interpreter.endedChild.empty()) return interpreter.children.emplace_back();
  interpreter.children.swap(interpreter.endedChild);
  EventInterpreter& child = interpreter.children.front();
  child.Renew();
  return child;
}

// Steps 5 to 8 of a call: arguments, the child, the return value.
void StartCommonEventChild(EventInterpreter& interpreter, const EventCommand& command,
                           std::int32_t position) {
  PassArguments(interpreter, command, position);
  const CommonEventRecord& callee = g_CommonEvents[static_cast<std::size_t>(position)];
  EventInterpreter& child = FreshChild(interpreter);
  child.StartInterpreter(&callee.commands, interpreter.mapEvent, position);
  child.depth = interpreter.depth + 1;
  child.main = interpreter.main;
  child.caller = &interpreter;

  interpreter.returnTarget = 0;
  const std::int32_t word = ArgAt(command, 2);
  if ((word & kReturnValueBit) == 0 || callee.returnSelfVariable == -1) return;
  const std::int32_t numbers = word & kNumericCountMask;
  const std::int32_t strings = (word >> kStringCountShift) & 0x0F;
  const std::int32_t target =
      ReturnTargetFor(interpreter, ArgAt(command, kFirstArgument + numbers + strings));
  if (target == 0) return;
  interpreter.returnSource = kCommonSelfVariableBase + position * 100 + callee.returnSelfVariable;
  interpreter.returnTarget = target;
}

// A map event's page runs in a child of depth 0 on a copy of its commands:
// the active page for a negative page index, else that page of the event.
void CallMapEventPage(EventInterpreter& interpreter, std::int32_t number, std::int32_t page) {
  if (number == -1) number = interpreter.mapEvent;
  MapEvent* event = g_CurrentMap.FindMapEventById(number);
  if (event == nullptr || page >= UsablePageCount(*event)) {
    ReportInTestPlay(
        FormatText(LookupMessage("存在しないマップEv%d,ページ%dを呼び出そうとしました"), number, page + 1));
    return;
  }
  EventInterpreter& child = FreshChild(interpreter);
  child.ownList =
      page < 0 ? event->commands : event->eventData.pages[static_cast<std::size_t>(page)].commands;
  if (child.ownList.empty()) child.ownList.emplace_back().args = {CmdEndOfList};
  child.StartInterpreter(&child.ownList, number, -1);
  child.caller = &interpreter;
}

// Appends the .common file's common events once; the position of its first
// one, or -1 when it cannot be read.
std::int32_t AppendedExportFile(const std::string& fileName) {
  const auto known = g_CommonExportFileIndex.find(fileName);
  if (known != g_CommonExportFileIndex.end()) return known->second;
  const auto first = static_cast<std::int32_t>(g_CommonEvents.size());
  const std::int32_t count = LoadCommonEventFile(g_CommonEvents, fileName, first, true);
  if (count < 0) return -1;
  // Every appended common event gets its self variables.
  g_VariableStore.commonSelfInts.resize(g_CommonEvents.size(), std::vector<std::int32_t>(100, 0));
  g_VariableStore.commonSelfStrings.resize(g_CommonEvents.size(), std::vector<std::string>(5));
  g_CommonExportFileIndex[fileName] = first;
  IndexCommonEventNamesFrom(g_CommonEvents, static_cast<std::size_t>(first));
  // The new lists run pre-compiled like the others; the lists already
  // pre-compiled get fresh slot references.
  PrecompileCommonEvents();
  return first;
}

// The position a by-name call names; -1 when none.
std::int32_t PositionByName(EventInterpreter& interpreter, const std::string& name) {
  if (name.find(".common") == std::string::npos) {
    const auto found = g_CommonEventNameIndex.find(name);
    return found == g_CommonEventNameIndex.end() ? -1 : found->second;
  }
  if (!interpreter.main) {
    ReportError(LookupMessage("【エラー】並列イベント中では.commonファイルの読み込みはできません。"),
                GetEventPositionText(), "");
    return -1;
  }
  if (g_TestPlay) {
    ReportError(
        LookupMessage(
            "【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。"),
        LookupMessage("正常動作は保証できませんのでご了承ください"), GetEventPositionText());
  }
  return AppendedExportFile(name);
}

}  // namespace

CommandResult ExecCallCommonEvent(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t number = interpreter.GetVarRelative(ArgAt(command, 1));
  if (number < kCommonEventNumberBase) {
    CallMapEventPage(interpreter, number, interpreter.GetVarRelative(ArgAt(command, 2)));
    return CommandResult::Next;
  }
  const std::int32_t position = ResolveCommonEventNumber(number, interpreter.commonEvent);
  if (position >= static_cast<std::int32_t>(g_CommonEvents.size())) {
    ReportInTestPlay(
        FormatText(LookupMessage("存在しないコモンEv%dを呼び出そうとしました"), number % 500000));
    return CommandResult::Next;
  }
  if (MayCallDeeper(interpreter, position)) StartCommonEventChild(interpreter, command, position);
  return CommandResult::Next;
}

CommandResult ExecCallCommonEventByName(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  std::string name = StringAt(command, 0);
  if (ArgAt(command, 2) & kExpandNameBit) {
    name = ExpandTextEscapes(name, interpreter.mapEvent, interpreter.commonEvent, g_CurrentMap.mapId, true);
  }
  const std::int32_t position = PositionByName(interpreter, name);
  if (position < 0 || position >= static_cast<std::int32_t>(g_CommonEvents.size()))
    return CommandResult::Next;
  // Calls by name are reported from this depth on; past it they are refused
  // like calls by number, so that a chain of names calling themselves ends
  // before it exhausts the stack (each level steps inside its caller's step).
  if (interpreter.depth > kMaxCommonEventDepth) {
    ReportError(LookupMessage("コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。"),
                GetEventPositionText(), "");
    return CommandResult::Next;
  }
  StartCommonEventChild(interpreter, command, position);
  return CommandResult::Next;
}

CommandResult ExecReserveEvent(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t number = interpreter.GetVarRelative(ArgAt(command, 1));
  if (number < kCommonEventNumberBase) {
    // The page operand only has to name a page the event has; the event
    // starts on its active page. It is read only when the event exists: a
    // read can draw a random number or report.
    MapEvent* event = g_CurrentMap.FindMapEventById(number);
    if (event == nullptr) return CommandResult::Next;
    const std::int32_t page = interpreter.GetVarRelative(ArgAt(command, 2));
    if (page < event->pageCount) RequestEventStart(*event);
    return CommandResult::Next;
  }
  const auto last = static_cast<std::int32_t>(g_CommonEvents.size()) - 1;
  g_RunState.g_ReservedCommonEvent =
      std::min(ResolveCommonEventNumber(number, interpreter.commonEvent), last);
  return CommandResult::Next;
}
