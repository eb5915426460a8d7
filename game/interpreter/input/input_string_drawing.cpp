#include "game/interpreter/input/input_string_drawing.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/scene/current_map.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/font/RzFont.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/input/RzInputString.h"

namespace {

// The system database's colour table: entries of red, green, blue items.
constexpr std::int32_t kColourTableType = 12;
constexpr std::int32_t kTextColourEntry = 10;
constexpr std::int32_t kBackColourEntry = 11;
constexpr std::int32_t kCursorColourEntry = 12;
// The slots the text input's colours are given in; the last seven keep
// theirs.
constexpr std::size_t kColourSlots = 17;
constexpr std::int64_t kKeepColour = -1;
constexpr std::uint32_t kBlack = 0;

constexpr std::int32_t kTextInputX = 40;
constexpr std::int32_t kTextInputY = 41;
constexpr std::int32_t kTextInputMode = 42;
// The font type of display modes 0-3.
constexpr RuZiv::FontType kFontTypeOfMode[] = {0, 34, 1, 35};

// A channel of the colour table; a missing or negative cell counts as 0.
// The drawing reads it without the database's error report: it is no
// command, and a missing cell must not be blamed on the next one.
int Channel(std::int32_t entry, std::int32_t item) {
  const std::int32_t* cell = g_SystemDatabase.DbGetIntPointer(kColourTableType, entry, item);
  return cell == nullptr ? 0 : std::max(*cell, 0);
}

std::int64_t ColourOf(std::int32_t entry) {
  return RuZiv::ColorFormat_ScreenColor(Channel(entry, 0), Channel(entry, 1), Channel(entry, 2));
}

void SetInputColours() {
  const std::int64_t text = ColourOf(kTextColourEntry);
  const std::int64_t back = ColourOf(kBackColourEntry);
  const std::int64_t cursor = ColourOf(kCursorColourEntry);
  std::array<std::int64_t, kColourSlots> c{};
  c.fill(kKeepColour);
  c[0] = c[1] = c[3] = c[5] = text;
  c[2] = back;
  c[4] = c[6] = cursor;
  c[7] = c[8] = c[9] = kBlack;
  RuZiv::InputString_SetColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                               c[12], c[13], c[14], c[15], c[16]);
}

}  // namespace

void DrawInterpreterInputString(const EventInterpreter& interpreter) {
  if (!interpreter.children.empty()) {
    DrawInterpreterInputString(interpreter.children.front());
    return;
  }
  if (interpreter.inputString == 0) return;
  SetInputColours();
  const std::int32_t mode = g_VariableStore.GetSystemVariable(kTextInputMode);
  if (mode >= 0 && mode < static_cast<std::int32_t>(std::size(kFontTypeOfMode))) {
    RuZiv::Font_SetDefaultType(kFontTypeOfMode[mode]);
  }
  const std::int32_t x = g_VariableStore.GetSystemVariable(kTextInputX);
  const std::int32_t y = g_VariableStore.GetSystemVariable(kTextInputY);
  RuZiv::InputString_Draw(x * g_ScreenZoom, y * g_ScreenZoom, interpreter.inputString, 1);
}

void DrawEventInputStrings() {
  DrawInterpreterInputString(g_MainInterpreter);
  for (const ParallelCommonEvent& slot : g_CurrentMap.parallelCommonEvents) {
    for (const EventInterpreter& interpreter : slot.interpreters) DrawInterpreterInputString(interpreter);
  }
  for (const MapEvent& event : g_CurrentMap.mapEvents) {
    for (const EventInterpreter& interpreter : event.interpreters) DrawInterpreterInputString(interpreter);
  }
}
