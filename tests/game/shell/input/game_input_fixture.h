#pragma once
// A fixture for the game input: the input devices started on SDL's dummy
// driver with a fake clock (keys and mouse buttons are pushed as SDL events),
// a fresh g_GameInput and poll memory, and the settings the poll reads at
// their defaults. Everything it changes is put back afterwards.

#include <SDL.h>
#include <gtest/gtest.h>

#include "game/shell/input/game_input_poll.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "platform/win32/windows/cursor.h"
#include "tests/library/input/input_fixture.h"

namespace game_input_test {

class GameInputTest : public input_test::InputTest {
 protected:
  GameInputTest() {
    StartInput();
    g_GameInput = GameInput();
    g_GameInputPollMemory = GameInputPollMemory{};
    g_SystemState.keyRepeatDelay = 16;
    g_SystemState.keyRepeatInterval = 5;
    g_SystemState.keyAssignments = {144, 145, 146, 0x10, 0x20, 0x40};
    g_SystemState.reservedFlags2 = {1, 1};
    g_SystemState.cursorVisible = 1;
    g_FrameStep = 1;
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    g_ScreenZoom = 1;
  }
  ~GameInputTest() override {
    g_GameInput = GameInput();
    g_GameInputPollMemory = GameInputPollMemory{};
    g_SystemState.keyAssignments = saved_.keyAssignments;
    g_SystemState.keyRepeatDelay = saved_.keyRepeatDelay;
    g_SystemState.keyRepeatInterval = saved_.keyRepeatInterval;
    g_SystemState.reservedFlags2 = saved_.reservedFlags2;
    g_SystemState.cursorVisible = saved_.cursorVisible;
    g_FrameStep = savedFrameStep_;
    g_ScreenWidth = savedWidth_;
    g_ScreenHeight = savedHeight_;
    g_ScreenZoom = savedZoom_;
    g_ReplayPlaying = g_ReplayEnded = 0;
    g_ReplayRecord = ReplayRecord{};
  }

  // (Public, so that helper functions of the tests can drive the frames.)
 public:
  // One logic frame: the devices may be read again, the events pushed so far
  // reach them, and the game input is polled.
  void Poll() {
    NextFrame();
    RuZiv::Library_PumpMessages();
    PollGameInput();
  }
  static void Press(SDL_Scancode key) { PushKey(key, true); }
  static void Release(SDL_Scancode key) { PushKey(key, false); }
  // The mouse cursor at (x, y) of the screen image (shown at scale 1), also
  // outside the window.
  static void MoveMouse(int x, int y) {
    const win32::RECT& client = RuZiv::g_WindowState.clientRect;
    win32::SetCursorPos(client.left + x, client.top + y);
  }
  // The window loses the focus; the game keeps running behind others, so
  // the device queries do not wait for it to come back.
  static void Deactivate() {
    RuZiv::g_WindowState.runInBackground = 1;
    RuZiv::g_WindowState.active = 0;
  }
  static void PushMouseButton(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
  }

 private:
  struct Saved {
    std::array<std::int32_t, 6> keyAssignments;
    std::int32_t keyRepeatDelay;
    std::int32_t keyRepeatInterval;
    std::array<std::uint8_t, 2> reservedFlags2;
    std::uint8_t cursorVisible;
  };
  Saved saved_{g_SystemState.keyAssignments, g_SystemState.keyRepeatDelay, g_SystemState.keyRepeatInterval,
               g_SystemState.reservedFlags2, g_SystemState.cursorVisible};
  std::int32_t savedFrameStep_ = g_FrameStep;
  std::int32_t savedWidth_ = g_ScreenWidth;
  std::int32_t savedHeight_ = g_ScreenHeight;
  std::int32_t savedZoom_ = g_ScreenZoom;
};

}  // namespace game_input_test
