#include "game/pictures/stretch_axis_cut.h"

#include <algorithm>

namespace {

using Wide = __int128;

// The stretch's fixed-point one.
constexpr Wide kOne = 65536;

}  // namespace

std::vector<StretchSpan> SourcePixelsOnDrawArea(std::int64_t from, std::int64_t to, std::int32_t size,
                                                std::int64_t low, std::int64_t high) {
  std::vector<StretchSpan> spans;
  if (size < 1) return spans;
  // A span of any 64-bit corners, times the fixed-point one, outgrows 64
  // bits: the stepping is worked out in 128.
  const Wide near = std::min(from, to);
  const Wide length = Wide{std::max(from, to)} - near;
  const bool mirrored = from > to;
  // The stretch's step: window pixels per source pixel, in 16.16.
  const Wide step = length * kOne / size;
  if (step == 0) return spans;
  Wide window = std::max<Wide>(near, low);
  const Wide end = std::min<Wide>(near + length, high);
  // Each pass covers the window pixels of one source pixel, at least one.
  while (window < end) {
    const Wide taken = (window - near) * kOne / step;
    if (taken >= size) break;
    // The first window pixel of the next source pixel.
    const Wide next = std::min(near + ((taken + 1) * step + kOne - 1) / kOne, end);
    const auto source = static_cast<std::int32_t>(mirrored ? size - 1 - taken : taken);
    spans.push_back({source, 1, static_cast<std::int64_t>(window), static_cast<std::int64_t>(next)});
    window = next;
  }
  return spans;
}
