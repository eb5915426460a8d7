#pragma once
// The text code of the game's data (Game.dat setting byte 17): which
// character set the game's texts are written in. 1 until Game.dat is read.

#include <cstdint>

extern std::int32_t g_TextCharset;

// Whether the game's texts are UTF-8: text codes 100-109 (the lower digit
// picks the language of the fonts, the hundred the encoding).
bool TextsAreUtf8();
