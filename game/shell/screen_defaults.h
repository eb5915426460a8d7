#pragma once
// Initial values of the system-state settings that follow the game's tile
// size and screen, taken when a system state is made (so at every title
// start, after the game data has set the sizes).

#include <cstdint>

// The tile size times `factor`, truncated toward zero.
std::int16_t TileSizeTimes(double factor);
// The message font size: 28 on screens 800 data pixels wide or more, 22
// from 640, else 12.
std::int32_t DefaultMessageFontSize();
// The text renderer's second drawing value: 10 on screens 640 data pixels
// wide or more, else 5.
std::int32_t DefaultTextDrawValue2();
