// The touch message: its contact points, in screen-image coordinates, to
// the input part.

#include "library/app/RzWindowApp.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/input/RzInputLife.h"

namespace RuZiv {

namespace {

// Inputs beyond this many are read into a heap block.
constexpr int kStackInputs = 16;

// Needs at least one input, as the time comes from the first; Window_OnTouch returns early on 0.
// Lifted contacts take no slot, so when all are lifted the frame has a count of 0.
InputTouchFrame FrameOf(const win32::TOUCHINPUT* inputs, int count) {
  InputTouchFrame frame{};
  // Milliseconds to microseconds. Widening comes first because 5,000,000 ms already gives
  // 5,000,000,000, too much for 32 bits.
  frame.time = static_cast<std::int64_t>(inputs[0].dwTime) * 1000;
  for (int i = 0; i < count && frame.count < kMaxTouchPoints; ++i) {
    if ((inputs[i].dwFlags & win32::TOUCHEVENTF_UP) != 0) continue;
    InputTouchPoint& point = frame.points[frame.count++];
    point.device = 0;
    point.identifier = static_cast<int>(inputs[i].dwID);
    // Hundredths of a pixel, truncated toward zero.
    Window_ScreenToImagePos(inputs[i].x / 100, inputs[i].y / 100, &point.x, &point.y);
  }
  return frame;
}

}  // namespace

void Window_OnTouch(win32::WPARAM parameter, win32::LPARAM secondParameter) {
  if (g_WinApi.GetTouchInputInfo == nullptr) return;
  const int count = win32::LOWORD(parameter);
  if (count == 0) return;
  const auto handle = reinterpret_cast<win32::HTOUCHINPUT>(secondParameter);
  win32::TOUCHINPUT stackInputs[kStackInputs];
  win32::TOUCHINPUT* inputs = stackInputs;
  // Sixteen contacts fit on the stack; from the seventeenth on the whole set goes to the heap.
  if (count > kStackInputs) {
    inputs =
        static_cast<win32::TOUCHINPUT*>(Memory_Alloc(sizeof(win32::TOUCHINPUT) * count, __FILE__, __LINE__));
    if (inputs == nullptr) return;
  }
  // Zero means the inputs were not read, and then no frame is passed on.
  if (g_WinApi.GetTouchInputInfo(handle, count, inputs, sizeof(win32::TOUCHINPUT)) != 0)
    Input_OnTouchMessage(FrameOf(inputs, count));
  // The handle is closed whether or not the read succeeded.
  if (g_WinApi.CloseTouchInputHandle != nullptr) g_WinApi.CloseTouchInputHandle(handle);
  if (inputs != stackInputs) Memory_Free(inputs);
}

}  // namespace RuZiv
