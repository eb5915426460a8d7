/*
 * Keeps the screen tone and flash as 16-bit fields in the system state and turns them into draw
 * calls. The start functions write targets and counters, UpdateScreenToneAndFlash advances both
 * once per frame, and the apply and draw functions only read the state. The tone counter is idle
 * at -1 and still has one step to do at 0, while the flash is over at 0 or below.
 */
#include "game/scene/effects/screen_tone.h"

#include <algorithm>
#include <cstdint>

#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr std::int32_t kFlashColourOffset = 255;
constexpr std::int32_t kToneIdle = -1;

std::int16_t& Field(SystemState& state, std::size_t index) { return state.screenToneAndFlash[index]; }
std::int32_t Field(const SystemState& state, std::size_t index) { return state.screenToneAndFlash[index]; }

std::int32_t ClampByte(std::int32_t value) { return std::clamp(value, 0, 255); }

// The state keeps 16-bit fields: a value from an event's variables beyond
// them is held at the nearest end instead of wrapping round to the other
// sign (a bright tone turning dark, a long change never starting).
std::int16_t Stored(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

void FillScreen(std::int32_t red, std::int32_t green, std::int32_t blue) {
  RuZiv::Graphics_Prim_FillBox(
      0, 0, g_ScreenWidth, g_ScreenHeight,
      RuZiv::ColorFormat_ScreenColor(ClampByte(red), ClampByte(green), ClampByte(blue)));
}

}  // namespace

void StartScreenTone(SystemState& state, std::int32_t red, std::int32_t green, std::int32_t blue,
                     std::int32_t frames) {
  const std::int32_t target[3] = {red, green, blue};
  for (std::size_t c = 0; c < 3; ++c) {
    // The change begins at the tone now showing, so starting one in the middle of another causes
    // no jump.
    Field(state, kToneStart + c) = Field(state, kToneCurrent + c);
    Field(state, kToneTarget + c) = Stored(target[c]);
  }
  // Widened before adding 1, so the largest int does not overflow; Stored then holds it at 32767.
  Field(state, kToneRemaining) = Stored(std::int64_t{frames} + 1);
  Field(state, kToneTotal) = Stored(std::int64_t{frames} + 1);
}

void StartScreenFlash(SystemState& state, std::int32_t red, std::int32_t green, std::int32_t blue,
                      std::int32_t frames) {
  const std::int32_t colour[3] = {red, green, blue};
  // Shifts -255 to 0 and 0 to 255; a component of 100 is stored as 355 and only cut to 255 when
  // the box is drawn.
  for (std::size_t c = 0; c < 3; ++c)
    Field(state, kFlashColour + c) = Stored(std::int64_t{colour[c]} + kFlashColourOffset);
  Field(state, kFlashRemaining) = Stored(std::int64_t{frames} + 1);
  Field(state, kFlashTotal) = Stored(std::int64_t{frames} + 1);
}

void UpdateScreenToneAndFlash(SystemState& state) {
  std::int16_t& remaining = Field(state, kToneRemaining);
  if (remaining >= 0) {
    // A total of 0 comes only from damaged save data; it is taken as 1.
    const std::int32_t total = std::max<std::int32_t>(Field(state, kToneTotal), 1);
    for (std::size_t c = 0; c < 3; ++c) {
      const std::int32_t target = Field(state, kToneTarget + c);
      const std::int32_t start = Field(state, kToneStart + c);
      // Interpolates back from the target: start 0, target 100, total 10 and remaining 5 give 100
      // + (-100 * 5) / 10 = 50. At remaining 0 the result is exactly the target. Multiplying
      // before dividing keeps the precision, and the largest 16-bit values still fit 32 bits.
      Field(state, kToneCurrent + c) =
          static_cast<std::int16_t>(target + (start - target) * remaining / total);
    }
    if (remaining == 0) {
      remaining = kToneIdle;
    } else {
      // A frame step larger than what is left stops at 0 rather than passing it: remaining 2 with
      // step 3 gives 0. The next update then writes the exact target before going idle.
      const std::int32_t next = remaining - g_FrameStep;
      remaining = static_cast<std::int16_t>(next < 1 ? 0 : next);
    }
  }
  std::int16_t& flashRemaining = Field(state, kFlashRemaining);
  if (flashRemaining > 0) flashRemaining = static_cast<std::int16_t>(flashRemaining - g_FrameStep);
}

void ApplyScreenTone(const SystemState& state, ScreenToneMode mode, ToneTint* tint) {
  const std::int32_t red = Field(state, kToneCurrent);
  const std::int32_t green = Field(state, kToneCurrent + 1);
  const std::int32_t blue = Field(state, kToneCurrent + 2);
  switch (mode) {
    case kToneReset:
      RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
      return;
    case kToneAdditive:
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, 255);
      RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
      // Components at or below 0 add nothing, as FillScreen holds them to 0: (50, -30, 0) fills
      // with (50, 0, 0).
      if (red > 0 || green > 0 || blue > 0) FillScreen(red, green, blue);
      return;
    case kToneTint: {
      // Leaves through here without writing `tint` either, so the caller's own value stands.
      if (red > 0 && green > 0 && blue > 0) return;
      // Only darkening components lower their channel: (-100, 40, 0) gives (155, 255, 255).
      const ToneTint darkened{red <= 0 ? 255 + red : 255, green <= 0 ? 255 + green : 255,
                              blue <= 0 ? 255 + blue : 255};
      RuZiv::Graphics_DrawState_SetTint(darkened.red, darkened.green, darkened.blue);
      if (tint != nullptr) *tint = darkened;
      return;
    }
  }
}

void DrawScreenFlash(const SystemState& state) {
  const std::int32_t remaining = Field(state, kFlashRemaining);
  if (remaining <= 0) return;
  const std::int32_t total = std::max<std::int32_t>(Field(state, kFlashTotal), 1);
  // Opacity follows the share of frames left: 5 of 11 gives 5 * 255 / 11 = 115.
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, remaining * 255 / total);
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  FillScreen(Field(state, kFlashColour), Field(state, kFlashColour + 1), Field(state, kFlashColour + 2));
}
