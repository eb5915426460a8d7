#pragma once
// A test play's reload of the game data the editor may have changed.

// Re-reads the current map's file, the tile-set settings, the user and
// system databases and the common events. So far it only notes its call in
// the layer's call record; the reload comes with the map scene.
void ReloadDataForTestPlay();
