/*
 * Fills a run of equal pixels, choosing the store by pixel size once, outside the loops.
 */
#include "library/image/formats/RzPixelBytes.h"

#include <cstring>

#include "library/core/numeric/RzBytes.h"

namespace RuZiv {

// count is in pixels, so p needs room for bytes * count bytes; value bits above the pixel size are
// dropped.
bool FillPixelSpan(std::uint8_t* p, int bytes, std::uint32_t value, std::size_t count) {
  switch (bytes) {
    case 1:
      std::memset(p, static_cast<int>(value & 0xFF), count);
      return true;
    case 2:
      for (std::size_t i = 0; i < count; ++i) StorePixel16(p + 2 * i, value);
      return true;
    case 3:
      for (std::size_t i = 0; i < count; ++i) StorePixel24(p + 3 * i, value);
      return true;
    case 4:
      Dwords_Fill(p, value, count);
      return true;
    default:
      return false;
  }
}

}  // namespace RuZiv
