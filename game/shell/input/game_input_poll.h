#pragma once
// The once-per-frame input poll that fills g_GameInput.

#include <array>
#include <cstdint>

#include "game/shell/state/game_input.h"

// What the poll keeps from one call to the next, outside g_GameInput and
// untouched by its reset: the last poll's held states, the direction's hold
// counter, and whether the window was active in the last two polls.
struct GameInputPollMemory {
  std::array<std::uint8_t, kDirectionCount> dirHeld{};
  std::int32_t dir8 = 0;
  std::array<std::uint8_t, kButtonCount> buttonHeld{};
  std::array<std::uint8_t, kButtonCount> gameButtonHeld{};
  std::uint8_t escape = 0;
  std::uint8_t ctrl = 0;
  std::uint8_t shift = 0;
  std::uint8_t alt = 0;
  std::uint8_t captureKey = 0;
  std::uint8_t enter = 0;
  std::uint8_t windowsKey = 0;
  std::array<std::uint8_t, kFunctionKeyCount> functionKeys{};
  // Polls since the eight-way direction last changed or was released.
  std::int32_t holdCounter = 0;
  // The window was active in the last poll, and in the one before.
  std::array<bool, 2> wasActive{};
};

extern GameInputPollMemory g_GameInputPollMemory;

// Reads keyboard, pad 1 and mouse and updates g_GameInput: directions with
// their winners, four- and eight-way readings and key repeat, the buttons,
// the mouse in game-screen pixels, modifier and function keys. Permissions
// and the automatic input of the frame apply; the automatic input is
// consumed. While a replay plays, the directions and game buttons come from
// the recording instead; once the recording has ended nothing is read.
void PollGameInput();

// At the map scene's start: notes whether pad 1's hat reads centred, so
// that a hat held since before the start does not steer.
void CheckPadPovCentred();
