/*
 * Shows a three-line error report on a band across the game screen and waits for the player. Show
 * draws and flips once; the wait loop then repeats pause, quit check and input poll until
 * something ends it. Pausing, quit checks and polling come in as ReportWaitDevices, while the keys
 * themselves are read from the shared g_GameInput that the poll is expected to refresh. The member
 * WaitForConfirmation wraps the free one and sets the default font size again, so it belongs after
 * Show.
 */
#include "game/app/errors/error_report_screen.h"

#include <cstdint>

#include "game/app/frames/function_keys.h"
#include "game/data/files/game_info.h"
#include "game/shell/input/game_input_poll.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr int kPauseMs = 16;
constexpr int kBandTop = 192;
constexpr int kBandBottom = 288;
constexpr int kBandOpacity = 240;
constexpr int kOpaque = 255;
constexpr int kTextLeft = 10;
constexpr int kLine1Top = 200;
constexpr int kLine2Top = 234;
constexpr int kLine3Top = 260;
constexpr int kRowStep = 10;
constexpr int kBandFontSize = 12;
constexpr int kTextFontSize = 10;
// Polls a held key or button takes to end the wait.
constexpr std::int32_t kHeldPolls = 10;
constexpr std::size_t kDecisionButton = 0;

std::uint32_t White() { return RuZiv::ColorFormat_ScreenColor(255, 255, 255); }

// A line as wide as the screen or wider becomes two rows, cut at half its
// bytes (also inside a double-byte character).
void DrawReportLine(const std::string& line, int top, bool mayCut) {
  // A 41-byte line that is too wide splits into 20 and 21 bytes. The second row sits 10 lower, at
  // 210 or 244 for the first two lines, which is still above the next line's top at 234 or 260.
  const int width = RuZiv::Font_MeasureStringDefault(line.c_str(), static_cast<int>(line.size()), 0);
  if (!mayCut || width < g_ScreenWidth) {
    RuZiv::Font_DrawStringDefault(kTextLeft, top, line.c_str(), White(), 0);
    return;
  }
  const std::size_t half = line.size() / 2;
  RuZiv::Font_DrawStringDefault(kTextLeft, top, line.substr(0, half).c_str(), White(), 0);
  RuZiv::Font_DrawStringDefault(kTextLeft, top + kRowStep, line.substr(half).c_str(), White(), 0);
}

bool FunctionKeyToRun() {
  return g_GameInput.functionKeyHeld[kF11] != 0 || g_GameInput.functionKeyHeld[kF12] != 0;
}

bool ConfirmWentDown() {
  return g_GameInput.gameButtonPressed[kDecisionButton] != 0 || g_GameInput.mousePressed[kMouseLeft] != 0;
}

bool ConfirmHeld() {
  return g_GameInput.gameButtonHeld[kDecisionButton] != 0 || g_GameInput.mouseHeld[kMouseLeft] != 0;
}

}  // namespace

// The order is quit check, poll, pause. The pause of 16 ms keeps the loop from using a whole
// processor core.
ReportWaitDevices DefaultReportWaitDevices() {
  return {[] { return RuZiv::Library_PumpMessages() != 0; }, [] { PollGameInput(); },
          [] { RuZiv::Library_WaitMs(kPauseMs); }};
}

GameScreenErrorReport::GameScreenErrorReport(ReportWaitDevices devices) : devices_(std::move(devices)) {}

bool GameScreenErrorReport::IsWindowClosePosted() { return RuZiv::Window_IsClosePosted() != 0; }

void GameScreenErrorReport::Show(const std::string& line1, const std::string& line2,
                                 const std::string& line3) {
  RuZiv::Font_SetDefaultSize(kBandFontSize);
  RuZiv::Font_SetDefaultType(0);
  // The band is blended at 240 of 255, so a little of the game picture shows through; the blend is
  // then switched off so that the text is drawn opaque.
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, kBandOpacity);
  const int bandRight = g_GameInfo.value(kGameValueScreenWidth) * g_ScreenZoom;
  RuZiv::Graphics_Prim_FillBox(0, kBandTop, bandRight, kBandBottom, RuZiv::ColorFormat_ScreenColor(0, 50, 0));
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, kOpaque);
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  RuZiv::Font_SetDefaultSize(kTextFontSize);
  DrawReportLine(line1, kLine1Top, true);
  DrawReportLine(line2, kLine2Top, true);
  DrawReportLine(line3, kLine3Top, false);
  RuZiv::Graphics_Screen_Flip();
}

// Returns true when the player confirms or a function key was handled, and false on a quit
// request. Quit is checked before the poll, so it wins over a key pressed in the same round.
bool WaitForConfirmation(const ReportWaitDevices& devices, bool functionKeysRun) {
  std::int32_t heldPolls = 0;
  for (;;) {
    devices.pause();
    if (devices.quitRequested()) return false;
    devices.poll();
    // F11 or F12 is tested before the confirm keys, and handling it ends the report as a
    // confirmation would.
    if (functionKeysRun && FunctionKeyToRun()) {
      HandleFunctionKeys();
      return true;
    }
    if (ConfirmWentDown()) return true;
    if (ConfirmHeld()) {
      // The count must pass 10, so the eleventh held poll in a row ends the wait, after about 11 x
      // 16 = 176 ms of pauses. This lets a key that stays down end the wait without a new press.
      if (++heldPolls > kHeldPolls) return true;
    } else {
      // A single poll with nothing held starts the count again, so short holds do not add up.
      heldPolls = 0;
    }
  }
}

bool GameScreenErrorReport::WaitForConfirmation() {
  // The leading :: is needed, because inside the class the plain name finds this member and hides
  // the free function.
  const bool goOn = ::WaitForConfirmation(devices_, true);
  RuZiv::Font_SetDefaultSize(g_SystemState.fontSize);
  return goOn;
}

GameScreenErrorReport& GameErrorReportScreen() {
  // Created on the first call and kept for the rest of the run, so all callers share one screen
  // and its devices.
  static GameScreenErrorReport screen;
  return screen;
}
