// The stretched blit: a whole memory image into a rectangle, enlarged,
// reduced or mirrored, one source pixel per destination pixel chosen by a
// 16.16 fixed-point stepping that clipping enters only through its start.
//
// The stepping runs in 64 bits: within the sizes where its 32-bit form
// holds (rectangles below 32768 pixels, sources up to 65536) both give the
// same samples, and beyond them it still samples by the same rule instead
// of wrapping. Sources above 65536 pixels are refused: their step can fall
// short of one source pixel per destination pixel and sample past the
// source's edge.

#include "library/image/rasteriser/RzMemImgBlit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/image/rasteriser/RzMemImgRuleDispatch.h"
#include "library/image/rasteriser/RzMemImgStretchWalk.h"

namespace RuZiv {

namespace {

using memimg_stretch::Axis;
using memimg_stretch::kOne;
using memimg_stretch::StretchArgs;
using memimg_stretch::StretchWalk;

constexpr int kLargestSource = 65536;

// `offset` visible pixels after the rectangle's near edge.
Axis AxisOf(std::int64_t size, int sourceSize, std::int64_t offset, int direction) {
  Axis axis{};
  axis.step = size * kOne / sourceSize;
  const std::int64_t first = offset * kOne / axis.step;
  axis.startAccumulator = axis.step - offset * kOne % axis.step;
  axis.startSource = direction > 0 ? first : sourceSize - 1 - first;
  axis.direction = direction;
  return axis;
}

bool BlocksOverlap(const MEMIMG* a, const MEMIMG* b) {
  const auto start = [](const MEMIMG* m) { return reinterpret_cast<std::uintptr_t>(m->shared->pixelBuffer); };
  const auto end = [&](const MEMIMG* m) {
    return start(m) + static_cast<std::uintptr_t>(std::int64_t{m->shared->pitch} * m->shared->height);
  };
  return start(a) < end(b) && start(b) < end(a);
}

}  // namespace

void MemImgStretchBlit(MEMIMG* destination, const MEMIMG* source, int x1, int y1, int x2, int y2,
                       int transparencyFlag, const MEMIMG* weight) {
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  const int directionX = x1 > x2 ? -1 : 1;
  const int directionY = y1 > y2 ? -1 : 1;
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{bottom} - top;
  if (width == 0 || height == 0) return;
  if (MemImgIsValid(source) == 0) return;
  if (width == source->width && height == source->height && directionX > 0 && directionY > 0) {
    MemImgBlit(destination, source, left, top, transparencyFlag, weight);
    return;
  }
  if (source->width < 1 || source->height < 1 || source->width > kLargestSource ||
      source->height > kLargestSource) {
    return;
  }
  MemImgDrawSetup setup;
  if (!MemImg_PrepareDraw(destination, source, weight, transparencyFlag, &setup)) return;

  const std::int64_t clippedLeft = std::max<std::int64_t>(left, setup.clipLeft);
  const std::int64_t clippedTop = std::max<std::int64_t>(top, setup.clipTop);
  const std::int64_t clippedRight = std::min<std::int64_t>(right, setup.clipRight);
  const std::int64_t clippedBottom = std::min<std::int64_t>(bottom, setup.clipBottom);
  if (clippedLeft >= clippedRight || clippedTop >= clippedBottom) return;

  StretchArgs args{};
  args.context = &setup.context;
  args.width = static_cast<int>(clippedRight - clippedLeft);
  args.height = static_cast<int>(clippedBottom - clippedTop);
  args.x = AxisOf(width, source->width, clippedLeft - left, directionX);
  args.y = AxisOf(height, source->height, clippedTop - top, directionY);
  args.destinationPitch = destination->shared->pitch;
  args.destination = destination->pixels + clippedTop * args.destinationPitch +
                     clippedLeft * destination->shared->format->bytesPerPixel;
  args.sourcePitch = source->shared->pitch;
  args.source = source->pixels;
  if (weight != nullptr) {
    args.weightPitch = weight->shared->pitch;
    args.weight = weight->pixels;
  }
  args.keyed = setup.keyed;
  args.rowsReusable = !BlocksOverlap(source, destination);
  MemImg_DispatchRule<StretchWalk>(setup.rule, args);
}

}  // namespace RuZiv
