#pragma once
// The test-play list views (F7 pictures, F9 variables): modal pages drawn
// over the game.
//
// So far each only notes its call in the layer's call record; what the
// pages show and where is built (test_play_list_text.h,
// test_play_list_layout.h), the drawing and the wait for the decision key
// come with the outline primitive and the picture queries.

void ShowPictureList();
// `resetScroll`: start at the top (F9 passes true).
void ShowVariableList(bool resetScroll);
