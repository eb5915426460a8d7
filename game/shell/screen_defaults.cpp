#include "game/shell/screen_defaults.h"

#include "game/shell/startup_globals.h"

namespace {

// The screen width in the game's own pixels, before the magnification of
// small screens.
std::int32_t DataScreenWidth() { return g_ScreenWidth / (g_ScreenZoom > 0 ? g_ScreenZoom : 1); }

}  // namespace

std::int16_t TileSizeTimes(double factor) { return static_cast<std::int16_t>(g_TileSize * factor); }

std::int32_t DefaultMessageFontSize() {
  const std::int32_t width = DataScreenWidth();
  if (width >= 800) return 28;
  return width >= 640 ? 22 : 12;
}

std::int32_t DefaultTextDrawValue2() { return DataScreenWidth() >= 640 ? 10 : 5; }
