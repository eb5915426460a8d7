// Edge bleeding: the transparent pixels next to opaque ones take their
// colour (still fully clear), so that filtered drawing does not pull the
// key colour into the edges of a sprite.

#include <vector>

#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

// Works in two passes: the first copies the image to ARGB8 and marks the key pixels clear, the
// second spreads the colours of the other pixels into them. The input is left alone, and on
// success the caller owns `out`.
int Graphics_BaseImage_BleedEdges(const BaseImage* image, std::uint32_t transparentColor, BaseImage* out) {
  BaseImage source = *image;
  // Only a decoded copy is released at the end; otherwise `source` still refers to the caller's
  // pixels.
  const bool decoded = source.format.kind != 0;
  if (decoded && BaseImage_DecodeDxt(&source, 0) < 0) return -1;
  const int width = source.width;
  const int height = source.height;
  *out = BaseImage{};
  if (BaseImage_CreateARGB8(width, height, out) < 0) {
    if (decoded) BaseImage_Release(&source);
    return -1;
  }
  const bool hasAlpha = source.format.alphaMask != 0 || source.format.alphaWidth != 0;
  const std::uint32_t key = transparentColor & 0xFFFFFF;
  // The mask is not changed by the second pass, so a pixel that has just taken a colour does not
  // pass it on, and the bleed stays one pixel wide.
  std::vector<bool> clear(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const auto index = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x; };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int red = 0;
      int green = 0;
      int blue = 0;
      int alpha = 255;
      BaseImage_GetPixel(&source, x, y, &red, &green, &blue, hasAlpha ? &alpha : nullptr);
      const std::uint32_t colour = static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
                                   static_cast<std::uint32_t>(blue);
      clear[index(x, y)] = colour == key;
      BaseImage_SetPixel(out, x, y, red, green, blue, colour == key ? 0 : alpha);
    }
  }
  constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  // A clear pixel with several coloured neighbours keeps the last one written. In this scan order
  // that is the one below, then right, left and above.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (clear[index(x, y)]) continue;
      int red = 0;
      int green = 0;
      int blue = 0;
      BaseImage_GetPixel(out, x, y, &red, &green, &blue, nullptr);
      for (const auto& step : kSteps) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height || !clear[index(nx, ny)]) continue;
        BaseImage_SetPixel(out, nx, ny, red, green, blue, 0);
      }
    }
  }
  if (decoded) BaseImage_Release(&source);
  return 0;
}

}  // namespace RuZiv
