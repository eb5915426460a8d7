#include "game/interpreter/variables/variable_arithmetic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "game/interpreter/variables/relative_variables.h"
#include "game/shell/state/game_random.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTenthsPerHalfTurn = 1800.0;
constexpr std::int32_t kFullTurn = 3600;
constexpr double kTrigScale = 1000.0;

// Cuts toward zero into 64 bits; values beyond that range end at its limits.
std::int64_t TruncToInt64(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int32_t ClampedTrunc(double value) { return ClampToVariableRange(TruncToInt64(value)); }

// A 64-bit product that saturates instead of overflowing (only a fraction
// multiplied by the largest targets gets there).
std::int64_t SaturatedProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                            : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

std::int32_t AngleOf(std::int32_t a, std::int32_t b) {
  const double tenths = std::atan2(static_cast<double>(b), static_cast<double>(a)) / kPi * kTenthsPerHalfTurn;
  return (static_cast<std::int32_t>(tenths) + kFullTurn) % kFullTurn;
}

double SineOf(double tenths) { return std::sin(tenths * kPi / kTenthsPerHalfTurn) * kTrigScale; }
double CosineOf(double tenths) { return std::cos(tenths * kPi / kTenthsPerHalfTurn) * kTrigScale; }

// min(A, B) + r mod (|A - B| + 1), the span taken in 64 bits so that the
// widest range has no overflow.
std::int32_t RandomBetween(std::int32_t a, std::int32_t b) {
  const std::uint64_t r = GameRandom(kGameRandomDraw);
  const std::int64_t low = std::min(a, b);
  const auto span = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(a) - b)) + 1;
  return static_cast<std::int32_t>(low + static_cast<std::int64_t>(r % span));
}

double CalculateReal(std::int32_t op, std::int32_t a, std::int32_t b) {
  const auto ra = static_cast<double>(a);
  const auto rb = static_cast<double>(b);
  switch (op) {
    case 0:
      return ra + rb;
    case 1:
      return ra - rb;
    case 2: {
      const std::int32_t clamped = ClampToVariableRange(static_cast<std::int64_t>(a) * b);
      return std::abs(clamped) == kVariableLimit ? clamped : ra * rb;
    }
    case 3:
      return ra / (b == 0 ? 1.0 : rb);
    case 4:
      return TruncatedRemainder(a, b == 0 ? 1 : b);
    case 5:
      return a & b;
    default:
      return 0.0;
  }
}

std::optional<std::int32_t> AssignReal(std::int32_t op, std::int32_t current, double value, std::int32_t a,
                                       std::int32_t b) {
  const auto cur = static_cast<double>(current);
  switch (op) {
    case 0:
      return ClampedTrunc(value);
    case 1:
      return ClampedTrunc(cur + value);
    case 2:
      return ClampedTrunc(cur - value);
    case 3: {
      // A product that reaches the clamp's limit with the whole part of t
      // keeps the limit; otherwise the fraction counts.
      const std::int32_t whole = ClampToVariableRange(SaturatedProduct(current, TruncToInt64(value)));
      return std::abs(whole) == kVariableLimit ? whole : ClampedTrunc(cur * value);
    }
    case 4:
      return ClampedTrunc(cur / (value == 0.0 ? 1.0 : value));
    case 5: {
      // A fraction between -1 and 1 has no whole divisor; it counts as 1,
      // like a divisor of 0.
      const std::int64_t divisor = TruncToInt64(value == 0.0 ? 1.0 : value);
      return ClampToVariableRange(static_cast<std::int64_t>(current) % (divisor == 0 ? 1 : divisor));
    }
    case 6:
      return cur < value ? ClampedTrunc(value) : current;
    case 7:
      return cur > value ? ClampedTrunc(value) : current;
    case 8:
      return value < 0 ? -ClampedTrunc(value) : ClampedTrunc(value);
    case kAngleAssignment:
      return AngleOf(a, b);
    case 10:
      return ClampedTrunc(SineOf(value));
    case 11:
      return ClampedTrunc(CosineOf(value));
    default:
      return std::nullopt;
  }
}

std::int32_t LeadingDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  // A digit is white space in no locale: most texts start with one.
  while (i < text.size() && (text[i] < '0' || text[i] > '9') && std::isspace(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kBeyond);
  }
  const std::int64_t number = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
