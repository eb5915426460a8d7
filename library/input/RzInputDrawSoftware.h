#pragma once
// The input drawings (the input string and the input method's composition)
// run with hardware drawing switched off, as a software draw, and put the
// setting back when they end.

#include "library/graphics/RzGraphicsHardware.h"

namespace RuZiv {

class InputDraw_HardwareOff {
 public:
  InputDraw_HardwareOff() : saved_(g_GraphicsHardware.hardwareAllowed) { g_GraphicsHardware.hardwareAllowed = 0; }
  ~InputDraw_HardwareOff() { g_GraphicsHardware.hardwareAllowed = saved_; }
  InputDraw_HardwareOff(const InputDraw_HardwareOff&) = delete;
  InputDraw_HardwareOff& operator=(const InputDraw_HardwareOff&) = delete;

 private:
  int saved_;
};

}  // namespace RuZiv
