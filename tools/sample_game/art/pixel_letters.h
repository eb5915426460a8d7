#pragma once
// Capital letters 5 pixels wide and 7 high, drawn into a canvas as squares
// of `scale` pixels: the title picture's lettering.

#include <string_view>

#include "tools/sample_game/art/canvas.h"

namespace sample_game {

inline constexpr int kLetterWidth = 5;
inline constexpr int kLetterHeight = 7;

// The width `text` takes at `scale`: one letter and one blank column each.
int LetteringWidth(std::string_view text, int scale);
// Draws `text` with its top-left corner at (x, y). Letters that have no
// picture are left blank.
void DrawLettering(Canvas& canvas, std::string_view text, int x, int y, int scale, Rgba colour);

}  // namespace sample_game
