#pragma once
// An RGBA picture in memory with the few drawing operations the sample
// game's art is made of. Everything outside the canvas is clipped; colours
// with alpha below 255 are blended over what is there ("over" compositing,
// rounded the same way everywhere, so the art is the same on every machine).

#include <cstdint>
#include <vector>

namespace sample_game {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  bool operator==(const Rgba&) const = default;
};

// `colour` with its alpha replaced.
constexpr Rgba WithAlpha(Rgba colour, std::uint8_t alpha) {
  return Rgba{colour.r, colour.g, colour.b, alpha};
}
// The colour `weight`/256 of the way from `from` to `to`.
Rgba Mix(Rgba from, Rgba to, int weight);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Rgba>& pixels() const { return pixels_; }
  Rgba At(int x, int y) const;

  // Replaces the pixel, alpha and all.
  void Put(int x, int y, Rgba colour);
  // Blends the colour over the pixel.
  void Blend(int x, int y, Rgba colour);
  void FillRect(int x, int y, int width, int height, Rgba colour);
  void FillCircle(int centreX, int centreY, int radius, Rgba colour);
  void FillEllipse(int centreX, int centreY, int radiusX, int radiusY, Rgba colour);
  // Copies `source` with its top-left corner at (x, y), blending it over.
  void Draw(const Canvas& source, int x, int y);

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// A number 0-255 that depends only on its arguments: the speckles of grass,
// stars and water.
std::uint8_t Speckle(int x, int y, std::uint32_t seed);

}  // namespace sample_game
