#pragma once
// One axis of a stretched draw cut to the source pixels that land on the
// draw area. The software stretch picks the source pixel of each window
// pixel by a 16.16 fixed-point step worked out from the whole span, so a
// span handed over with moved corners samples the wrong pixels. A span
// too long to hand over is therefore handed over one source pixel at a
// time instead, from the first window pixel that takes that source pixel
// to the last, as the whole span would place it, cut to the draw area: one
// source pixel looks the same however far it is stretched, so every window
// pixel shows exactly what the whole span shows it.

#include <cstdint>
#include <vector>

// Source pixels `source` up to `source + count` laid from window pixel
// `from` to `to` (`from` above `to` mirrors them).
struct StretchSpan {
  std::int32_t source;
  std::int32_t count;
  std::int64_t from;
  std::int64_t to;
};

// The source's `size` pixels laid from `from` to `to` (`from` above `to`
// mirrors them), seen through the window pixels `low` up to `high`: one
// span of one source pixel for each source pixel that lands there, in
// window order, each from its first to past its last window pixel within
// [low, high).
std::vector<StretchSpan> SourcePixelsOnDrawArea(std::int64_t from, std::int64_t to, std::int32_t size,
                                                std::int64_t low, std::int64_t high);
