#pragma once
// Re-creating the game's graphics after the screen mode changed.

// Re-creates every graphic handle of the game's graphics cache and pictures.
// For now there is no cache yet, so nothing to re-create.
void ReloadAllGraphics();
