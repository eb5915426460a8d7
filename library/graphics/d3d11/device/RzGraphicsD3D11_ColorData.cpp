// The library's colour descriptor of the DXGI formats the back end reads
// and writes pixels in; built on first use and kept for the run.

#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"

namespace RuZiv {

namespace {

// A row describes its format in one of two ways: total bits with channel masks, or channel count,
// bits per channel and the float flag. The fields of the way not used are 0.
struct Descriptor {
  std::int32_t format;
  int colorBits;
  std::uint32_t red, green, blue, alpha;
  int channelCount;
  int bitsPerChannel;
  int isFloat;
};

// In the first row the masks cover 5, 6 and 5 bits, 16 in all. Formats 88 and 87 differ only in
// the alpha mask, which is 0 for 88.
constexpr Descriptor kDescriptors[] = {
    {85, 16, 0xF800, 0x07E0, 0x001F, 0, 0, 0, 0},
    {86, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 0, 0, 0},
    {115, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 0, 0, 0},
    {28, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 0, 0, 0},
    {88, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, 0, 0, 0},
    {87, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0, 0, 0},
    {11, 0, 0, 0, 0, 0, 4, 16, 0},
    {10, 0, 0, 0, 0, 0, 4, 16, 1},
    {2, 0, 0, 0, 0, 0, 4, 32, 1},
    {61, 0, 0, 0, 0, 0, 1, 8, 0},
    {56, 0, 0, 0, 0, 0, 1, 16, 0},
    {54, 0, 0, 0, 0, 0, 1, 16, 1},
    {41, 0, 0, 0, 0, 0, 1, 32, 1},
    {49, 0, 0, 0, 0, 0, 2, 8, 0},
    {35, 0, 0, 0, 0, 0, 2, 16, 0},
    {34, 0, 0, 0, 0, 0, 2, 16, 1},
    {16, 0, 0, 0, 0, 0, 2, 32, 1},
};
constexpr int kDescriptorCount = sizeof kDescriptors / sizeof kDescriptors[0];

// Runs parallel to kDescriptors: entry i is built from row i, and the lookup relies on that.
ColorFormat g_Built[kDescriptorCount];
bool g_BuiltOnce = false;

}  // namespace

// The first call builds all entries, whatever format it asks for. The pointer returned leads into
// the static array and so stays valid.
const ColorFormat* Graphics_D3D11_GetColorDataFromDXGIFormat(std::int32_t format) {
  if (!g_BuiltOnce) {
    for (int i = 0; i < kDescriptorCount; ++i) {
      const Descriptor& d = kDescriptors[i];
      ColorFormat_InitMasks(&g_Built[i], d.colorBits, d.red, d.green, d.blue, d.alpha, d.channelCount,
                            d.bitsPerChannel, d.isFloat);
    }
    g_BuiltOnce = true;
  }
  for (int i = 0; i < kDescriptorCount; ++i) {
    if (kDescriptors[i].format == format) return &g_Built[i];
  }
  return nullptr;
}

}  // namespace RuZiv
