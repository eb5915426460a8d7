/*
 * Draws three numbers as one line of text over the game screen, flips, and blocks until the player
 * confirms or the program must end. It borrows the error report's wait loop, and changes shared
 * drawing state on the way, of which the default font size is set again at the end.
 */
#include "game/app/errors/debug_numbers.h"

#include <string>

#include "game/data/files/game_info.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/app/RzScreenLog.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr int kNumbersFontSize = 12;
constexpr int kNumbersOpacity = 255;

}  // namespace

void ShowDebugNumbers(std::int32_t a, std::int32_t b, std::int32_t c, const ReportWaitDevices& devices) {
  RuZiv::Font_SetDefaultSize(kNumbersFontSize);
  RuZiv::Font_SetDefaultType(0);
  const std::string text = std::to_string(a) + "   " + std::to_string(b) + "   " + std::to_string(c);

  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, kNumbersOpacity);
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  const int width = RuZiv::Font_MeasureStringDefault(text.c_str(), static_cast<int>(text.size()), 0);
  // The halving comes before the zoom: a width of 640 at zoom 2 has its middle at 640, and a text
  // 160 wide starts at 560.
  const int left = g_GameInfo.value(kGameValueScreenWidth) / 2 * g_ScreenZoom - width / 2;
  const int top = g_GameInfo.value(kGameValueScreenHeight) / 2 * g_ScreenZoom;
  RuZiv::Font_DrawStringDefault(left, top, text.c_str(), RuZiv::ColorFormat_ScreenColor(255, 255, 255), 0);
  RuZiv::ScreenLog_Printf("%s", text.c_str());
  RuZiv::Graphics_Screen_Flip();

  // False means the wait was broken off by a quit request, not by the player.
  if (!WaitForConfirmation(devices, false)) {
    if (RuZiv::Window_IsClosePosted() != 0) ShutdownGame();
    g_RunState.SceneState = -1;
  }
  RuZiv::ScreenLog_Clear();
  RuZiv::Font_SetDefaultSize(g_SystemState.fontSize);
}
