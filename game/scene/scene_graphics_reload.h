#pragma once
// The map scene's images that a graphics reload loads again.
//
// Each notes its call in the layer's call record (with its arguments).

#include <cstdint>

// Loads the message-window and choice-window images again; the windows stay
// as they are.
void ReloadWindowImages();
// Re-creates the two off-screen work images from the map view's size and the zoom.
void ReloadWorkScreens();
// The screen effects' system graphic: a number of 0 or more loads that
// graphic, -2 reloads the current one, any other negative number clears it.
void LoadSystemGraphic(std::int32_t graphicNumber, std::int32_t frames, std::int32_t hold);
// The transition settings the game runs with: the graphic they name (-2
// keeps the one loaded now) with their time and hold flag. Unlike the
// reload after a lost device, a kept graphic still takes the given time and
// hold flag.
void TakeTransitionSettings(std::int32_t graphicNumber, std::int32_t frames, std::int32_t hold);
