#pragma once
// The test-play list views (F7 pictures, F9 variables): modal pages drawn
// over the game.
//
// So far each only notes its call in the layer's call record; the views
// come with the rest of the test-play aids.

void ShowPictureList();
// `resetScroll`: start at the top (F9 passes true).
void ShowVariableList(bool resetScroll);
