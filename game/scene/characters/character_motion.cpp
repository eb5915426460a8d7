// A character's motion frame by frame: the jump, the walk of the drawn
// position toward the tile position, the walking animation and the timers
// of its effects.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/scene/characters/character_tables.h"
#include "game/scene/characters/forced_route.h"
#include "game/scene/map_character.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::int32_t kFivePatterns = 5;
constexpr double kSteppingRate = 0.75;

std::int64_t RestingQuarterPixels(std::int32_t halfTiles) {
  return static_cast<std::int64_t>(halfTiles) * g_TileSize * 2;
}

std::int32_t Narrowed(std::int64_t value) { return static_cast<std::int32_t>(value); }

// The part of a step's full speed that one axis of a diagonal walk moves,
// at least one quarter pixel.
std::int64_t DiagonalPart(std::int64_t speed, std::int32_t percent) {
  return std::max<std::int64_t>(speed * percent / 100, 1);
}

// One axis of the walk: `drawn` toward `target` by `full` when the other
// axis has arrived, else by `diagonal`, never beyond the target.
void WalkAxis(std::int32_t& drawn, std::int64_t target, bool otherArrived, std::int64_t full,
              std::int64_t diagonal, bool increasing) {
  const std::int64_t amount = otherArrived ? full : diagonal;
  if (increasing) {
    drawn = Narrowed(std::min<std::int64_t>(drawn + amount, target));
  } else {
    drawn = Narrowed(std::max<std::int64_t>(drawn - amount, target));
  }
}

// The shake's offset on one axis at this phase: out to the amplitude over
// one period and back over the next.
std::int32_t ShakeOffset(std::int32_t amplitude, std::int32_t phase, std::int32_t period, std::int32_t sign) {
  const std::int64_t a = amplitude;
  if (phase >= period) return Narrowed(sign * (a - static_cast<std::int64_t>(phase - period) * a / period));
  return Narrowed(sign * (a * phase / period));
}

}  // namespace

void MapCharacter::UpdateCharacterMotion() {
  ApplyWalkPatternTiming();
  if (IsJumping()) {
    AdvanceJump();
  } else if (UpdateBetweenTilesFlag()) {
    StepTowardTile();
  } else {
    UpdateIdleAnimation();
  }
  AdvanceEffects();
  AdvanceWalkingPattern();
  if (waitTimer > 0) {
    waitTimer -= g_FrameStep;
  } else if (partyLeader == 0 && routeRunning != 0) {
    RunForcedMoveRoute(*this);
  }
  movingTwoFramesAgo = movingLastFrame;
  movingLastFrame = moving;
}

void MapCharacter::StepTowardTile() {
  const std::int64_t tx = RestingQuarterPixels(x);
  const std::int64_t ty = RestingQuarterPixels(y);
  const std::int64_t speed =
      static_cast<std::int64_t>(MoveSpeedValue(moveSpeed, partyLeader != 0 || partyMember != 0)) *
      g_FrameStep;
  const std::int64_t alongX = DiagonalPart(speed, g_SystemState.stepScales[0]);
  const std::int64_t alongY = DiagonalPart(speed, g_SystemState.stepScales[1]);
  if (drawnY < ty) WalkAxis(drawnY, ty, drawnX == tx, speed, alongY, true);
  if (drawnX > tx) WalkAxis(drawnX, tx, drawnY == ty, speed, alongX, false);
  if (drawnX < tx) WalkAxis(drawnX, tx, drawnY == ty, speed, alongX, true);
  if (drawnY > ty) WalkAxis(drawnY, ty, drawnX == tx, speed, alongY, false);
  if (drawnX > tx && drawnY == ty) chaseSlide = 0;
  if (drawnX == tx && drawnY == ty) stepCounter += g_FrameStep;
  if (walkingAnimation != 0) {
    animationTime += g_FrameStep;
  } else if (steppingAnimation != 0) {
    animationTime += kSteppingRate * g_FrameStep;
  }
}

void MapCharacter::UpdateIdleAnimation() {
  if (steppingAnimation != 0) {
    animationTime += kSteppingRate * g_FrameStep;
  } else if (pattern != restPattern) {
    animationTime += g_FrameStep;
  }
  stepCounter += g_FrameStep;
}

// The drawn position closes in on the landing spot so that the last frame
// of the jump lands exactly on it.
void MapCharacter::AdvanceJump() {
  const std::int32_t left = std::max(jumpRemaining - g_FrameStep, 0);
  jumpRemaining = left;
  drawnX = Narrowed((static_cast<std::int64_t>(drawnX) * left + RestingQuarterPixels(x)) / (left + 1));
  drawnY = Narrowed((static_cast<std::int64_t>(drawnY) * left + RestingQuarterPixels(y)) / (left + 1));
}

void MapCharacter::AdvanceEffects() {
  if (flashRemaining > 0) --flashRemaining;
  if (colourEffectPeriod > 0) {
    if (colourEffectMode == 0) {
      colourEffectPhase =
          Narrowed((static_cast<std::int64_t>(colourEffectPhase) + 1) % (2LL * colourEffectPeriod));
    } else if (colourEffectMode == 1) {
      colourEffectPhase = Narrowed((static_cast<std::int64_t>(colourEffectPhase) + 1) % colourEffectPeriod);
    }
  }
  if (shakeCount > 0) {
    const std::int32_t sign = shakeCount % 2 != 0 ? 1 : -1;
    shakeOffsetX = ShakeOffset(shakeAmplitudeX, shakePhase, shakePeriod, sign);
    shakeOffsetY = ShakeOffset(shakeAmplitudeY, shakePhase, shakePeriod, sign);
    if (--shakePhase <= 0) {
      --shakeCount;
      shakePhase = 2 * shakePeriod;
    }
  } else {
    shakeOffsetX = 0;
    shakeOffsetY = 0;
  }
  if (opacityShiftRemaining > 0) --opacityShiftRemaining;
}

// Three patterns walk the columns base, base + 1, base, base - 1; five walk
// base, +1, +2, +1, base, -1, -2, -1.
void MapCharacter::AdvanceWalkingPattern() {
  if (animationTime <= AnimationInterval(animationSpeed)) return;
  if (steppingAnimation == 0 && stepCounter > g_FrameStep) {
    pattern = restPattern;
    animationStep = 0;
  } else if (CharacterGameSetting(kGameSettingWalkPatterns) == kFivePatterns) {
    animationStep = static_cast<std::int16_t>((animationStep + 1) % 8);
    pattern = static_cast<std::int16_t>(animationStep <= 4 ? patternBase + 2 - std::abs(2 - animationStep)
                                                           : patternBase + std::abs(6 - animationStep) - 2);
  } else {
    animationStep = static_cast<std::int16_t>((animationStep + 1) % 4);
    pattern = static_cast<std::int16_t>(animationStep <= 1 ? patternBase + animationStep
                                                           : patternBase - animationStep + 2);
  }
  animationTime = 0;
}

void MapCharacter::ResetMotionState() {
  if (walkingAnimation != 0 || steppingAnimation != 0) pattern = restPattern;
  animationTime = 0;
  directionBeforeEvent = 0;
}
