#include "tools/sample_game/scenes/sample_glow_movie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sample_game/art/movie_pictures.h"

namespace sample_game {

namespace {

constexpr int kSerialOfGlow = 0x61A0;

// How far the pulse has swollen, 0-1, over one second.
double Pulse(int frame) {
  return 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * frame / kGlowMovieFramesPerSecond);
}

// The picture the movie stores: the flame's colour on the left (black
// where it is clear) and its alpha as grey on the right.
Canvas ColourAndAlpha(const Canvas& flame) {
  Canvas picture(2 * flame.width(), flame.height(), Rgba{0, 0, 0, 255});
  for (int y = 0; y < flame.height(); ++y) {
    for (int x = 0; x < flame.width(); ++x) {
      const Rgba c = flame.At(x, y);
      picture.Put(x, y, Rgba{c.r, c.g, c.b, 255});
      picture.Put(flame.width() + x, y, Rgba{c.a, c.a, c.a, 255});
    }
  }
  return picture;
}

}  // namespace

Canvas DrawGlowMovieFrame(int index) {
  Canvas flame(kGlowMovieWidth, kGlowMovieHeight);
  const double pulse = Pulse(index);
  const int cx = kGlowMovieWidth / 2;
  const int cy = kGlowMovieHeight / 2 + 4;
  // A soft halo fading out, then the flame's body and its white-hot core.
  const int halo = 22 + static_cast<int>(std::lround(6.0 * pulse));
  for (int y = 0; y < kGlowMovieHeight; ++y) {
    for (int x = 0; x < kGlowMovieWidth; ++x) {
      const double d = std::hypot(x - cx, (y - cy) * 0.8) / halo;
      if (d >= 1.0) continue;
      const auto alpha = static_cast<std::uint8_t>(std::lround(200.0 * (1.0 - d) * (1.0 - d)));
      flame.Put(x, y, Rgba{255, static_cast<std::uint8_t>(150 + 60 * (1.0 - d)), 60, alpha});
    }
  }
  const int sway = static_cast<int>(std::lround(2.0 * std::sin(index * 0.9)));
  flame.FillEllipse(cx + sway, cy - 6, 7, 13, Rgba{255, 190, 70, 235});
  flame.FillEllipse(cx + sway / 2, cy - 2, 4, 7, Rgba{255, 250, 225, 255});
  return flame;
}

std::vector<std::uint8_t> MakeGlowMovie() {
  return EncodeDrawnMovie({2 * kGlowMovieWidth, kGlowMovieHeight, kGlowMovieFrames, kGlowMovieFramesPerSecond,
                           kGlowMovieFramesPerSecond / 2, 48, kSerialOfGlow},
                          [](int index) { return ColourAndAlpha(DrawGlowMovieFrame(index)); });
}

}  // namespace sample_game
