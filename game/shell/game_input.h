#pragma once
// The game's own view of the input devices, polled once per frame. So far
// only the fields the event interpreter reads; the poll, the key assignment
// and the other fields join it with the rest of the input mapping.

#include <cstdint>

struct GameInput {
  // The Escape key went down in this frame.
  std::uint8_t escapePressed = 0;
  // The automatic key input of this frame presses Enter.
  std::uint8_t autoEnter = 0;
  // The mouse in game pixels, the second pair that a moved cursor also
  // writes, and the recorded mouse Y (negative: the mouse is outside).
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  std::int32_t mouseX2 = 0;
  std::int32_t mouseY2 = 0;
  std::int32_t recordedMouseY = 0;
};

extern GameInput g_GameInput;

// 1 while a text input opened by an event command is open; set by the string
// command, cleared when the input ends. Another text input waits meanwhile.
extern std::int32_t g_TextInputActive;
