#pragma once
// Subtractive drawing on a device without blend operations. Such a device
// draws blend mode 3 as an inversion of the destination, so a subtraction
// is made of three passes: invert the rectangle, add the source (blend mode
// 5), invert again, which leaves destination minus source.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// The first pass: a white box over the rectangle in mode 3 at 255 with the
// tint white, then the caller's tint back and blend mode 5 with the
// caller's blend parameter for the caller's own draw. 0.
int Graphics_SubBlendEmu_Begin(const win32::RECT& rect);
// The last pass: the same white box, then the caller's tint back and blend
// mode 3 with the caller's parameter. 0.
int Graphics_SubBlendEmu_End(const win32::RECT& rect);

}  // namespace RuZiv
