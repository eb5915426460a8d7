#pragma once
// Which source pixel the software stretched draw puts on a window pixel,
// written from its rule for corners anywhere in the 64-bit range: along
// one axis, the window pixel i pixels past the nearer corner takes source
// pixel floor(i x 65536 / step), where step = length x 65536 / source size
// truncated, counted from the far end when the corners come the wrong way
// round. Worked out in 128 bits, so that no length or product wraps.

#include <algorithm>
#include <cstdint>

namespace game_test {

using Wide = __int128;

class StretchedAxis {
 public:
  // The source's `sourceSize` pixels laid from `from` to `to`.
  StretchedAxis(Wide from, Wide to, std::int32_t sourceSize)
      : near_(std::min(from, to)),
        length_(from < to ? to - from : from - to),
        mirrored_(from > to),
        sourceSize_(sourceSize),
        step_(length_ * 65536 / sourceSize) {}

  // The window pixels covered: from First() up to End(), End() excluded.
  Wide First() const { return near_; }
  Wide End() const { return step_ > 0 ? near_ + length_ : near_; }

  // The source pixel taken by window pixel v, which the axis covers.
  std::int32_t SourceAt(Wide v) const {
    const auto i = static_cast<std::int32_t>((v - near_) * 65536 / step_);
    return mirrored_ ? sourceSize_ - 1 - i : i;
  }

 private:
  Wide near_;
  Wide length_;
  bool mirrored_;
  std::int32_t sourceSize_;
  Wide step_;
};

}  // namespace game_test
