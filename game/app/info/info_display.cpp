/*
 * Counts drawn frames and decides what the window title says, with the replay clock and the
 * test-play overlay drawn on the way. The size notice is tried first and, while it holds, ends the
 * frame's display early. Otherwise the title follows g_InfoMode, and g_InfoDisplayState keeps what
 * was last shown so that unchanged titles are mostly not set again.
 */
#include "game/app/info/info_display.h"

#include "game/messages/format_text.h"
#include "game/shell/frames/frame_rate.h"
#include "game/app/info/test_play_overlay.h"
#include "game/app/info/window_titles.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzClock.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/input/RzInput.h"

InfoDisplayState g_InfoDisplayState;

namespace {

constexpr std::int32_t kNoticeMilliseconds = 15500;
constexpr std::int32_t kSecond = 1000;
constexpr std::int32_t kTestPlayTitleEvery = 5;

void SetTitle(const std::string& title) { RuZiv::Window_SetTitleForward(title.c_str()); }

// The size notice; true while it counts and the frame's display ends here.
bool ShowScaleNotice(InfoDisplayState& s, std::int32_t now) {
  const double scale = RuZiv::Window_GetSizeScale(nullptr, nullptr);
  if (scale != s.lastScale) {
    s.noticeDeadline = now + kNoticeMilliseconds;
    s.lastScale = scale;
  }
  if (s.noticeDeadline - now > 0 && scale != 1.0) {
    // F8 changes the mode while lastModeShown still holds the one from before the notice. The
    // difference ends the notice, and -1 makes the next call restore the normal title.
    if (g_RunState.g_InfoMode != s.lastModeShown) {
      s.noticeDeadline = now;
      s.lastNoticeSeconds = -1;
    } else {
      // Whole seconds, cut down: 15500 ms left shows 15, and from 999 ms on it is 0, which lets
      // the normal title return.
      const std::int32_t seconds = (s.noticeDeadline - now) / kSecond;
      if (seconds != s.lastNoticeSeconds) {
        s.lastNoticeSeconds = seconds;
        SetTitle(ScaleNoticeTitle(seconds));
      }
    }
    if (s.lastNoticeSeconds >= 1) return true;
    if (s.lastNoticeSeconds == 0) s.lastModeShown = -1;
  } else if (s.lastNoticeSeconds != 0) {
    // The normal title comes back.
    s.lastNoticeSeconds = 0;
    s.lastModeShown = -1;
  }
  return false;
}

// Replay frames at 60 a second as hours, minutes and seconds.
void DrawReplayClock() {
  const std::int32_t f = g_ReplayRecord.replayFrames;
  // For example, 223260 frames are 1 hour, 2 minutes and 1 second, shown as 01:02:01.
  const std::string clock = FormatText("%.2i:%.2i:%.2i", f / 216000, (f % 216000) / 3600, (f % 3600) / 60);
  RuZiv::Font_DrawStringDefault(530, 460, clock.c_str(), RuZiv::ColorFormat_ScreenColor(235, 235, 255), 0);
}

void UpdateTitle(InfoDisplayState& s) {
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  RuZiv::Input_GetMousePosition(&mouseX, &mouseY);
  std::int32_t& mode = g_RunState.g_InfoMode;
  const std::int32_t level = g_SystemState.frameSkipLevel;
  if ((mode == kInfoModePlain && mode != s.lastModeShown) || mode == kInfoModeRewrite) {
    SetTitle(PlainWindowTitle());
    // Ends a rewrite request, which would otherwise set the title again in every frame.
    mode = kInfoModePlain;
  } else if (mode == kInfoModeInformation && g_TestPlay != 0) {
    // The count restarts each second, so the title is set at 0, 5, 10 and so on.
    if (s.frameCount % kTestPlayTitleEvery == 0) {
      // At zoom 2 the mouse position is halved, so 300 is shown as 150.
      const std::int32_t halve = g_ScreenZoom == 2 ? 2 : 1;
      SetTitle(TestPlayWindowTitle({s.drawFps, UpdateFpsAndPlayTime(false), level, mouseX / halve, mouseY / halve,
                                    RuZiv::Graphics_Graph_Count(), RuZiv::Graphics_Screen_GetFrameCounter()}));
    }
  } else if (mode == kInfoModeInformation) {
    const std::int32_t internalFps = UpdateFpsAndPlayTime(false);
    if (mode != s.lastModeShown || s.drawFps != s.lastDrawFps || internalFps != s.lastInternalFps ||
        level != s.lastLevel) {
      SetTitle(InformationWindowTitle(s.drawFps, internalFps, level));
      s.lastDrawFps = s.drawFps;
      s.lastInternalFps = internalFps;
      s.lastLevel = level;
    }
  }
}

}  // namespace

void UpdateInfoDisplay() {
  InfoDisplayState& s = g_InfoDisplayState;
  const std::int32_t now = RuZiv::Clock_GetMilliseconds();
  // The first call starts the second at the present time, as there is no earlier start to measure
  // from.
  if (!s.started) {
    s.started = true;
    s.secondStart = now;
  }
  ++s.frameCount;
  if (ShowScaleNotice(s, now)) return;
  // The current frame is already counted, so it belongs to the second it closes.
  if (RuZiv::Clock_MillisecondsBetween(s.secondStart, now) >= kSecond) {
    s.drawFps = s.frameCount;
    s.frameCount = 0;
    s.secondStart = now;
  }
  if (g_ReplayPlaying != 0) DrawReplayClock();
  UpdateTitle(s);
  if (g_TestPlay != 0 && g_GameInput.functionKeyHeld[kF8] != 0) DrawTestPlayOverlay();
  // Must follow UpdateTitle, which compares the mode with the one of the frame before.
  s.lastModeShown = g_RunState.g_InfoMode;
  g_SystemState.frameRateValues[0] = s.drawFps;
}
