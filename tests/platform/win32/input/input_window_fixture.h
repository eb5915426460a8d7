#pragma once
// A window on SDL's dummy driver that records the messages it is sent,
// made the foreground window, for the tests of the keyboard, mouse, touch
// and pad stand-ins. SDL events put into SDL's queue by a test reach it
// through PeekMessageA.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/input/input_state.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace platform_test {

struct ReceivedMessage {
  win32::UINT message;
  win32::WPARAM wParam;
  win32::LPARAM lParam;
};

class InputWindowTest : public ::testing::Test {
 public:
  InputWindowTest() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    win32::SetWindowSearchAcrossProcesses(false);
    win32::input_state::Reset();
    className_ = "InputTest" + std::to_string(getpid());
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Record;
    windowClass.lpszClassName = className_.c_str();
    EXPECT_NE(win32::RegisterClassExA(&windowClass), 0);
    window_ = win32::CreateWindowExA(0, className_.c_str(), "input", win32::WS_POPUP | win32::WS_VISIBLE, 100,
                                     50, 640, 480, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window_, nullptr);
    win32::SetForegroundWindow(window_);
    Received().clear();
  }
  ~InputWindowTest() override {
    // What the test left waiting (the keys of a scripted run's plan, say)
    // goes with it rather than to the next test's window.
    Pump(0);
    if (win32::IsWindow(window_)) win32::DestroyWindow(window_);
    win32::UnregisterClassA(className_.c_str(), nullptr);
    win32::SetWindowSearchAcrossProcesses(true);
    win32::input_state::Reset();
    Received().clear();
  }

  static std::vector<ReceivedMessage>& Received() {
    static std::vector<ReceivedMessage> received;
    return received;
  }

  // Takes every waiting message to the window procedure; the messages of
  // kind `message` that arrived.
  static std::vector<ReceivedMessage> Pump(win32::UINT message) {
    win32::MSG msg;
    while (win32::PeekMessageA(&msg, nullptr, 0, 0, win32::PM_REMOVE)) win32::DispatchMessageA(&msg);
    std::vector<ReceivedMessage> taken;
    for (const ReceivedMessage& m : Received()) {
      if (m.message == message) taken.push_back(m);
    }
    Received().clear();
    return taken;
  }

  static void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }

  static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
  }

  win32::HWND window() const { return window_; }
  // A second window of the same class (the caller destroys it).
  win32::HWND CreateOtherWindow() const {
    return win32::CreateWindowExA(0, className_.c_str(), "other", win32::WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
  }

 private:
  static win32::LRESULT Record(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                               win32::LPARAM lParam) {
    Received().push_back({message, wParam, lParam});
    return win32::DefWindowProcA(window, message, wParam, lParam);
  }

  std::string className_;
  win32::HWND window_ = nullptr;
};

}  // namespace platform_test
