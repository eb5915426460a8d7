#pragma once
// Drawn canvases as the pictures of a Theora movie: video-range BT.601
// luma per pixel and the chroma of each 2 x 2 block's mean colour, the
// player's conversion undone.

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/library/movie/support/theora_files.h"
#include "tools/sample_game/art/canvas.h"

namespace sample_game {

// Fills a 4:2:0 picture from the canvas (alpha ignored); the padding
// beyond the canvas repeats its edge.
void CanvasToYuv(const Canvas& canvas, movie_test::YuvPicture& picture);

// A movie of drawn frames: its picture size, length, rate, Ogg pages,
// libtheora's quality (0-63) and the stream's serial number.
struct DrawnMovie {
  int width;
  int height;
  int frames;
  int framesPerSecond;
  int framesPerPage;
  int quality;
  int serial;
};

// The frames `draw` gives for each index, as 4:2:0 Theora in Ogg with a
// keyframe every second.
std::vector<std::uint8_t> EncodeDrawnMovie(const DrawnMovie& movie, const std::function<Canvas(int)>& draw);

}  // namespace sample_game
