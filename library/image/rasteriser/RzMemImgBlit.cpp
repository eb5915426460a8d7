// The image blit: a whole memory image at its own size, clipped, walked
// pixel by pixel or, for a wholly visible image, through its transparency
// runs.

#include "library/image/rasteriser/RzMemImgBlit.h"

#include <algorithm>

#include "library/image/rasteriser/RzMemImgBlitWalk.h"
#include "library/image/rasteriser/RzMemImgRuleDispatch.h"

namespace RuZiv {

namespace {

using memimg_blit::BlitArgs;
using memimg_blit::BlitWalk;

// The runs describe the whole block, so a derived view of part of it
// cannot follow them.
bool RunsFitView(const MEMIMG* source) {
  const MemImgShared& s = *source->shared;
  return s.runsValid != 0 && s.transparencyRuns != nullptr && source->pixels == s.pixelBuffer &&
         source->width == s.width && source->height == s.height;
}

}  // namespace

void MemImgBlit(MEMIMG* destination, const MEMIMG* source, int x, int y, int transparencyFlag,
                const MEMIMG* weight) {
  MemImgDrawSetup setup;
  if (!MemImg_PrepareDraw(destination, source, weight, transparencyFlag, &setup)) return;

  // In 64 bits: a position near the end of the range must not wrap.
  const std::int64_t left = std::max<std::int64_t>(x, setup.clipLeft);
  const std::int64_t top = std::max<std::int64_t>(y, setup.clipTop);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + source->width, setup.clipRight);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + source->height, setup.clipBottom);
  if (left >= right || top >= bottom) return;

  const MemImgShared& s = *source->shared;
  const std::int64_t sourceBytes = s.format->bytesPerPixel;
  const std::int64_t destinationBytes = destination->shared->format->bytesPerPixel;
  BlitArgs args{};
  args.context = &setup.context;
  args.width = static_cast<int>(right - left);
  args.height = static_cast<int>(bottom - top);
  args.destinationPitch = destination->shared->pitch;
  args.destination = destination->pixels + top * args.destinationPitch + left * destinationBytes;
  args.sourcePitch = s.pitch;
  args.source = source->pixels + (top - y) * args.sourcePitch + (left - x) * sourceBytes;
  if (weight != nullptr) {
    args.weightPitch = weight->shared->pitch;
    args.weight = weight->pixels + (top - y) * args.weightPitch + (left - x);
  }
  args.keyed = setup.keyed;
  const bool whole = args.width == source->width && args.height == source->height;
  if (transparencyFlag == 1 && setup.keyed && whole && RunsFitView(source)) {
    args.runs = s.transparencyRuns;
    args.runsEnd = s.transparencyRuns + (std::int64_t{s.width} + kMemImgRunRowExtra) * s.height;
  }
  MemImg_DispatchRule<BlitWalk>(setup.rule, args);
}

}  // namespace RuZiv
