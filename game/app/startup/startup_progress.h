#pragma once
// The window title while the game starts: a message and a bar of four
// squares that fill up step by step (0 to 4).

#include <cstdint>

void ShowStartupProgress(std::int32_t step);
