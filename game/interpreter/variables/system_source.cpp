// Command 124's system items: the map, the sounds, the mouse, the running
// events and the program's memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "game/data/variables/system_variable_actions.h"
#include "game/interpreter/variables/extended_value_sources.h"
#include "game/scene/current_map.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/midi_bridge.h"
#include "game/sound/sound_manager.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "platform/win32/system/process_memory.h"

namespace {

// Item 18 tells a common event from a map event by this offset.
constexpr std::int32_t kCommonEventMark = 500000;
// Shifting right by 20 divides by 1,048,576 and drops the remainder: 157,286,400 bytes give 150.
constexpr int kBytesToMegabytesShift = 20;

// Any kind other than kSoundBgm reads the BGS entry, so callers pass only these two kinds.
std::int32_t CurrentEntry(SoundKind kind) {
  return kind == kSoundBgm ? g_SystemState.currentBgm : g_SystemState.currentBgs;
}

// The entry of the playing BGM or BGS; -1 none, and -1 for the spare
// entries that playing by file name fills.
std::int32_t PlayingEntry(SoundKind kind) {
  const std::int32_t entry = CurrentEntry(kind);
  // The limit itself is already a spare entry: with a limit of 10, entries 0 to 9 are returned as
  // they are and 10 gives -1.
  return entry < 0 || entry >= g_RunState.soundTypeLimits[static_cast<std::size_t>(kind)] ? -1 : entry;
}

// The sound handle of the current BGM or BGS; -1 when none is loaded.
std::int32_t CurrentHandle(SoundKind kind) {
  const std::map<std::int32_t, std::int32_t>& handles =
      g_SoundManager.EntrySounds[static_cast<std::size_t>(kind)];
  // Looked up with find, since operator[] would add an entry for a sound that isn't loaded.
  const auto found = handles.find(CurrentEntry(kind));
  return found == handles.end() ? -1 : found->second;
}

bool IsMidiBgm(SoundKind kind) { return kind == kSoundBgm && g_SoundManager.BgmIsMidi; }

// Tests CurrentEntry and not PlayingEntry, so a sound played by file name, whose entry lies past
// the limit, still reports its position. With no entry or no loaded handle the result is 0, not
// -1.
std::int32_t PlayPosition(SoundKind kind) {
  if (CurrentEntry(kind) < 0) return 0;
  if (IsMidiBgm(kind)) {
    MidiPlayerStatus status;
    GetMidiBridge()->MidiGetPlayerStatus(status);
    return status.fields[2];
  }
  const std::int32_t handle = CurrentHandle(kind);
  return handle < 0 ? 0 : static_cast<std::int32_t>(RuZiv::Sound_GetPositionMs(handle));
}

// Takes the same path as PlayPosition, with the same 0 for nothing playing, but the MIDI query
// also needs the sound manager's current MidiItem.
std::int32_t PlayLength(SoundKind kind) {
  if (CurrentEntry(kind) < 0) return 0;
  if (IsMidiBgm(kind)) {
    MidiSmfInformation information;
    GetMidiBridge()->MidiGetSmfInformation(information, g_SoundManager.MidiItem);
    return information.fields[1];
  }
  const std::int32_t handle = CurrentHandle(kind);
  return handle < 0 ? 0 : static_cast<std::int32_t>(RuZiv::Sound_GetTotalTimeMs(handle));
}

std::int32_t MouseButtonState(std::size_t button) {
  // Pressed is tested before held, so a button with both flags set gives 2.
  if (g_GameInput.mousePressed[button] != 0) return 2;
  return g_GameInput.mouseHeld[button] != 0 ? 1 : 0;
}

// The remainder of a negative value is negative in C++, hence the second step: -10 in a size of
// 640 gives -10, then 630. A size of 0 or less returns the value unchanged, which also avoids a
// division by zero.
std::int64_t WrappedInto(std::int64_t value, std::int64_t size) {
  return size <= 0 ? value : ((value % size) + size) % size;
}

// The smallest id of the map events under the mouse; -1 none.
std::int32_t EventUnderMouse() {
  const std::int64_t tile = g_TileSize;
  // Scroll and drawn positions are divided by 4 to bring them to the mouse's unit. The sum is
  // wrapped so that a view scrolled past the map's edge still gives a point on the map.
  const std::int64_t mx = WrappedInto(
      static_cast<std::int64_t>(g_GameInput.mouseX) + g_CurrentMap.scrollX / 4, GetMapWidth() * tile);
  const std::int64_t my = WrappedInto(
      static_cast<std::int64_t>(g_GameInput.mouseY) + g_CurrentMap.scrollY / 4, GetMapHeight() * tile);
  std::int32_t found = -1;
  for (const MapEvent& event : g_CurrentMap.mapEvents) {
    const std::int64_t dx = mx - event.drawnX / 4;
    const std::int64_t dy = my - event.drawnY / 4;
    // Without twoRowCollision only the lower half of the tile counts. With a tile size of 32, dy
    // must be 16 to 31; with the flag set, raised is 16 and dy may be 0 to 31.
    const std::int64_t raised = event.twoRowCollision != 0 ? tile / 2 : 0;
    const bool under = dx >= 0 && dx < tile && dy >= tile / 2 - raised && dy < tile;
    // The whole list is walked, so the result doesn't depend on its order. The -1 test lets the
    // first hit in, as no id from 0 up is less than -1.
    if (under && (found == -1 || event.id < found)) found = event.id;
  }
  return found;
}

// The interpreter that runs now under the main interpreter: its first
// child's first child ... down to the innermost; null when it runs nothing.
const EventInterpreter* InnermostOfMain() {
  const EventInterpreter* interpreter = &g_MainInterpreter;
  if (!interpreter->IsInterpreterRunning()) return nullptr;
  while (!interpreter->children.empty()) interpreter = &interpreter->children.front();
  return interpreter;
}

std::int32_t InnermostEvent() {
  const EventInterpreter* innermost = InnermostOfMain();
  if (innermost == nullptr) return -1;
  // The common event is tested first, so an interpreter with both numbers reports the common one:
  // common event 12 gives 500012, map event 12 gives 12.
  return innermost->commonEvent != -1 ? innermost->commonEvent + kCommonEventMark : innermost->mapEvent;
}

std::int32_t InnermostLine() {
  const EventInterpreter* innermost = InnermostOfMain();
  // An interpreter with neither a map event nor a common event counts as running nothing, so its
  // line is not reported.
  if (innermost == nullptr || (innermost->mapEvent == -1 && innermost->commonEvent == -1)) return -1;
  return innermost->line;
}

std::int32_t WorkingSetMegabytes() {
  win32::PROCESS_MEMORY_COUNTERS counters{};
  if (!win32::GetProcessMemoryInfo(win32::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  // Shifted at full width before the cast, since a byte count can exceed 32 bits.
  return static_cast<std::int32_t>(counters.WorkingSetSize >> kBytesToMegabytesShift);
}

}  // namespace

// Items 14 and 17 describe the interpreter passed in, while 18 and 19 start from the main
// interpreter, so the two pairs can name different events. An unknown item gives 0.
std::int32_t SystemSourceValue(const EventInterpreter& interpreter, std::int32_t item) {
  switch (item) {
    case 0:
      // While a transfer is pending, the destination map is given before it becomes the current
      // one.
      return g_RunState.transferPending != 0 ? g_RunState.transferMapId : g_CurrentMap.mapId;
    case 1:
      return PlayingEntry(kSoundBgm);
    case 2:
      return PlayingEntry(kSoundBgs);
    case 3:
      return PlayPosition(kSoundBgm);
    case 4:
      return PlayPosition(kSoundBgs);
    case 5:
      return PlayLength(kSoundBgm);
    case 6:
      return PlayLength(kSoundBgs);
    case 7:
      return MouseButtonState(kMouseLeft);
    case 8:
      return MouseButtonState(kMouseRight);
    case 9:
      return MouseButtonState(kMouseMiddle);
    case 10:
      return g_GameInput.mouseWheel;
    case 11:
      return g_GameInput.mouseMoveX;
    case 12:
      return g_GameInput.mouseMoveY;
    case 13:
      return EventUnderMouse();
    case 14:
      return interpreter.mapEvent;
    case 15:
      return GetMapWidth();
    case 16:
      return GetMapHeight();
    case 17:
      return interpreter.commonEvent;
    case 18:
      return InnermostEvent();
    case 19:
      return InnermostLine();
    case 20:
      return g_GameInput.mouseX;
    case 21:
      return g_GameInput.mouseY;
    case 22:
      return WorkingSetMegabytes();
    case 23:
      return ReadAvailableMemoryMiB();
    default:
      return 0;
  }
}
