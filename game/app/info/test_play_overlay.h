#pragma once
// The test-play overlay shown while F8 is held: a shaded screen listing what
// runs and what is loaded.

// Draws the overlay over the frame: counts of pictures, cached picture
// images, graphs and sounds; the running parallel common events; the chain
// of events the main interpreter runs with their lines; the loaded picture
// files and sounds; and the numbers of the pictures on a second shade at the
// bottom. Leaves the default font at type 0, size 12.
//
// The lists of the sound file cache and the graphics cache, the loaded sound
// effects and the map's parallel common events are drawn as their headings
// alone until the caches, the effects' handles and the map's list exist.
void DrawTestPlayOverlay();
