// The screen-mode request and the mode change while the layer runs, which
// ends and restarts the whole graphics system and falls back on safer
// modes when the new one cannot be started.

#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

struct ScreenMode {
  int width;
  int height;
  int colorBits;
  int refreshRate;
  bool operator==(const ScreenMode&) const = default;
};

ScreenMode CurrentMode() {
  const GraphicsScreenState& s = g_GraphicsScreen;
  return {s.width, s.height, s.colorBits, s.refreshRate};
}

// Size, depth and rate of the next start; new memory images follow the
// depth.
void StoreMode(const ScreenMode& mode) {
  Graphics_Screen_SetSize(mode.width, mode.height);
  g_GraphicsScreen.colorBits = mode.colorBits;
  g_GraphicsScreen.refreshRate = mode.refreshRate;
  MemImgSetDefaultBits(mode.colorBits == 32 ? 1 : 0);
}

bool IsValidColorBits(int bits) { return bits == 8 || bits == 16 || bits == 32; }

// Starts the graphics system in the stored mode, else in the fallbacks in
// turn: 640 x 480 showing a 320 x 240 screen (for that request only), the
// mode from before, 640 x 480 at 16 bits, 640 x 480 at 32 bits.
bool StartWithFallbacks(const ScreenMode& requested, const ScreenMode& previous) {
  if (Graphics_Initialize() == 0) return true;
  if (requested.width == 320 && requested.height == 240) {
    const int emulating = g_GraphicsScreen.emulate320x240;
    Graphics_Screen_SetSize(kDefaultWidth, kDefaultHeight);
    // The setter refuses once the layer runs (it would ask for a mode
    // change itself): switch the emulation on here.
    g_GraphicsScreen.emulate320x240 = 1;
    Graphics_Screen_SetScaleFilter(1, 0);
    if (Graphics_Initialize() == 0) return true;
    g_GraphicsScreen.emulate320x240 = emulating;
  }
  const ScreenMode fallbacks[] = {previous, {kDefaultWidth, kDefaultHeight, 16, 0}, {kDefaultWidth, kDefaultHeight, 32, 0}};
  for (const ScreenMode& mode : fallbacks) {
    StoreMode(mode);
    if (Graphics_Initialize() == 0) return true;
  }
  return false;
}

// Binds slot 0 again with the target the restart left; on hardware the
// other slots are cleared.
void RebindDrawTargets() {
  GraphicsState& g = g_GraphicsState;
  Graphics_DrawTarget_SetMulti(0, g.drawTargets[0], g.surfaceIndex[0], g.mipLevel[0]);
  if (!Graphics_DrawsOnHardware()) return;
  for (int slot = 1; slot < g.drawTargetCount && slot < kDrawTargetSlots; ++slot) {
    g.drawTargets[slot] = -1;
    g.surfaceIndex[slot] = 0;
    g.mipLevel[slot] = 0;
    Graphics_Hardware_RefreshTargetTextureFlag();
    Graphics_Hardware_SetRenderTarget(slot, -1, 0, 0);
  }
}

}  // namespace

int Graphics_Screen_SetMode(int width, int height, int colorBits, int refreshRate) {
  if (colorBits == 0) colorBits = 16;
  if (g_GraphicsScreen.emulate320x240 != 0) {
    width = 320;
    height = 240;
  } else if (width <= 0 || height <= 0) {
    return -1;
  }
  if (!IsValidColorBits(colorBits)) return -1;
  const ScreenMode requested = {width, height, colorBits, refreshRate};
  if (g_SystemWin.started == 0) {
    StoreMode(requested);
    return 0;
  }
  const ScreenMode before = CurrentMode();
  // When no mode started at all, the stored 640 x 480 is no mode that was
  // set instead: that is a failure, not -2.
  if (Graphics_Screen_ChangeMode(width, height, colorBits, 0, refreshRate) < 0) return -1;
  const ScreenMode now = CurrentMode();
  const bool fullScreen = Window_IsWindowed() == 0;
  if (now.width == width && now.height == height &&
      (fullScreen || (now.colorBits == colorBits && now.refreshRate == refreshRate)))
    return 0;
  if (now == before) return -1;
  if (now.width == kDefaultWidth && now.height == kDefaultHeight &&
      (fullScreen || (now.colorBits == 16 && now.refreshRate == 0)))
    return -2;
  return -1;
}

int Graphics_Screen_ChangeMode(int width, int height, int colorBits, int force, int refreshRate) {
  GraphicsScreenState& s = g_GraphicsScreen;
  s.modeChanging = 1;
  Graphics_Hardware_FlushAll();
  const ScreenMode current = CurrentMode();
  const ScreenMode requested = {width != -1 ? width : current.width, height != -1 ? height : current.height,
                                colorBits != -1 ? colorBits : current.colorBits,
                                refreshRate != -1 ? refreshRate : current.refreshRate};
  if (requested == current && force == 0) {
    s.modeChanging = 0;
    return 0;
  }
  Log_Add(u"画面モード変更処理を開始します\n");
  Log_IndentIn();
  Graphics_Fonts_KeepDefault();
  s.clientWidthBeforeChange = s.windowWidth;
  s.clientHeightBeforeChange = s.windowHeight;
  if (g_SystemWin.started == 0 && g_SystemWin.startupUnderway == 0) {
    Log_IndentOut();
    s.modeChanging = 0;
    return 0;
  }
  if (g_GraphicsState.initialised != 0) Graphics_Terminate();
  StoreMode(requested);
  s.scaleModeActive = s.scaleModeRequested;
  Graphics_Fonts_ReapplyDefault();
  if (!StartWithFallbacks(requested, current)) {
    Log_IndentOut();
    Log_Add(u"予期せぬ画面モード変更不能現象が起きました2\n");
    s.modeChanging = 0;
    return -1;
  }
  if (Window_IsWindowed() != 0) Window_ApplyStyle(1);
  Log_IndentOut();
  Log_Add(u"画面モード変更処理は正常に終了しました\n");
  SystemWin_ProcessMessages();
  RebindDrawTargets();
  Window_ApplyDragAcceptFiles();
  s.modeChanging = 0;
  return 0;
}

}  // namespace RuZiv
