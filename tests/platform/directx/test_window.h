#pragma once
// A shown pop-up window of its own class for the swap-chain tests, destroyed
// with its class at the end of the test.

#include <string>

#include <unistd.h>

#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace dxgi_test {

class TestWindow {
 public:
  TestWindow(const char* name, int width, int height) : className_(std::string(name) + std::to_string(getpid())) {
    win32::SetWindowSearchAcrossProcesses(false);
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcA;
    windowClass.lpszClassName = className_.c_str();
    win32::RegisterClassExA(&windowClass);
    handle_ = win32::CreateWindowExA(0, className_.c_str(), "swap chain", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0,
                                     width, height, nullptr, nullptr, nullptr, nullptr);
  }
  ~TestWindow() {
    if (handle_ != nullptr) win32::DestroyWindow(handle_);
    win32::UnregisterClassA(className_.c_str(), nullptr);
    win32::SetWindowSearchAcrossProcesses(true);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  win32::HWND handle() const { return handle_; }

 private:
  std::string className_;
  win32::HWND handle_ = nullptr;
};

}  // namespace dxgi_test
