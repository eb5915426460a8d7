#pragma once
// A test play's reload of the game data the editor may have changed.

// Re-reads the common events, the system and user databases and the tile
// sets, resets the sound manager and the main interpreter, and loads the
// current map again (when one is loaded) with its music, keeping the view
// where it was, and empties the graphics cache so that edited images are
// read again (the map's tiles at once). The variable database is not
// re-read. The call is also noted in the layer's call record.
void ReloadDataForTestPlay();

// Re-reads the common events (keeping at least the one entry the list always
// has) and indexes their names again, forgetting the call-by-name lookups
// made before. The caller pre-compiles them again.
void ReloadCommonEventsForTestPlay();
// The same, pre-compiling them again at once (a load during a test play).
void ReloadAndPrecompileCommonEventsForTestPlay();
