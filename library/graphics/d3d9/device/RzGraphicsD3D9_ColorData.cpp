// The library's colour descriptor of the Direct3D 9 formats the back end
// reads and writes pixels in; all built together on first use and kept
// for the run.

#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"

namespace RuZiv {

namespace {

struct Descriptor {
  int colorBits;
  std::uint32_t red, green, blue, alpha;
  int channelCount;
  int bitsPerChannel;
  int isFloat;
};

// Formats that share a layout share one descriptor.
struct FormatDescriptor {
  int format;
  int descriptor;
};

constexpr Descriptor kDescriptors[] = {
    {24, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0},                     // 0  R8G8B8
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0},            // 1  A8R8G8B8
    {32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0},                     // 2  X8R8G8B8
    {16, 0xF800, 0x7E0, 0x1F, 0, 0, 0, 0},                        // 3  R5G6B5
    {16, 0x7C00, 0x3E0, 0x1F, 0, 0, 0, 0},                        // 4  X1R5G5B5
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, 0, 0, 0},                   // 5  A1R5G5B5
    {16, 0xF00, 0xF0, 0xF, 0xF000, 0, 0, 0},                      // 6  A4R4G4B4
    {8, 0xE0, 0x1C, 0x3, 0, 0, 0, 0},                             // 7  R3G3B2
    {16, 0xE0, 0x1C, 0x3, 0xFF00, 0, 0, 0},                       // 8  A8R3G3B2
    {16, 0xF00, 0xF0, 0xF, 0, 0, 0, 0},                           // 9  X4R4G4B4
    {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 0, 0, 0},        // 10 A2B10G10R10
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0, 0, 0},            // 11 A8B8G8R8
    {32, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0, 0},                     // 12 X8B8G8R8
    {0, 0, 0, 0, 0, 2, 16, 0},                                    // 13 G16R16
    {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 0, 0, 0},        // 14 A2R10G10B10
    {0, 0, 0, 0, 0, 4, 16, 0},                                    // 15 A16B16G16R16
    {0, 0, 0, 0, 0, 1, 8, 0},                                     // 16 L8
    {0, 0, 0, 0, 0, 2, 8, 0},                                     // 17 A8L8, V8U8
    {0, 0, 0, 0, 0, 1, 16, 0},                                    // 18 L16
    {0, 0, 0, 0, 0, 1, 16, 1},                                    // 19 R16F
    {0, 0, 0, 0, 0, 2, 16, 1},                                    // 20 G16R16F
    {0, 0, 0, 0, 0, 4, 16, 1},                                    // 21 A16B16G16R16F
    {0, 0, 0, 0, 0, 1, 32, 1},                                    // 22 R32F
    {0, 0, 0, 0, 0, 2, 32, 1},                                    // 23 G32R32F
    {0, 0, 0, 0, 0, 4, 32, 1},                                    // 24 A32B32G32R32F
};
constexpr int kDescriptorCount = sizeof kDescriptors / sizeof kDescriptors[0];

constexpr FormatDescriptor kFormats[] = {
    {20, 0},  {21, 1},  {22, 2},  {23, 3},  {24, 4},  {25, 5},  {26, 6},  {27, 7},  {29, 8},
    {30, 9},  {31, 10}, {32, 11}, {33, 12}, {34, 13}, {35, 14}, {36, 15}, {50, 16}, {51, 17},
    {60, 17}, {81, 18}, {111, 19}, {112, 20}, {113, 21}, {114, 22}, {115, 23}, {116, 24},
};

ColorFormat g_Built[kDescriptorCount];
bool g_BuiltOnce = false;

}  // namespace

const ColorFormat* Graphics_D3D9_GetColorDataFromD3DFormat(int format) {
  if (!g_BuiltOnce) {
    for (int i = 0; i < kDescriptorCount; ++i) {
      const Descriptor& d = kDescriptors[i];
      ColorFormat_InitMasks(&g_Built[i], d.colorBits, d.red, d.green, d.blue, d.alpha, d.channelCount,
                            d.bitsPerChannel, d.isFloat);
    }
    g_BuiltOnce = true;
  }
  for (const FormatDescriptor& f : kFormats)
    if (f.format == format) return &g_Built[f.descriptor];
  return nullptr;
}

}  // namespace RuZiv
