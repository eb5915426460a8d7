// The frame image of a source-reader movie from its last sample's planes:
// BT.601 studio-range YUV to X8R8G8B8 (bytes blue, green, red, 255).

#include "library/core/system/RzCallTrace.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/win/RzMovieWinMf_Internal.h"

namespace RuZiv {
namespace {

inline void PutPixel(std::uint8_t* out, int luma, int red, int green, int blue) {
  const int y = g_YuvToRgbTables[4][luma];
  out[0] = ByteClamp((y + blue) >> 14);
  out[1] = ByteClamp((y + green) >> 14);
  out[2] = ByteClamp((y + red) >> 14);
  out[3] = 255;
}

// Even sizes: each 2 x 2 block shares one chroma pair; the module's fixed
// point tables.
void ConvertBlocks(const MovieMfPlayer* player, std::uint8_t* rgb, std::int32_t pitch) {
  for (std::uint32_t row = 0; row < player->ChromaHeight; ++row) {
    const std::uint8_t* chroma = player->ChromaBuffer + static_cast<std::size_t>(row) * player->ChromaPitch;
    for (int half = 0; half < 2; ++half) {
      const std::size_t y = static_cast<std::size_t>(row) * 2 + half;
      const std::uint8_t* luma = player->LumaBuffer + y * player->LumaPitch;
      std::uint8_t* out = rgb + y * static_cast<std::size_t>(pitch);
      for (std::uint32_t pair = 0; pair < player->ChromaWidth; ++pair) {
        const int u = chroma[pair * 2];
        const int v = chroma[pair * 2 + 1];
        const int red = g_YuvToRgbTables[0][v];
        const int green = g_YuvToRgbTables[1][u] + g_YuvToRgbTables[2][v];
        const int blue = g_YuvToRgbTables[3][u];
        PutPixel(out + pair * 8, luma[pair * 2], red, green, blue);
        PutPixel(out + pair * 8 + 4, luma[pair * 2 + 1], red, green, blue);
      }
    }
  }
}

// Single-precision coefficients, each product taken in double precision
// and each sum rounded to single precision, the fraction dropped.
inline std::uint8_t ToByte(float value) {
  const int v = static_cast<int>(value);
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Odd sizes: per pixel in floating point. The last column or row of an odd
// size has no pair of its own; it takes the pair of the column or row
// before it.
void ConvertPerPixel(const MovieMfPlayer* player, std::uint8_t* rgb, std::int32_t pitch) {
  if (player->ChromaWidth == 0 || player->ChromaHeight == 0) {
    // A frame one pixel wide or high has no chroma at all: grey.
    for (std::uint32_t y = 0; y < player->Height; ++y) {
      for (std::uint32_t x = 0; x < player->Width; ++x) {
        const float l = static_cast<float>(
            static_cast<double>(1.164f) *
            (player->LumaBuffer[static_cast<std::size_t>(y) * player->LumaPitch + x] - 16));
        std::uint8_t* out = rgb + static_cast<std::size_t>(y) * pitch + x * 4;
        out[0] = out[1] = out[2] = ToByte(l);
        out[3] = 255;
      }
    }
    return;
  }
  for (std::uint32_t y = 0; y < player->Height; ++y) {
    const std::uint32_t cy = y / 2 < player->ChromaHeight ? y / 2 : player->ChromaHeight - 1;
    const std::uint8_t* luma = player->LumaBuffer + static_cast<std::size_t>(y) * player->LumaPitch;
    const std::uint8_t* chroma = player->ChromaBuffer + static_cast<std::size_t>(cy) * player->ChromaPitch;
    std::uint8_t* out = rgb + static_cast<std::size_t>(y) * pitch;
    for (std::uint32_t x = 0; x < player->Width; ++x, out += 4) {
      const std::uint32_t cx = x / 2 < player->ChromaWidth ? x / 2 : player->ChromaWidth - 1;
      const double l = static_cast<double>(1.164f) * (luma[x] - 16);
      const double u = chroma[cx * 2] - 128;
      const double v = chroma[cx * 2 + 1] - 128;
      const float red = static_cast<float>(l + static_cast<double>(1.596f) * v);
      const float greenU = static_cast<float>(l - static_cast<double>(0.391f) * u);
      const float green = static_cast<float>(greenU - static_cast<double>(0.813f) * v);
      const float blue = static_cast<float>(l + static_cast<double>(2.018f) * u);
      out[0] = ToByte(blue);
      out[1] = ToByte(green);
      out[2] = ToByte(red);
      out[3] = 255;
    }
  }
}

}  // namespace

void MovieMf_ConvertToRgb(const MovieMfPlayer* player, std::uint8_t* rgb, std::int32_t pitch) {
  // Noted for the tests that follow which way frames reach their graphs.
  CallTrace_Record("MovieMf_ConvertToRgb");
  if (player->Width == player->ChromaWidth * 2 && player->Height == player->ChromaHeight * 2) {
    ConvertBlocks(player, rgb, pitch);
  } else {
    ConvertPerPixel(player, rgb, pitch);
  }
}

}  // namespace RuZiv
