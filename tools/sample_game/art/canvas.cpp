/*
 * Keeps a picture as one array of pixels, row after row, and builds its shapes on a single
 * blending step. Rectangles, ellipses and whole canvases all pass through Blend pixel by pixel,
 * and Blend does the clipping, so a shape may lie partly or wholly outside. Put skips the
 * blending. Mix and Speckle touch no canvas.
 */
#include "tools/sample_game/art/canvas.h"

#include <cstddef>

namespace sample_game {

namespace {

std::uint8_t MixChannel(int from, int to, int weight) {
  // The half added for rounding takes the sign of the difference, because integer division
  // truncates towards zero. From 20 to 10 at weight 128 gives 20 + (-1280 - 128) / 256 = 15, and
  // weight 256 lands exactly on `to`.
  return static_cast<std::uint8_t>(from + ((to - from) * weight + (to >= from ? 128 : -128)) / 256);
}

}  // namespace

Rgba Mix(Rgba from, Rgba to, int weight) {
  return Rgba{MixChannel(from.r, to.r, weight), MixChannel(from.g, to.g, weight),
              MixChannel(from.b, to.b, weight), MixChannel(from.a, to.a, weight)};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Rgba Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::Put(int x, int y, Rgba colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Canvas::Blend(int x, int y, Rgba colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || colour.a == 0) return;
  Rgba& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
  // Over a fully transparent pixel the colour keeps its own alpha, and the RGB stored there does
  // not tint it.
  if (colour.a == 255 || pixel.a == 0) {
    pixel = colour;
    return;
  }
  // Over: the colour weighs its alpha, what lies below the rest.
  const int alpha = colour.a;
  const int below = pixel.a * (255 - alpha) / 255;
  // Between 1 and 255, since alpha 0 has already returned. Colour 200 at alpha 128 over an opaque
  // 100 has below 127 and total 255, giving (25600 + 12700 + 127) / 255 = 150.
  const int total = alpha + below;
  const auto channel = [&](int top, int under) {
    return static_cast<std::uint8_t>((top * alpha + under * below + total / 2) / total);
  };
  pixel = Rgba{channel(colour.r, pixel.r), channel(colour.g, pixel.g), channel(colour.b, pixel.b),
               static_cast<std::uint8_t>(total)};
}

void Canvas::FillRect(int x, int y, int width, int height, Rgba colour) {
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) Blend(column, row, colour);
  }
}

void Canvas::FillCircle(int centreX, int centreY, int radius, Rgba colour) {
  FillEllipse(centreX, centreY, radius, radius, colour);
}

void Canvas::FillEllipse(int centreX, int centreY, int radiusX, int radiusY, Rgba colour) {
  if (radiusX <= 0 || radiusY <= 0) return;
  const long long rx2 = static_cast<long long>(radiusX) * radiusX;
  const long long ry2 = static_cast<long long>(radiusY) * radiusY;
  for (int dy = -radiusY; dy <= radiusY; ++dy) {
    // Both ends are included, so a shape spans 2 * radius + 1 pixels; radius 1 gives a cross of
    // five.
    for (int dx = -radiusX; dx <= radiusX; ++dx) {
      // Inside when dx²/rx² + dy²/ry² <= 1, in integers.
      if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) Blend(centreX + dx, centreY + dy, colour);
    }
  }
}

void Canvas::Draw(const Canvas& source, int x, int y) {
  for (int row = 0; row < source.height(); ++row) {
    for (int column = 0; column < source.width(); ++column)
      Blend(x + column, y + row, source.At(column, row));
  }
}

std::uint8_t Speckle(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps, so negative coordinates are valid input too.
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<std::uint8_t>(h);
}

}  // namespace sample_game
