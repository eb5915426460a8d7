#include "game/interpreter/variables/relative_variables.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/debug_watches.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

std::set<std::int32_t> g_WatchedVariables;

namespace {

using R = VariableIdRange;

constexpr std::int32_t kFirstVariableId = 1000000;

constexpr std::int32_t kThisEventSelfVarEnd = 1199999;
constexpr std::int32_t kThisCommonSelfVarEnd = 1699999;
constexpr std::int32_t kThisCharacterFieldEnd = 9199999;

bool InForm(std::int32_t id, R first, std::int32_t last) {
  return id >= static_cast<std::int32_t>(first) && id <= last;
}

bool IsThisEventSelfVar(std::int32_t id) { return InForm(id, R::ThisEventSelfVar, kThisEventSelfVarEnd); }

// base + owner x scale + the ID's last digits; worked in 64 bits, so that an
// owner number of any size cannot overflow (the result wraps like the store's
// own 32-bit IDs).
std::int32_t Relocated(R base, std::int32_t owner, std::int32_t scale, std::int32_t digits) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(base) +
                                   static_cast<std::int64_t>(owner) * scale + digits);
}

}  // namespace

std::int32_t EventInterpreter::AbsoluteVariableId(std::int32_t id, bool convertMapSelf) const {
  if (convertMapSelf && IsThisEventSelfVar(id)) return Relocated(R::MapSelfVar, mapEvent, 10, id % 10);
  if (InForm(id, R::ThisCommonSelfVar, kThisCommonSelfVarEnd)) {
    return Relocated(R::CommonSelfVar, commonEvent, 100, id % 100);
  }
  if (InForm(id, R::ThisCharacterField, kThisCharacterFieldEnd)) {
    return Relocated(R::EventField, mapEvent, 10, id % 10);
  }
  return id;
}

std::int32_t EventInterpreter::GetVarRelative(std::int32_t id) {
  if (id < kFirstVariableId) return id;
  // The commonest slots are found in one step; the plain access below gives
  // the same value and leaves no one-shot map number pending either.
  if (const std::int32_t* slot = FastIntSlot(g_VariableStore, id, commonEvent)) {
    g_VariableStore.oneShotMapNumber = -1;
    return *slot;
  }
  // A system variable, which scripts read as often as variables, is read
  // without the plain access's decoding; that access leaves no map number
  // pending either, having taken it before the read.
  if (id >= static_cast<std::int32_t>(R::SystemVar) && id < static_cast<std::int32_t>(R::EventField)) {
    g_VariableStore.oneShotMapNumber = -1;
    return g_VariableStore.GetSystemVariable(DecodeSystemVar(id));
  }
  // A map self variable that does not exist yet reads 0 and is not made.
  if (std::int32_t* slot = nullptr; id < static_cast<std::int32_t>(R::OldCommonSelfVar) &&
                                    FindMapSelfSlot(g_VariableStore, *this, id, slot)) {
    g_VariableStore.oneShotMapNumber = -1;
    return slot != nullptr ? *slot : 0;
  }
  // Without a map event, this event's self variable becomes 999,990 + the
  // slot: a constant, as reads of it have always given.
  const std::int32_t absolute = AbsoluteVariableId(id, true);
  g_VariableStore.oneShotMapNumber = startMap;
  return g_VariableStore.GetVar(absolute);
}

bool EventInterpreter::AbsoluteIdForWrite(std::int32_t id, std::int32_t& absolute) const {
  if (IsThisEventSelfVar(id) && mapEvent < 0) {
    ReportError(
        FormatText(
            LookupMessage(
                "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
            id),
        GetEventPositionText(), "");
    return false;
  }
  absolute = AbsoluteVariableId(id, true);
  return true;
}

void EventInterpreter::SetVarRelative(std::int32_t id, std::int32_t value) {
  std::int32_t absolute = 0;
  if (!AbsoluteIdForWrite(id, absolute)) return;
  // The value's text is made only when a watch may log it: this is every
  // variable operation's path.
  if (g_DebugWindowOpen && !g_WatchedVariables.empty()) LogWatchedWrite(absolute, std::to_string(value));
  g_VariableStore.oneShotMapNumber = startMap;
  g_VariableStore.SetVar(absolute, value);
}

std::string EventInterpreter::GetStringVarRelative(std::int32_t id) {
  const std::int32_t absolute = AbsoluteVariableId(id, false);
  g_VariableStore.oneShotMapNumber = startMap;
  return g_VariableStore.GetStringVar(absolute);
}

const std::string& EventInterpreter::ReadStringVarRelative(std::int32_t id, std::string& scratch) {
  const std::int32_t absolute = AbsoluteVariableId(id, false);
  // As GetStringVar leaves it, which takes no map number for these slots.
  g_VariableStore.oneShotMapNumber = startMap;
  if (const std::string* stored = g_VariableStore.StoredString(absolute)) return *stored;
  scratch = g_VariableStore.GetStringVar(absolute);
  return scratch;
}

std::int32_t EventInterpreter::PrepareStringWrite(std::int32_t id, const std::string& text) {
  const std::int32_t absolute = AbsoluteVariableId(id, false);
  LogWatchedWrite(absolute, text);
  g_VariableStore.oneShotMapNumber = startMap;
  return absolute;
}

void EventInterpreter::SetStringVarRelative(std::int32_t id, std::string&& text) {
  const std::int32_t absolute = PrepareStringWrite(id, text);
  g_VariableStore.SetStringVar(absolute, std::move(text));
}

void EventInterpreter::SetStringVarRelative(std::int32_t id, const std::string& text) {
  g_VariableStore.SetStringVar(PrepareStringWrite(id, text), text);
}

void EventInterpreter::LogWatchedWrite(std::int32_t id, const std::string& valueText) const {
  if (!g_DebugWindowOpen || g_WatchedVariables.empty() || !g_WatchedVariables.contains(id)) return;
  std::string entry = FormatText(LookupMessage("# ValWatch=>  %d = %s"), id, valueText.c_str());
  entry += "\r\n    ";
  entry += RunningPositionTag();
  entry += "\r\n";
  AppendDebugLog(entry);
}

MapCharacter* EventInterpreter::ResolveCharacterTarget(std::int32_t operand) {
  const std::int32_t value = GetVarRelative(operand);
  if (value < kHeroCharacterId) {
    const std::int64_t member = -static_cast<std::int64_t>(value) + kFirstPartyMemberId;
    if (member >= static_cast<std::int64_t>(g_Hero.partyMembers.size())) return nullptr;
    return &g_Hero.partyMembers[static_cast<std::size_t>(member)];
  }
  if (value == kHeroCharacterId) return &g_Hero;
  if (value == -1) return mapEvent < 0 ? nullptr : g_CurrentMap.FindMapEventById(mapEvent);
  return g_CurrentMap.FindMapEventById(value);
}
