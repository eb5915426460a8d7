/*
 * Reads a whole dump into memory, decodes its 100-byte header into an array indexed by Field, and
 * checks the form and sizes against the bytes present before touching a pixel. ReadXwd then
 * assembles pixel values in the dump's byte order and uses Channel with the header's masks to
 * rearrange them as red, green and blue. The outputs are written only once the checks have passed,
 * so a false return leaves them unchanged.
 */
#include "tests/onscreen/xwd_image.h"

#include <fstream>
#include <iterator>

namespace onscreen_test {
namespace {

// The header's fields are 32-bit big-endian values in this order.
enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColourCount,
  kFieldCount = 25,
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::size_t kColourEntryBytes = 12;

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The first byte is widened before its shift: as a promoted int, 0x80 or more shifted by 24
  // would not fit.
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
         bytes[at + 3];
}

// The mask's bits moved down to 8 bits (masks here are 8 bits wide).
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no set bit to stop the loop below. For mask 0x00FF0000 the shift ends at 16,
  // so pixel 0x00123456 gives 0x12.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return (pixel & mask) >> shift;
}

}  // namespace

bool ReadXwd(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  // A file that could not be opened gives an empty vector and ends here too.
  if (bytes.size() < kFieldCount * 4) return false;
  std::uint32_t field[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) field[i] = BigEndian(bytes, static_cast<std::size_t>(i) * 4);
  if (field[kPixmapFormat] != kZPixmap || (field[kBitsPerPixel] != 32 && field[kBitsPerPixel] != 24))
    return false;
  const std::uint64_t w = field[kPixmapWidth];
  const std::uint64_t h = field[kPixmapHeight];
  // Pixels follow the header and the colour entries: 107 header bytes and 256 colours put them at
  // 107 + 256 * 12 = 3179.
  const std::uint64_t start =
      static_cast<std::uint64_t>(field[kHeaderSize]) + field[kColourCount] * kColourEntryBytes;
  const std::uint64_t pitch = field[kBytesPerLine];
  // A dump of the whole screen may pack its pixels in 3 bytes each.
  const std::uint64_t pixelBytes = field[kBitsPerPixel] / 8;
  if (w == 0 || h == 0 || w > 16384 || h > 16384 || pitch < w * pixelBytes ||
      start + pitch * h > bytes.size())
    return false;
  const bool bigEndianPixels = field[kByteOrder] != 0;
  pixels->clear();
  for (std::uint64_t y = 0; y < h; ++y) {
    for (std::uint64_t x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>(start + y * pitch + x * pixelBytes);
      std::uint32_t value = 0;
      for (std::uint64_t i = 0; i < pixelBytes; ++i) {
        const std::uint32_t byte = bytes[at + i];
        // The bytes 56 34 12 give 0x123456 when the low byte comes first, and 0x563412 otherwise.
        value |= bigEndianPixels ? byte << (8 * (pixelBytes - 1 - i)) : byte << (8 * i);
      }
      pixels->push_back(Channel(value, field[kRedMask]) << 16 | Channel(value, field[kGreenMask]) << 8 |
                        Channel(value, field[kBlueMask]));
    }
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

}  // namespace onscreen_test
