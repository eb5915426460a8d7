/*
 * Converts between half and single precision by moving the sign, exponent and mantissa fields with
 * shifts and masks, so no rounding takes place.
 */
#include "library/image/formats/RzHalfFloat.h"

#include <bit>

namespace RuZiv {

namespace {
// Half exponent bias 15 against float bias 127.
constexpr int kExponentRebias = 112;
}  // namespace

float HalfToFloat(std::uint32_t value) {
  const std::uint32_t half = value & 0xFFFF;
  if (half == 0) return 0.0f;
  const std::uint32_t sign = (half & 0x8000) << 16;
  const std::uint32_t exponent = ((half >> 10) & 0x1F) + kExponentRebias;
  const std::uint32_t mantissa = (half & 0x3FF) << 13;
  // 0x3C00 has exponent 15, and 15 + 112 = 127 gives 1.0f.
  return std::bit_cast<float>(sign | exponent << 23 | mantissa);
}

std::uint16_t FloatToHalf(std::uint32_t bits) {
  if (bits == 0) return 0;
  int exponent = static_cast<int>((bits >> 23) & 0xFF) - kExponentRebias;
  // Negative zero also ends here and loses its sign.
  if (exponent < 0) return 0;
  // Only the exponent is clamped; the mantissa bits stay, so infinity becomes 0x7C00.
  if (exponent > 31) exponent = 31;
  return static_cast<std::uint16_t>(((bits >> 16) & 0x8000) | static_cast<std::uint32_t>(exponent) << 10 |
                                    ((bits >> 13) & 0x3FF));
}

std::uint32_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

}  // namespace RuZiv
