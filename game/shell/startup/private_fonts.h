#pragma once
// The game's own font files (*.ttf, *.ttc beside the program and in the
// data folder), registered for this process only while the game runs.

// Registers the font files of the game folder, then of the data folder,
// and lists them in g_PrivateFonts relative to the game folder.
void RegisterPrivateFonts();
// Removes every registered font file again and empties the list.
void RemovePrivateFonts();
