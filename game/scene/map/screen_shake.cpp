/*
 * Swings two values back and forth at an even pace, A for the horizontal and B for the vertical
 * offset. StartScreenShake sets up one of them, UpdateScreenShake moves both by a frame, and
 * UpdateShakeOffsets turns them into pixels, so it has to run after the update. The state lives in
 * g_CurrentMap.shake, and a value can outlast its frame count, because it keeps moving until it is
 * back at 0.
 */
#include "game/scene/map/screen_shake.h"

#include <cstdint>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/shell/state/startup_globals.h"

namespace {

// A shake's value turns back beyond amplitude x this.
constexpr std::int64_t kSwingPerAmplitude = 128;
// Exponents are held to this, so that amplitude x speed x 64 stays within
// 64 bits.
constexpr std::int32_t kLargestExponent = 24;

// Refers into a ScreenShakeState, so that one Advance serves both axes and writes through even a
// const Shake.
struct Shake {
  std::int32_t& amplitude;
  std::int32_t& speed;
  std::int32_t& framesLeft;
  std::int32_t& value;
  std::int32_t& direction;
};

Shake ShakeA(ScreenShakeState& s) { return {s.amplitudeA, s.speedA, s.framesLeftA, s.valueA, s.directionA}; }
Shake ShakeB(ScreenShakeState& s) { return {s.amplitudeB, s.speedB, s.framesLeftB, s.valueB, s.directionB}; }

std::int32_t PowerOfTwo(std::int32_t exponent) {
  if (exponent < 0) return 0;  // 2^-n truncated
  if (exponent > kLargestExponent) exponent = kLargestExponent;
  return std::int32_t{1} << exponent;
}

std::int32_t Narrowed(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void Advance(const Shake& shake) {
  if (shake.framesLeft <= 0 && shake.value == 0) return;
  // A frame step of 0 counts as 1 to avoid dividing by zero. With amplitude 4, speed 8 and frame
  // step 1, `step` is 4 x 8 x 64 / 10 = 204.
  const std::int64_t frameStep = g_FrameStep != 0 ? g_FrameStep : 1;
  const std::int64_t step =
      static_cast<std::int64_t>(shake.amplitude) * shake.speed * shake.direction * 64 / frameStep / 10;
  const std::int64_t next = static_cast<std::int64_t>(shake.value) + step;
  // On its last frame a shake stops at 0 rather than swinging past it.
  const bool sameSign = (next > 0 && shake.value > 0) || (next < 0 && shake.value < 0);
  if (shake.framesLeft > 1 || sameSign)
    shake.value = Narrowed(next);
  else
    shake.value = 0;
  const std::int64_t limit = static_cast<std::int64_t>(shake.amplitude) * kSwingPerAmplitude;
  // Tested after the move, so the value passes the limit before turning: at amplitude 4 the limit
  // is 512, and 0, 204, 408, 612 turns there.
  if (shake.value > limit) shake.direction = -1;
  if (shake.value < -limit) shake.direction = 1;
  if (shake.framesLeft > 0) --shake.framesLeft;
}

std::int32_t OffsetOf(std::int32_t value) {
  const std::int64_t tileSize = g_GameInfo.setting(kGameSettingTileSize);
  return static_cast<std::int32_t>(tileSize * value / 2048);
}

}  // namespace

void StartScreenShake(std::int32_t a, std::int32_t b, std::int32_t axis, std::int32_t frames) {
  ScreenShakeState& state = g_CurrentMap.shake;
  if (axis != 0 && axis != 1) return;
  const Shake shake = axis == 1 ? ShakeA(state) : ShakeB(state);
  shake.amplitude = PowerOfTwo(a);
  shake.speed = PowerOfTwo(b);
  // Advance swings freely while the count is above 1, so 3 frames are stored as 4 and run at 4, 3
  // and 2. The value is not reset, so a new shake starts from the present offset.
  shake.framesLeft = Narrowed(static_cast<std::int64_t>(frames) + 1);
  shake.direction = 1;
}

void UpdateScreenShake() {
  Advance(ShakeA(g_CurrentMap.shake));
  Advance(ShakeB(g_CurrentMap.shake));
}

void StopScreenShake() {
  g_CurrentMap.shake.framesLeftA = 0;
  g_CurrentMap.shake.framesLeftB = 0;
}

void UpdateShakeOffsets() {
  ScreenShakeState& state = g_CurrentMap.shake;
  state.offsetX = OffsetOf(state.valueA);
  state.offsetY = OffsetOf(state.valueB);
}
