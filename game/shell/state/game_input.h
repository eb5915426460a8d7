#pragma once
// The game's own view of the input devices, polled once per frame. So far
// only the fields the event interpreter reads; the poll, the key assignment
// and the other fields join it with the rest of the input mapping.

#include <array>
#include <cstdint>

// GameInput's mouse buttons.
enum MouseButton : std::size_t { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };
inline constexpr std::size_t kMouseButtonCount = 3;

struct GameInput {
  // The Escape key went down in this frame.
  std::uint8_t escapePressed = 0;
  // The automatic key input of this frame presses Enter.
  std::uint8_t autoEnter = 0;
  // The mouse in screen pixels, its movement since the last frame and the
  // wheel's notches in this frame.
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  std::int32_t mouseMoveX = 0;
  std::int32_t mouseMoveY = 0;
  std::int32_t mouseWheel = 0;
  // By MouseButton: held now, and went down in this frame.
  std::array<std::uint8_t, kMouseButtonCount> mouseHeld{};
  std::array<std::uint8_t, kMouseButtonCount> mousePressed{};
  // The second mouse-position pair that a moved cursor also writes, and the
  // recorded mouse Y (negative: the mouse is outside).
  std::int32_t mouseX2 = 0;
  std::int32_t mouseY2 = 0;
  std::int32_t recordedMouseY = 0;
};

extern GameInput g_GameInput;

// 1 while a text input opened by an event command is open; set by the string
// command, cleared when the input ends. Another text input waits meanwhile.
extern std::int32_t g_TextInputActive;
