/*
 * Defines the shared input state and the text-input flag.
 */
#include "game/shell/state/game_input.h"

GameInput g_GameInput;
std::int32_t g_TextInputActive = 0;
