#pragma once
// The key tests of the key-input command over g_GameInput's keys and pad
// bits. Keyboard codes are 100 + the DirectInput key code, pad codes 301-315
// the pad buttons 1-15.
//
// `last` holds the key or button that answered last, so that with
// `compareLast` a key still held answers only once. With `remember` (the
// key-input command as its wait starts) `last` is cleared first and keeps
// the answer instead of 0.

#include <cstdint>

// A keyboard code 100-355 tests that key: the code when held, else 0. Any
// other code finds the first held key of codes 2-146, leaving out Enter,
// Escape, the Shift keys, Backspace, Space, Caps Lock and Kana.
std::int32_t GetPressedKeyCode(bool remember, bool compareLast, std::int32_t* last, std::int32_t code);

// A pad code 301-315 tests that button; 300 and 316-320 give 0; any other
// code finds the first pressed of buttons 1-15.
std::int32_t GetPressedPadButtonCode(bool remember, bool compareLast, std::int32_t* last, std::int32_t code);
