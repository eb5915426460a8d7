#pragma once
// The steps of the input poll, each over g_GameInput's fields.

#include "game/shell/input/game_input_poll.h"

// Pad 1: result bits with the triggers, raw and XInput readings, the
// axes and the hat reduced to four directions.
void PollPad(GameInput& input, bool active);

// The mouse: position, buttons (a press must start inside the screen), wheel,
// the cursor's visibility, then the position in game-screen pixels and its
// movement.
void PollMouse(GameInput& input, bool active, GameInputPollMemory& memory);

// The readings derived from the four held directions: winners, eight- and
// four-way directions, the pressed and repeat codes.
void ResolveDirections(GameInput& input, GameInputPollMemory& memory);

// 1 on the frames a key held for `heldFrames` repeats: the first after the
// repeat delay, then every interval (both in 60ths of a second, turned into
// logic frames).
bool IsKeyRepeatFrame(std::int32_t heldFrames);
