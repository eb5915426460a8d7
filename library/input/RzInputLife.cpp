#include "library/input/RzInputLife.h"

#include "library/core/system/RzCallTrace.h"
#include "library/core/log/RzLog.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

int Input_Start() {
  InputDeviceState& s = g_InputDeviceState;
  // The start-up's order is recorded; the library's tests read it and may
  // make the start fail.
  if (CallTrace_Record("Input_Start") != 0) return -1;
  if (s.started != 0) return 0;
  // Set while the back end starts, so that its pad set-up runs.
  s.started = 1;
  if (InputWin_Start() != 0) {
    s.started = 0;
    return -1;
  }
  for (PadState& pad : s.pads) {
    for (std::int32_t& hat : pad.raw.POV) hat = -1;
  }
  return 0;
}

int Input_End() {
  CallTrace_Record("Input_End");
  InputDeviceState& s = g_InputDeviceState;
  if (s.started == 0) return 0;
  if (InputWin_End() != 0) return -1;
  s.started = 0;
  return 0;
}

int Input_SetupPads() {
  if (g_InputDeviceState.started == 0) return -1;
  if (InputWin_SetupPads() != 0) return -1;
  Log_Add(u"ジョイパッドの初期化は正常に終了しました\n");
  return 0;
}

int Input_ReleasePads() {
  if (g_InputDeviceState.started == 0) return -1;
  return InputWin_ReleasePads() != 0 ? -1 : 0;
}

int Input_EnableDirectInput(int flag) {
  InputDeviceState& s = g_InputDeviceState;
  if (flag == 0) {
    s.directInputOff = 1;
  } else {
    s.directInputOff = 0;
    s.directInputForKeyboardAndMouse = 1;
  }
  return 0;
}

int Input_LogMouseClick(int /*button*/, int /*x*/, int /*y*/) {
  return CallTrace_Record("Input_LogMouseClick");
}

int Input_LogMouseButtonEvent(int /*button*/, int /*x*/, int /*y*/, int /*release*/, int /*flag*/) {
  return CallTrace_Record("Input_LogMouseButtonEvent");
}

}  // namespace RuZiv
