#pragma once
// The text code of the game's data (Game.dat setting byte 17): which
// character set the game's texts are written in. 1 until Game.dat is read.

#include <cstdint>

extern std::int32_t g_TextCharset;
