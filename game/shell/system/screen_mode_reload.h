#pragma once
// The reload of every image the game holds, after the screen mode changed.
// The images belong to the pictures and the map scene, which stand above the
// shell; the application installs the reload at start-up. Until then a change
// of screen mode reloads nothing.

// Makes `reload` the reload of later screen-mode changes; null clears it.
void SetScreenModeReload(void (*reload)());

// Runs the installed reload, if any.
void ReloadAfterScreenModeChange();
