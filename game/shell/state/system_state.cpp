/*
 * Builds the global system state and fills its layout, volume and speed defaults from the screen,
 * zoom and tile globals. A later change of those globals reaches a state only when
 * InitSystemStateLayout runs on it again.
 */
#include "game/shell/state/system_state.h"

#include "game/shell/files/game_ini.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/startup_globals.h"

SystemState g_SystemState;
// Must follow g_SystemState, since globals of one file are built from top to bottom.
EventInterpreter& g_MainInterpreter = *g_SystemState.mainInterpreter;

namespace {

// Font size and text-drawing value by the width of the data's screen.
std::int32_t FontSizeFor(std::int32_t width) {
  if (width >= 800) return 28;
  if (width >= 640) return 22;
  return 12;
}

// The cast drops the fraction: 4.3 tiles of 32 pixels are 137.6, stored as 137.
std::int16_t TileMultiple(double factor) { return static_cast<std::int16_t>(g_TileSize * factor); }

}  // namespace

SystemState::SystemState() { InitSystemStateLayout(*this); }

void InitSystemStateLayout(SystemState& state) {
  // Undoes the magnification: 640 at zoom 2 gives 320, hence font size 12.
  const std::int32_t width = g_ScreenZoom != 0 ? g_ScreenWidth / g_ScreenZoom : g_ScreenWidth;
  state.fontSize = FontSizeFor(width);
  state.textDrawingValue = width >= 640 ? 10 : 5;
  state.messageWindowWidth = TileMultiple(10);
  state.messageWindowHeight = TileMultiple(4.3);
  state.textInputX = TileMultiple(4.7);
  state.textInputY = TileMultiple(12.5);
  state.mapValue = 0;
  state.bgmVolume = 100;
  state.bgsVolume = 100;
  state.seVolume = 100;
  state.windowValues[1] = 0;
  state.speedFactor = 1.0f;
  ApplyFrameSkipLevel(state, g_GameIni.FrameSkip);
  state.pictureValue = 0;
  state.mapDrawValue = 0;
  state.fontThickness = 5;
  state.stepScales = {100, 100};
}
