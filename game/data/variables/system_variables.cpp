// System variables: the game's window onto the running engine, by number.
// Plain settings of the system state come from the field table
// (system_variable_fields.h); this file dispatches the rest: automatic
// placements, values of the running game outside the system state, and the
// numbers that act on the engine (system_variable_actions.h).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "game/data/files/game_info.h"
#include "game/data/variables/element_or_null.h"
#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/system_variable_actions.h"
#include "game/data/variables/system_variable_fields.h"
#include "game/data/variables/system_variable_places.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/interpreter_hooks.h"
#include "game/shell/state/key_assignment.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/mouse_cursor.h"
#include "game/shell/system/steam_overlay.h"
#include "library/core/window/RzWindow.h"

namespace {

// Given for a number that nothing serves. A setting may hold -1 as well, so the result alone does
// not prove that the number is unknown.
constexpr std::int32_t kNoValue = -1;
constexpr std::int32_t kAutomaticPlacement = -1;
// The table of places ends just below this number; MakePlaces checks at compile time that the two
// agree.
constexpr std::int32_t kFirstPartyShadowVariable = 87;  // members 1-5: 87-91
constexpr std::int32_t kFirstKeyboardKeyVariable = 52;  // buttons 0-2: 52-54
constexpr std::int32_t kFirstPadButtonVariable = 55;    // buttons 0-2: 55-57
constexpr std::int32_t kStopDownload = -1;
constexpr std::int32_t kOverlayPositions = 4;
constexpr std::int32_t kHighestFontThickness = 10;

// The party member's shadow setting that system variable `number` holds;
// null for other numbers.
std::int32_t* PartyShadowVariable(SystemState& state, std::int32_t number) {
  // Member numbers start at 0 here: 87 is element 0 and 91 is element 4.
  if (number < kFirstPartyShadowVariable) return nullptr;
  return ElementOrNull(state.partyShadowNumbers, number - kFirstPartyShadowVariable);
}

// The value an automatic-placement write (-1) of system variables 1-4 stores.
std::int32_t AutomaticPlacement(std::int32_t number) {
  // With a tile size of 16 the first three results are 8, 152 and 160; the fourth depends on the
  // zoom alone, 170 at zoom 1 and 85 at zoom 2. The product with 9.5 is cut to a whole number, so
  // a tile size of 15 gives 142.
  const std::int32_t t = TileSize();
  switch (number) {
    case 1:
      return t / 2;
    case 2:
      return static_cast<std::int32_t>(t * 9.5);
    case 3:
      return t * 10;
    default:
      return 170 / ScreenZoom();
  }
}

// ReadSpecial and WriteSpecial both go through this, so a number added here is at once readable
// and writable, and takes part in automatic placement on a write of -1.
std::int32_t* PlacementField(SystemState& state, std::int32_t number) {
  switch (number) {
    case 1:
      return &state.messageWindowX;
    case 2:
      return &state.messageWindowY;
    case 3:
      return &state.choiceWindowX;
    case 4:
      return &state.choiceWindowY;
    default:
      return nullptr;
  }
}

void WriteOverlayPosition(std::int32_t value) {
  // Recorded before the range test, so variable 114 reads back what was written even when it is
  // reported as an error. Only 0 to 3 is passed on to the overlay.
  g_OverlayNotificationPosition = value;
  if (value >= 0 && value < kOverlayPositions) {
    SetOverlayNotificationPosition(value);
    return;
  }
  ReportError("Sys114 Input Error => only 0,1,2,3", GetEventPositionText(), "");
}

void WriteFontThickness(SystemState& state, std::int32_t value) {
  // The comparison takes the value as written, before the limits: 15 over a stored 10 still resets
  // the font cache, and then 10 is stored again. It has to come before the assignment, which
  // overwrites the old thickness.
  if (value != state.fontThickness) g_LiveGameHooks.pictures.resetFontCache();
  state.fontThickness = std::clamp(value, 1, kHighestFontThickness);
}

// The value of a number whose read is not a plain field; none for the
// others.
std::optional<std::int32_t> ReadSpecial(SystemState& state, std::int32_t number) {
  // Numbers 1-4 and the party shadows are tried before the switch, so a case added below for one
  // of them would not be reached.
  if (std::int32_t* placement = PlacementField(state, number)) {
    return *placement;
  }
  if (const std::int32_t* shadow = PartyShadowVariable(state, number)) {
    return *shadow;
  }
  switch (number) {
    case 12:
      return g_RunState.messageWindowValue;
    case 13:
      return g_InterpreterHooks.mainInterpreterRunning() ? 1 : 0;
    case 20:
      return g_RunState.choiceCursor;
    case 33:
      return state.frameSkipLevel;
    case 35:
      return g_LiveGameHooks.scene.updateHeroBetweenTiles() ? 1 : 0;
    case 43:
      return g_InternetTask.visibleReceived;
    case 44:
      return g_InternetTask.visibleTotal;
    case 45:
      return g_InternetTask.visibleRate;
    case 46:
      return g_InternetTask.visibleElapsed;
    case 47:
      return g_InternetTask.visibleSecondsLeft;
    case 48:
      return g_InternetTask.visibleStatus;
    case 51:
      return g_LastHttpStatus.load();
    case 52:
    case 53:
    case 54:
      // The key assignments are looked up in the asking store's state, not necessarily the live
      // one. The same holds for the pad buttons and for the writes in WriteSpecial.
      return GetKeyAssignment(number - kFirstKeyboardKeyVariable, true, &state);
    case 55:
    case 56:
    case 57:
      return GetKeyAssignment(number - kFirstPadButtonVariable, false, &state);
    case 69:
      return g_RunState.CursorConfineEnabled;
    case 70:
      return g_RunState.CursorConfineMode;
    case 71:
      return ReadMousePosition(false);
    case 72:
      return ReadMousePosition(true);
    case 74:
      return state.cursorVisible != 0 ? 1 : 0;
    case 75:
      return g_RunState.clockMode;
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
      // 76 to 82 share one function, which picks the calendar field from the number itself.
      return ReadClock(number);
    case 83:
      return g_RunState.clockOffsetSeconds;
    case 84:
      return ReadScreenSizeCode();
    case 85:
      return ReadSoftwareRendering();
    case 96:
      return ReadSoundFrequency(false);
    case 98:
      return ReadSoundFrequency(true);
    case 100:
      return state.bgmVolume;
    case 101:
      return state.bgsVolume;
    case 104:
      return ReadMapScroll(false);
    case 105:
      return ReadMapScroll(true);
    case 108:
      return g_RunState.g_CommandsThisFrame;
    case 110:
      return static_cast<std::int32_t>(GameRandom(kGameRandomRead));
    case 111:
      return RuZiv::Window_IsActive() != 0 ? 1 : 0;
    case 112:
      return g_TestPlay;
    case 113:
      // A constant: the number has no case in WriteSpecial and no field, so a write to it does
      // nothing.
      return 1;
    case 114:
      return g_OverlayNotificationPosition;
    case 115:
      return kPlayerDataVersion;
    case 116:
      // The screen size is in magnified pixels, so the division gives game pixels: 640 at zoom 2
      // reads as 320.
      return g_ScreenWidth / ScreenZoom();
    case 117:
      return g_ScreenHeight / ScreenZoom();
    case 118:
      return g_GameInfo.setting(kGameSettingTileSize);
    case 119:
      return ReadAvailableMemoryMiB();
    case 120:
      return g_RunState.returnToTitleValue;
    case 125:
      return state.fontThickness;
    case 137:
      return ReadWindowSize();
    case 138:
      return ReadWindowMode();
    default:
      // An empty result, unlike a value such as -1, tells GetSystemVariable to go on to the field
      // table.
      return std::nullopt;
  }
}

// Numbers whose write is not a plain field; false for the others. Each of
// them reads in its own way too (ReadSpecial), or lies at or beyond the
// party members' shadows: SetSystemVariable writes the plain settings
// (system_variable_places.h) without asking here.
bool WriteSpecial(SystemState& state, std::int32_t number, std::int32_t value) {
  // For these numbers -1 is a request and not a value: with a tile size of 16, writing -1 to
  // variable 1 stores 8, and a later read gives 8.
  if (std::int32_t* placement = PlacementField(state, number)) {
    *placement = value == kAutomaticPlacement ? AutomaticPlacement(number) : value;
    return true;
  }
  if (std::int32_t* shadow = PartyShadowVariable(state, number)) {
    *shadow = value;
    return true;
  }
  switch (number) {
    case 33:
      // The level is kept in the asking store's state, where ReadSpecial finds it, and is also
      // handed to the frame skip code.
      state.frameSkipLevel = value;
      SetFrameSkipLevel(value);
      return true;
    case 48:
      // Values other than -1 have no effect, yet the number still counts as handled.
      if (value == kStopDownload) StopDownload();
      return true;
    case 52:
    case 53:
    case 54:
      SetKeyAssignment(value, number - kFirstKeyboardKeyVariable, true, &state);
      return true;
    case 55:
    case 56:
    case 57:
      SetKeyAssignment(value, number - kFirstPadButtonVariable, false, &state);
      return true;
    case 69:
      // The setting is stored before the call, so that ConfineMouseCursor runs with the new one in
      // place. The -1 stands where variable 70 passes a mode.
      g_RunState.CursorConfineEnabled = value;
      ConfineMouseCursor(-1);
      g_RunState.g_InfoMode = kInfoModeRewrite;
      return true;
    case 70:
      ConfineMouseCursor(value);
      g_RunState.g_InfoMode = kInfoModeRewrite;
      return true;
    case 71:
      WriteMousePosition(false, value);
      return true;
    case 72:
      WriteMousePosition(true, value);
      return true;
    case 74:
      WriteCursorShown(state, value);
      return true;
    case 75:
      g_RunState.clockMode = value;
      return true;
    case 83:
      g_RunState.clockOffsetSeconds = value;
      return true;
    case 95:
      // The state is handed on for its master volume only; the volume itself is stored in the live
      // state, which is also where the table's entry for 95 reads it. 97 does the same for the
      // BGS.
      WriteCurrentSoundVolume(state, false, value);
      return true;
    case 96:
      WriteSoundFrequency(false, value);
      return true;
    case 97:
      WriteCurrentSoundVolume(state, true, value);
      return true;
    case 98:
      WriteSoundFrequency(true, value);
      return true;
    case 100:
      WriteMasterVolume(state, false, value);
      return true;
    case 101:
      WriteMasterVolume(state, true, value);
      return true;
    case 104:
      WriteMapScroll(state, false, value);
      return true;
    case 105:
      WriteMapScroll(state, true, value);
      return true;
    case 110:
      // The conversion keeps the bits, so -1 arrives as 4294967295.
      GameRandom(kGameRandomSet, static_cast<std::uint32_t>(value));
      return true;
    case 114:
      WriteOverlayPosition(value);
      return true;
    case 120:
      // Limited to 0, 1 and 2: a write of 5 stores 2.
      g_RunState.returnToTitleValue = std::clamp(value, 0, 2);
      return true;
    case 125:
      WriteFontThickness(state, value);
      return true;
    case 137:
      WriteWindowSize(value);
      return true;
    case 138:
      WriteWindowMode(state, value);
      return true;
    default:
      // Lets SetSystemVariable go on to the field table.
      return false;
  }
}

// Where a field lies in every system state: the live one shows it.
template <typename Width>
SystemVariablePlace PlaceOfSlot(SystemStateSlot<Width> slot, bool live) {
  // The live state serves only as a sample to measure on. The distance from the start of the
  // object is the same in every SystemState, so the offset can be added to the address of any of
  // them.
  const Width& place = slot(g_SystemState);
  const std::ptrdiff_t offset = reinterpret_cast<const char*>(&place) - reinterpret_cast<const char*>(&g_SystemState);
  // A slot could return a reference to something held outside the object itself, for which an
  // offset means nothing. Such a field gets width 0 and stays with the slower path through the
  // field table.
  if (offset < 0 || static_cast<std::size_t>(offset) + sizeof place > sizeof(SystemState)) return {};
  // sizeof applied to the reference gives the size of the field it refers to: 4, 2 or 1. The entry
  // pointer stays null until MakePlaces fills it in.
  return {static_cast<std::int32_t>(offset), static_cast<std::uint8_t>(sizeof place), live, nullptr};
}

// Below the party members' shadows, the numbers whose read is computed or
// acts (ReadSpecial), or whose write is (WriteSpecial), have no field: the
// others' entries are their places.
std::array<SystemVariablePlace, kPlainSystemVariableNumbers> MakePlaces() {
  // If the shadows began below the end of the table, fields could take over their numbers in the
  // inline path, which runs before PartyShadowVariable is asked.
  static_assert(kPlainSystemVariableNumbers == kFirstPartyShadowVariable);
  std::array<SystemVariablePlace, kPlainSystemVariableNumbers> made{};
  for (std::int32_t number = 0; number < kPlainSystemVariableNumbers; ++number) {
    // A number without an entry keeps its zeroed place, whose width of 0 makes PlainSystemVariable
    // return null.
    if (const SystemVariableField* field = FindSystemVariableField(number)) {
      SystemVariablePlace& place = made[static_cast<std::size_t>(number)];
      // The visit recovers the field's width from the variant and passes it on as a template
      // argument. The assignment replaces the whole place, so the entry pointer has to be set
      // after it.
      place = std::visit([field](auto slot) { return PlaceOfSlot(slot, field->live); }, field->field);
      place.field = field;
    }
  }
  return made;
}

}  // namespace

