#pragma once
// The rectangle that a text draw brackets with the mask: the part of the
// draw area the text can reach.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

enum class FontDrawForm { Plain, Scaled, Rotated };

// `size` and `leadingAllowance` are the font's; `x`, `y` already whole
// pixels. False when the text starts at or right of the draw area's right
// edge (nothing to draw).
bool Font_DrawBracketRect(FontDrawForm form, int x, int y, double yRate, int size, int leadingAllowance,
                          int vertical, const win32::RECT& area, win32::RECT* out);

}  // namespace RuZiv
