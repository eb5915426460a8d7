#pragma once
// A movie that carries its own alpha: a lantern's flame pulsing on a
// clear ground. Each picture is twice as wide as the flame: the left half
// holds the colour, the right half the alpha of the left half as grey, the
// layout a movie opened with its alpha in the right half shows as one
// picture of half the width. The game opens every movie without that
// option, so the sample game does not show it; it is made here, from
// drawn frames like the intro, for the player's tests of that layout.

#include <cstdint>
#include <vector>

#include "tools/sample_game/art/canvas.h"

namespace sample_game {

// The flame's size; the movie's pictures are twice as wide.
inline constexpr int kGlowMovieWidth = 64;
inline constexpr int kGlowMovieHeight = 64;
inline constexpr int kGlowMovieFramesPerSecond = 12;
inline constexpr int kGlowMovieFrames = 24;

// Frame `index` of the flame as drawn: colour with alpha.
Canvas DrawGlowMovieFrame(int index);
// The movie file (Ogg Theora, no sound): colour left, alpha right.
std::vector<std::uint8_t> MakeGlowMovie();

}  // namespace sample_game
