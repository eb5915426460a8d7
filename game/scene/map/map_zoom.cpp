/*
 * Moves the current map's zoom and centre in a straight line toward a target and applies them to
 * coordinates. StartScreenZoom records the start, the target and the frame count; the current
 * centre and zoom stay as they are until AdvanceMapZoom recomputes them. They are worked out from
 * the two ends instead of being added up, so rounding does not accumulate.
 */
#include "game/scene/map/map_zoom.h"

#include <algorithm>
#include <cstdint>

#include "game/scene/current_map.h"

namespace {

constexpr std::int32_t kNoZoom = 100;

std::int32_t Narrowed(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// target - (target - start) x remaining / total, the total at least 1.
std::int32_t Interpolated(std::int32_t target, std::int32_t start, std::int32_t remaining,
                          std::int32_t total) {
  const std::int64_t span = static_cast<std::int64_t>(target) - start;
  return Narrowed(target - span * remaining / std::max(total, 1));
}

}  // namespace

void StartScreenZoom(std::int32_t cx, std::int32_t cy, std::int32_t zoom, std::int32_t frames) {
  MapZoomState& state = g_CurrentMap.zoom;
  // Must be worked out before the fields below are overwritten: halfway from 100 to 200 over 10
  // frames it gives 200 - 100 x 5 / 10 = 150, where the new change begins.
  const std::int32_t now =
      Interpolated(state.zoomTarget, state.zoomStart, state.remainingFrames, state.totalFrames);
  state.zoomStart = now;
  // At 100 percent MovedByMapZoom adds nothing whatever the centre is, so taking the new centre at
  // once causes no jump.
  if (now == kNoZoom) {
    state.centreXStart = cx;
    state.centreYStart = cy;
  } else {
    state.centreXStart = state.centreX;
    state.centreYStart = state.centreY;
  }
  state.centreXTarget = cx;
  state.centreYTarget = cy;
  state.zoomTarget = zoom;
  state.totalFrames = frames;
  state.remainingFrames = frames;
}

void AdvanceMapZoom() {
  MapZoomState& state = g_CurrentMap.zoom;
  // A change over 0 frames also comes here and lands on its target at the next call.
  if (state.remainingFrames <= 0) {
    state.centreX = state.centreXTarget;
    state.centreY = state.centreYTarget;
    state.zoom = state.zoomTarget;
    return;
  }
  --state.remainingFrames;
  if (state.remainingFrames == 0) state.zoomStart = state.zoomTarget;
  const std::int32_t remaining = state.remainingFrames;
  const std::int32_t total = state.totalFrames;
  state.centreX = Interpolated(state.centreXTarget, state.centreXStart, remaining, total);
  state.centreY = Interpolated(state.centreYTarget, state.centreYStart, remaining, total);
  state.zoom = Interpolated(state.zoomTarget, state.zoomStart, remaining, total);
}

std::int64_t MovedByMapZoom(std::int64_t v, std::int64_t centre, std::int32_t zoom) {
  // For v 300, centre 200 and zoom 150 the result is 300 + 100 x 50 / 100 = 350.
  const __int128 product = static_cast<__int128>(v - centre) * (std::int64_t{zoom} - kNoZoom);
  return v + static_cast<std::int64_t>(product / kNoZoom);
}
