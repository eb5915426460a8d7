#pragma once
// Drawn canvases as the pictures of a Theora movie: video-range BT.601
// luma per pixel and the chroma of each 2 x 2 block's mean colour, the
// player's conversion undone.

#include "tests/library/movie/support/theora_files.h"
#include "tools/sample_game/art/canvas.h"

namespace sample_game {

// Fills a 4:2:0 picture from the canvas (alpha ignored); the padding
// beyond the canvas repeats its edge.
void CanvasToYuv(const Canvas& canvas, movie_test::YuvPicture& picture);

}  // namespace sample_game
