/*
 * Packs a colour as 0x00RRGGBB, cutting each component to its low 8 bits, so 256 becomes 0.
 */
#include "library/image/RzColorFormat.h"

namespace RuZiv {

std::uint32_t ColorFormat_ScreenColor(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(red & 0xFF) << 16) | (static_cast<std::uint32_t>(green & 0xFF) << 8) |
         static_cast<std::uint32_t>(blue & 0xFF);
}

}  // namespace RuZiv
