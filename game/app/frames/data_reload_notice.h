#pragma once
// F11 in a test play: the editor may have changed the game's data, so the
// data is read again under a notice that says which files are renewed.

// Draws the notice over the screen, flips it into view, reloads the data and
// has the next map frame take up the new data (g_TitleRestart).
void ReloadDataWithNotice();
