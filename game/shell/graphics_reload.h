#pragma once
// Graphics made again after the screen mode changed.

// Re-creates every graphic handle of the game. The game's graphics come with
// the map scene and the pictures; until then there are none to make again.
void ReloadAllGraphics();
