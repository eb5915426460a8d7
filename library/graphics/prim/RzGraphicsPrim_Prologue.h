#pragma once
// What every primitive does around its draw: nothing on an empty draw
// area, the wait while the window is inactive, the switch to 2D on
// hardware, and, only when needed, the mask bracket and the subtraction
// emulation over the shape's rectangle cut to the draw area.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Shape coordinates worked out in 64 bits, held at the ends of int.
inline int Prim_Saturate(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// false (draw nothing, answer 0) when the draw area is empty; else waits
// while the window is inactive.
bool Prim_Enter();
// Switches the device to 2D when drawing on hardware.
void Prim_Switch2D();
// The bracket that the draw needs: the mask, the emulation, both or none.
struct PrimBracket {
  bool masked;
  bool emulated;
};
PrimBracket Prim_BracketNeeded();
// Each side clamped into the draw area when the rectangle reaches outside.
win32::RECT Prim_ClampToDrawArea(win32::RECT rect);
void Prim_OpenBracket(const PrimBracket& bracket, const win32::RECT& rect);
void Prim_CloseBracket(const PrimBracket& bracket, const win32::RECT& rect);

// Switches to 2D and runs the hardware or the software draw (callables
// returning int) in the bracket it needs, the software draw counted as a
// draw call of the frame; the draw's result.
template <class Hardware, class Software>
int Prim_Draw(const win32::RECT& shape, const Hardware& hardware, const Software& software) {
  Prim_Switch2D();
  const bool onHardware = Graphics_DrawsOnHardware();
  // The back ends count their own batches.
  if (!onHardware) Graphics_Screen_CountDraw();
  const PrimBracket bracket = Prim_BracketNeeded();
  if (!bracket.masked && !bracket.emulated) return onHardware ? hardware() : software();
  const win32::RECT rect = Prim_ClampToDrawArea(shape);
  Prim_OpenBracket(bracket, rect);
  const int result = onHardware ? hardware() : software();
  Prim_CloseBracket(bracket, rect);
  return result;
}

}  // namespace RuZiv
