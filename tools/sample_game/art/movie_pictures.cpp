/*
 * Turns drawn canvases into Theora frames. EncodeDrawnMovie passes the encoder a callback that
 * draws the canvas for a frame index and converts it straight into the encoder's picture, so one
 * canvas at a time is held here. CanvasToYuv writes by index into planes that must already have
 * their full size.
 */
#include "tools/sample_game/art/movie_pictures.h"

#include <algorithm>

namespace sample_game {

namespace {

std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The weights are in 256ths and 128 rounds the shift. Black gives 16 and white (56100 + 128 >> 8)
// + 16 = 235.
std::uint8_t LumaOf(Rgba c) { return ClampByte(((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16); }
// The three weights sum to zero here and in RedDifferenceOf, so any grey gives exactly 128.
std::uint8_t BlueDifferenceOf(int r, int g, int b) {
  return ClampByte(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
std::uint8_t RedDifferenceOf(int r, int g, int b) {
  return ClampByte(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

}  // namespace

void CanvasToYuv(const Canvas& canvas, movie_test::YuvPicture& picture) {
  const auto at = [&canvas](int x, int y) {
    return canvas.At(std::min(x, canvas.width() - 1), std::min(y, canvas.height() - 1));
  };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x)
      picture.y[static_cast<std::size_t>(y * picture.width + x)] = LumaOf(at(x, y));
  }
  for (int y = 0; y < picture.chromaHeight; ++y) {
    for (int x = 0; x < picture.chromaWidth; ++x) {
      int r = 0;
      int g = 0;
      int b = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const Rgba c = at(2 * x + dx, 2 * y + dy);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      const std::size_t i = static_cast<std::size_t>(y * picture.chromaWidth + x);
      // Adding 2 before dividing by 4 rounds the mean to nearest: reds 10, 11, 11, 11 sum to 43
      // and give 11, not 10.
      picture.u[i] = BlueDifferenceOf((r + 2) / 4, (g + 2) / 4, (b + 2) / 4);
      picture.v[i] = RedDifferenceOf((r + 2) / 4, (g + 2) / 4, (b + 2) / 4);
    }
  }
}

std::vector<std::uint8_t> EncodeDrawnMovie(const DrawnMovie& movie, const std::function<Canvas(int)>& draw) {
  movie_test::TheoraFileOptions options;
  options.width = movie.width;
  options.height = movie.height;
  options.frames = movie.frames;
  options.fpsNumerator = static_cast<std::uint32_t>(movie.framesPerSecond);
  options.keyframeInterval = movie.framesPerSecond;
  options.framesPerPage = movie.framesPerPage;
  options.quality = movie.quality;
  options.serial = movie.serial;
  return movie_test::EncodeTheoraFile(
      options, [&draw](int index, movie_test::YuvPicture& picture) { CanvasToYuv(draw(index), picture); });
}

}  // namespace sample_game
