#pragma once
// Reloading every image the game holds outside the library's own graph
// records (window images, graphics cache, text icons, picture images, work
// screens, the system graphic), in two flavours. Each kind of image reports
// its own missing files and the reload goes on with the next kind.

// The library's graph-restore function: after the graphics device was reset,
// loads the images again into the existing handles.
void RestoreGraphicsAfterLoss();

// After a change of screen mode: deletes and re-creates every handle.
void ReloadAllGraphics();