// Holds offsets and limits but no values, so later changes to the system state need no update
// here. The numbers in it skip ReadSpecial and WriteSpecial: a new case there for a number below
// 87 that has a field would not be reached.
const std::array<SystemVariablePlace, kPlainSystemVariableNumbers> g_SystemVariablePlaces = MakePlaces();

std::int32_t VariableStore::GetSystemVariable(std::int32_t number) {
  // The quick way comes first and settles the plain settings below 87. It also fails when the
  // store has no system state, which the next line turns into 0.
  if (std::int32_t value = 0; ReadPlainSystemVariable(*this, number, value)) return value;
  if (systemState == nullptr) return 0;
  if (const std::optional<std::int32_t> value = ReadSpecial(*systemState, number)) return *value;
  // Reached by fields from 87 up, such as 102, and by lower ones that got no place. A live field
  // is read from the running game's state even when a store with another state asks.
  if (const SystemVariableField* field = FindSystemVariableField(number)) {
    return ReadField(*field, field->live ? g_SystemState : *systemState);
  }
  return kNoValue;
}

IntSlotRef VariableStore::SystemVariableReadSlot(std::int32_t number) {
  // A negative number becomes a large unsigned index and fails the range test below.
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(number));
  if (index >= g_SystemVariablePlaces.size()) return {};
  const SystemVariablePlace& place = g_SystemVariablePlaces[index];
  // The slot refers to a whole 32-bit integer, so narrower fields give an empty slot, as do
  // numbers that are computed, whose width is 0. Reading those goes through GetSystemVariable.
  if (place.width != sizeof(std::int32_t)) return {};
  return IntSlotRef::SystemStateFieldForRead(*this, place.offset, place.live);
}

void VariableStore::SetSystemVariable(std::int32_t number, std::int32_t value) {
  // Without a system state the write is dropped, even for numbers that do not use the state, such
  // as the window size.
  if (systemState == nullptr) return;
  // A read-only plain setting also returns true here: the write is ignored and goes no further.
  if (WritePlainSystemVariable(*this, number, value)) return;
  // This must come before the field table. 95 and 97 have read-only entries there, so the table
  // would ignore a write that WriteSpecial carries out.
  if (WriteSpecial(*systemState, number, value)) return;
  // What remains are fields from 87 up without an action of their own: a write of 5 to variable
  // 122 is limited to 0..1 and stores 1. A number without an entry is ignored.
  if (const SystemVariableField* field = FindSystemVariableField(number)) {
    WriteField(*field, field->live ? g_SystemState : *systemState, value);
  }
}
