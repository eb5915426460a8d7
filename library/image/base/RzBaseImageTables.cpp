// The module's start and end, and the lookup tables it builds for the
// movie-frame conversion, the filters and the premultiplication.

#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// Start-up fills these shared tables with precomputed results, and shutdown clears just the
// started flag, so their contents stay until the next start rebuilds them; before the first start
// they read as zero.
std::uint8_t g_ByteClampTable[1280];
std::int32_t g_YuvToRgbTables[5][256];
std::uint8_t g_AlphaMulTable[256][256];
std::uint8_t g_AlphaDivTable[256][256];

namespace {

bool g_BaseImageStarted = false;

// BT.601 with studio-range luma, 14 fraction bits.
constexpr std::int32_t kVToRed = 26148;
constexpr std::int32_t kUToGreen = -6406;
constexpr std::int32_t kVToGreen = -13320;
constexpr std::int32_t kUToBlue = 33062;
constexpr std::int32_t kLuma = 19070;

void BuildTables() {
  for (int i = -512; i < 768; ++i) {
    // The offset of 512 lets sums from -512 to 767 index the table directly: -5 is found at 507
    // and gives 0.
    g_ByteClampTable[i + 512] = static_cast<std::uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
  }
  for (int i = 0; i < 256; ++i) {
    g_YuvToRgbTables[0][i] = kVToRed * (i - 128);
    g_YuvToRgbTables[1][i] = kUToGreen * (i - 128);
    g_YuvToRgbTables[2][i] = kVToGreen * (i - 128);
    g_YuvToRgbTables[3][i] = kUToBlue * (i - 128);
    g_YuvToRgbTables[4][i] = kLuma * (i - 16);
  }
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      g_AlphaMulTable[a][c] = static_cast<std::uint8_t>(a * c / 255);
      const int undone = a == 0 ? 0 : c * 255 / a;
      // Indexed colour first, the reverse of the multiply table. Colour 200 at alpha 128
      // multiplies to 100 and comes back as 100 x 255 / 128 = 199; a colour above its alpha is
      // limited to 255.
      g_AlphaDivTable[c][a] = static_cast<std::uint8_t>(undone > 255 ? 255 : undone);
    }
  }
}

}  // namespace

int BaseImage_Initialize() {
  if (g_BaseImageStarted) return -1;
  BuildTables();
  g_BaseImageStarted = true;
  return 0;
}

int BaseImage_Terminate() {
  if (!g_BaseImageStarted) return -1;
  g_BaseImageStarted = false;
  return 0;
}

}  // namespace RuZiv
