#pragma once
// The screen tone and the screen flash. The tone tints the map: components
// below 0 darken through the draw tint, components above 0 brighten through
// an added full-screen box; a change moves it from where it stands to its
// target over a number of frames. The flash is a full-screen colour box
// whose opacity falls to nothing over its frames.
//
// Both live in the system state (saved with the game); the event commands
// start them, the map scene's frame advances and draws them.

#include <cstdint>

struct SystemState;

// Positions in SystemState::screenToneAndFlash.
enum ScreenToneField : std::size_t {
  kToneCurrent = 0,  // red, green, blue
  kToneTarget = 3,
  kToneStart = 6,
  kToneRemaining = 9,
  kToneTotal = 10,
  kFlashColour = 11,  // red, green, blue, each + 255
  kFlashRemaining = 14,
  kFlashTotal = 15,
};

enum ScreenToneMode : std::int32_t {
  // The darkening components through the draw tint.
  kToneTint = 0,
  // The brightening components as an added box over the whole screen; the
  // add blend mode stays set for the caller.
  kToneAdditive = 1,
  // The tint back to white.
  kToneReset = 2,
};

struct ToneTint {
  std::int32_t red = 255;
  std::int32_t green = 255;
  std::int32_t blue = 255;
};

// Starts a change to (red, green, blue), each -255 to 255, reached after
// frames + 1 frames.
void StartScreenTone(SystemState& state, std::int32_t red, std::int32_t green, std::int32_t blue,
                     std::int32_t frames);
// Starts a flash fading over frames + 1 frames. The components are those of
// a tone (-255 to 255); the box is drawn in component + 255, held to 0-255,
// so 0 gives a full channel and -255 none.
void StartScreenFlash(SystemState& state, std::int32_t red, std::int32_t green, std::int32_t blue,
                      std::int32_t frames);
// Once per frame: the tone one step nearer its target, the flash one step
// fainter (both by the frame step).
void UpdateScreenToneAndFlash(SystemState& state);
// Applies the tone in one of the modes. In the tint mode the tint is left
// as it is when every component is above 0; `tint`, when given, receives
// the tint the mode stands for.
void ApplyScreenTone(const SystemState& state, ScreenToneMode mode, ToneTint* tint = nullptr);
// The flash box over the whole screen while the flash lasts.
void DrawScreenFlash(const SystemState& state);
