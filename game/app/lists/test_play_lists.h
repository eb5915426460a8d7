#pragma once
// The test-play list views (F7 pictures, F9 variables): modal pages drawn
// over the game screen, each flipped and held until the decision key or a
// left click (test_play_list_wait.h). No game frame runs meanwhile.

#include <cstdint>

// The variable list's horizontal offset, kept between calls.
extern std::int32_t g_VariableListScrollX;

// Every picture with its place, size, source, motion and the events that
// showed and moved it, beside a miniature of where it lies; with Shift held
// only those under the mouse cursor.
void ShowPictureList();
// The variables, string variables, system variables and system strings in
// columns with their names; `resetScroll` (F9 passes true) sets the
// offset back to 0.
void ShowVariableList(bool resetScroll);
