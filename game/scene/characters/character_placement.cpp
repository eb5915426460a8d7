// Placing a character on the map, and the timed effects event commands give
// it.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Drawn positions count quarter pixels, so a half tile is twice the tile size: with 16-pixel
// tiles, 3 half tiles give 3 x 16 x 2 = 96, or 24 pixels. The product is formed in 64 bits.
std::int64_t RestingQuarterPixels(std::int32_t halfTiles) {
  return static_cast<std::int64_t>(halfTiles) * g_TileSize * 2;
}

// `value` in half tiles wrapped into a map side of `tiles`; a negative value
// stays negative.
std::int64_t WithinSide(std::int64_t value, std::int32_t tiles) {
  // A side of 0 tiles skips the remainder, which would otherwise divide by zero.
  return tiles > 0 ? value % (2LL * tiles) : value;
}

// A timed value as it stands: target - (target - start) x remaining / total,
// the total at least 1.
std::int32_t Interpolated(std::int32_t target, std::int32_t start, std::int32_t remaining,
                          std::int32_t total) {
  const std::int64_t span = static_cast<std::int64_t>(target) - start;
  // With target 100, start 0 and 15 of 60 frames remaining, this gives 100 - 100 x 15 / 60 = 75.
  return static_cast<std::int32_t>(target - span * remaining / std::max(total, 1));
}

}  // namespace

void MapCharacter::SetCharacterPosition(std::int32_t newX, std::int32_t newY, std::int32_t halfTiles) {
  // `unit` is 1 for input in half tiles, 0 for whole tiles: `unit + 1` divides input down to
  // tiles, `2 - unit` scales it up to the stored half tiles. Input 5 is stored as 5 or 10.
  const std::int32_t unit = halfTiles != 0 ? 1 : 0;
  const std::int32_t width = GetMapWidth();
  const std::int32_t height = GetMapHeight();
  std::int64_t placedX = newX;
  std::int64_t placedY = newY;
  // Only the far edges are tested here; negative coordinates pass through.
  if (placedX / (unit + 1) >= width || placedY / (unit + 1) >= height) {
    ReportError(
        FormatText(
            LookupMessage("エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に場所移動させようとしました"), id,
            newX, newY, g_CurrentMap.mapId),
        FormatText(LookupMessage("強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です"), width - 1,
                   height - 1),
        GetEventPositionText());
    // In half tiles the limit is the first half of the last tile: on a map 20 wide, 45 becomes 38.
    placedX = std::min<std::int64_t>(placedX, static_cast<std::int64_t>(width - 1) * (unit + 1));
    placedY = std::min<std::int64_t>(placedY, static_cast<std::int64_t>(height - 1) * (unit + 1));
  }
  x = static_cast<std::int32_t>(WithinSide(placedX, width) * (2 - unit));
  y = static_cast<std::int32_t>(WithinSide(placedY, height) * (2 - unit));
  // Setting the drawn position to the resting place makes the character appear there at once
  // instead of walking.
  drawnX = static_cast<std::int32_t>(RestingQuarterPixels(x));
  drawnY = static_cast<std::int32_t>(RestingQuarterPixels(y));
  directionBeforeEvent = 0;
}

void MapCharacter::SetCharacterFlash(std::int32_t colour, std::int32_t frames) {
  flashColour = colour;
  flashTotal = frames;
  flashRemaining = frames;
}

void MapCharacter::SetCharacterShake(std::int32_t amplitudeX, std::int32_t amplitudeY, std::int32_t count,
                                     std::int32_t period) {
  shakeAmplitudeX = amplitudeX;
  shakeAmplitudeY = amplitudeY;
  shakeCount = count;
  // Twice the period must fit the phase: event data may give any period.
  shakePeriod = std::clamp(period, 1, std::numeric_limits<std::int32_t>::max() / 2);
  // The phase starts at two full periods, so a period of 10 starts at 20.
  shakePhase = 2 * shakePeriod;
}

void MapCharacter::SetCharacterColourEffect(std::int32_t colour, std::int32_t mode, std::int32_t period) {
  colourEffectColour = colour;
  colourEffectMode = mode;
  colourEffectPeriod = period;
  colourEffectPhase = 0;
}

std::int32_t MapCharacter::CurrentOpacityShift() const {
  return Interpolated(opacityShiftTarget, opacityShiftStart, opacityShiftRemaining, opacityShiftTotal);
}

void MapCharacter::SetCharacterOpacityShift(std::int32_t shift, std::int32_t frames) {
  // Must be read before the fields below change, so that a shift replaced midway goes on from its
  // present value. With 0 frames the new target holds at once.
  opacityShiftStart = CurrentOpacityShift();
  opacityShiftTarget = shift;
  opacityShiftRemaining = frames;
  opacityShiftTotal = frames;
}
