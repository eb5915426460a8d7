/*
 * Copies a whole source picture into the 24- or 32-bit bitmap selected into a memory device
 * context. The arguments and the target are checked first, then ReadDibPixels turns the source
 * into top-down 0x00RRGGBB values, and the part that lies inside the target is written pixel by
 * pixel.
 */
#include "platform/gdi/dib.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/dib_pixels.h"
#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// Stored as blue, green, red; at 32 bits the fourth byte keeps its value.
void WritePixel(BitmapObject& target, int x, int y, std::uint32_t rgb) {
  unsigned char* p = target.Row(y) + static_cast<std::size_t>(x) * (target.bitsPerPixel / 8);
  p[0] = static_cast<unsigned char>(rgb);
  p[1] = static_cast<unsigned char>(rgb >> 8);
  p[2] = static_cast<unsigned char>(rgb >> 16);
}

}  // namespace

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT colorUse) {
  if (colorUse != DIB_RGB_COLORS || xSrc != 0 || ySrc != 0 || startScan != 0 || info == nullptr) return 0;
  const std::int64_t sourceHeight =
      info->bmiHeader.biHeight < 0 ? -std::int64_t{info->bmiHeader.biHeight} : info->bmiHeader.biHeight;
  if (lines < sourceHeight) return 0;
  const auto context = FindObjectOf<DeviceContextObject>(dc);
  if (context == nullptr) return 0;
  BitmapObject& target = *context->selectedBitmap;
  if (target.bitsPerPixel != 24 && target.bitsPerPixel != 32) return 0;
  std::vector<std::uint32_t> pixels;
  if (!ReadDibPixels(info, bits, &pixels)) return 0;

  const int sourceWidth = info->bmiHeader.biWidth;
  const std::int64_t w = std::min<std::int64_t>(width, sourceWidth);
  const std::int64_t h = std::min<std::int64_t>(height, sourceHeight);
  for (std::int64_t y = 0; y < h; ++y) {
    // The 64-bit sum cannot overflow for destinations near the int limits. At yDest -2, source row
    // 2 is the first drawn.
    const std::int64_t ty = yDest + y;
    if (ty < 0 || ty >= target.height) continue;
    for (std::int64_t x = 0; x < w; ++x) {
      const std::int64_t tx = xDest + x;
      if (tx < 0 || tx >= target.width) continue;
      WritePixel(target, static_cast<int>(tx), static_cast<int>(ty),
                 pixels[static_cast<std::size_t>(y * sourceWidth + x)]);
    }
  }
  // The full source height, even when clipping or the given height cut rows off.
  return static_cast<int>(sourceHeight);
}

}  // namespace gdi
