/*
 * Turns a DIB of any supported depth and compression into one 32-bit colour per pixel, top row
 * first. ReadDibPixels checks the header and sizes the output, then hands a Layout to ReadRle or
 * ReadPlain. Both place a stored row where OutRow says, which is the one spot that deals with row
 * order. ReadRle goes through a buffer of palette indices, while ReadPlain takes indices, 24-bit
 * pixels or masked fields straight from the data.
 */
#include "platform/gdi/dib_pixels.h"

#include <cstddef>

#include "platform/gdi/dib_rle.h"

namespace gdi {
namespace {

// At 4 bytes a pixel this holds the output to 1 GiB.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// Byte by byte, so the pointer need not be aligned and the host's byte order does not matter.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return value;
}

// One colour field of a bit-field pixel as 8 bits.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  int width = 0;

  explicit Field(std::uint32_t m) : mask(m) {
    // An empty mask has no set bit for the search below to stop at; its width of 0 makes Extract
    // return 0. For 0xF800 the loops give shift 11 and width 5.
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    while (shift + width < 32 && ((mask >> (shift + width)) & 1) != 0) ++width;
  }
  std::uint32_t Extract(std::uint32_t pixel) const {
    if (width == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return (v >> (width - 8)) & 0xFF;
    // Scaled so that a full field becomes 255: 16 in 5 bits gives 4080 / 31 = 131.
    return v * 255 / ((1u << width) - 1);
  }
};

struct Layout {
  int width;
  int height;
  bool bottomUp;
  int bitCount;
  DWORD compression;
};

std::uint32_t Rgb(const RGBQUAD& q) {
  return static_cast<std::uint32_t>(q.rgbRed) << 16 | static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
}

std::vector<std::uint32_t> ColorTable(const BITMAPINFO* info, int bitCount) {
  const std::uint32_t full = 1u << bitCount;
  const DWORD used = info->bmiHeader.biClrUsed;
  const std::uint32_t entries = (used == 0 || used > full) ? full : used;
  const auto* table =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + info->bmiHeader.biSize);
  // Sized for every index the depth can express, so a pixel past the used entries reads black and
  // not beyond the vector.
  std::vector<std::uint32_t> colors(full, 0);
  for (std::uint32_t i = 0; i < entries; ++i) colors[i] = Rgb(table[i]);
  return colors;
}

// Stored row r of the picture becomes output row OutRow(r).
int OutRow(const Layout& l, int storedRow) { return l.bottomUp ? l.height - 1 - storedRow : storedRow; }

void ReadRle(const Layout& l, const BITMAPINFO* info, const std::uint8_t* data, std::uint32_t* out) {
  const std::vector<std::uint32_t> colors = ColorTable(info, l.bitCount);
  // Pixels the run-length data skips or does not reach keep index 0 and take the first colour.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(l.width) * l.height, 0);
  DecodeDibRle(data, info->bmiHeader.biSizeImage, l.bitCount, l.width, l.height, indices.data(),
               static_cast<std::size_t>(l.width));
  for (int r = 0; r < l.height; ++r) {
    const std::uint8_t* row = indices.data() + static_cast<std::size_t>(r) * l.width;
    std::uint32_t* target = out + static_cast<std::size_t>(OutRow(l, r)) * l.width;
    for (int x = 0; x < l.width; ++x) target[x] = colors[row[x]];
  }
}

void ReadPlain(const Layout& l, const BITMAPINFO* info, const std::uint8_t* data, std::uint32_t* out) {
  const std::size_t stride = ((static_cast<std::size_t>(l.width) * l.bitCount + 31) / 32) * 4;
  std::vector<std::uint32_t> colors;
  if (l.bitCount <= 8) colors = ColorTable(info, l.bitCount);
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (l.bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (l.compression == BI_BITFIELDS) {
    const auto* header = reinterpret_cast<const std::uint8_t*>(info);
    for (int i = 0; i < 3; ++i) masks[i] = Le(header + 40 + 4 * i, 4);
  }
  const Field red(masks[0]), green(masks[1]), blue(masks[2]);
  const int bytes = l.bitCount / 8;
  for (int r = 0; r < l.height; ++r) {
    const std::uint8_t* row = data + static_cast<std::size_t>(r) * stride;
    std::uint32_t* target = out + static_cast<std::size_t>(OutRow(l, r)) * l.width;
    for (int x = 0; x < l.width; ++x) {
      if (l.bitCount <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * l.bitCount;
        // The leftmost pixel is in the highest bits: at 4 bits, x = 1 starts at bit 4 and gives
        // shift 0, the low nibble.
        const int shift = 8 - l.bitCount - static_cast<int>(bit % 8);
        target[x] = colors[(row[bit / 8] >> shift) & ((1u << l.bitCount) - 1)];
      } else if (l.bitCount == 24) {
        // Blue comes first in memory, so three little-endian bytes already form 0x00RRGGBB.
        target[x] = Le(row + 3 * x, 3);
      } else {
        const std::uint32_t p = Le(row + static_cast<std::size_t>(bytes) * x, bytes);
        target[x] = red.Extract(p) << 16 | green.Extract(p) << 8 | blue.Extract(p);
      }
    }
  }
}

bool Supported(const Layout& l) {
  switch (l.compression) {
    case BI_RGB:
      return l.bitCount == 1 || l.bitCount == 4 || l.bitCount == 8 || l.bitCount == 16 || l.bitCount == 24 ||
             l.bitCount == 32;
    case BI_RLE8:
      return l.bitCount == 8;
    case BI_RLE4:
      return l.bitCount == 4;
    case BI_BITFIELDS:
      return l.bitCount == 16 || l.bitCount == 32;
    default:
      return false;
  }
}

}  // namespace

bool ReadDibPixels(const BITMAPINFO* info, const void* bits, std::vector<std::uint32_t>* pixels) {
  if (info == nullptr || bits == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
  const Layout layout{h.biWidth, static_cast<int>(height), h.biHeight > 0, h.biBitCount, h.biCompression};
  // The layout's height may have been narrowed from a value too big for an int; the 64-bit product
  // rejects such a size before that height is used.
  if (h.biWidth <= 0 || height == 0 || std::int64_t{h.biWidth} * height > kMaxPixels || !Supported(layout)) {
    return false;
  }
  pixels->assign(static_cast<std::size_t>(h.biWidth) * static_cast<std::size_t>(height), 0);
  const auto* data = static_cast<const std::uint8_t*>(bits);
  if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
    ReadRle(layout, info, data, pixels->data());
  } else {
    ReadPlain(layout, info, data, pixels->data());
  }
  return true;
}

}  // namespace gdi
