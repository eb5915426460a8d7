#pragma once
// The panorama and the fog: full-screen images that scroll by their own
// speeds, follow the map's scrolling by a divisor, wrap around their size
// and take part in the screen shake and the map zoom. The panorama is drawn
// behind the tiles, the fog over everything else of the map. Both are built
// the same way; ScrollingLayerKind names where they differ.
//
// Their settings (image number, speeds, divisor, image text, the fog's
// blend) live in the system state and are saved; the state here is the
// drawing's and starts afresh whenever the map's drawing records are
// rebuilt.

#include <cstdint>

enum class ScrollingLayerKind : std::uint8_t { kPanorama, kFog };

struct ScrollingLayerState {
  // The image number in use (-1 none, -2 named by the image text).
  std::int32_t number = -1;
  // The graphics-cache slot of the image (-1 none) and its size in pixels.
  std::int32_t slot = -1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // In eighths of a pixel: where the scroll has got to, and the offset the
  // image is drawn at (0 to width x 8 - 1 once scrolled).
  std::int32_t accumulatorX = 0;
  std::int32_t accumulatorY = 0;
  std::int32_t drawnX = 0;
  std::int32_t drawnY = 0;
};

// A reset state. Resetting the fog also sets its map-follow divisor to 0.
ScrollingLayerState InitScrollingLayer(ScrollingLayerKind kind);
// Switches to the system state's image number: its file, and for a number
// of the image list its speeds and divisor. A missing image is reported
// and leaves the layer undrawn.
void ChangeScrollingLayerImage(ScrollingLayerState& state, ScrollingLayerKind kind);
// Takes the image text: a file name, or lines of file name, speed x, speed
// y and divisor.
void LoadScrollingLayerImage(ScrollingLayerState& state, ScrollingLayerKind kind);
// One frame of scrolling.
void ScrollLayer(ScrollingLayerState& state, ScrollingLayerKind kind);
// Takes up a changed number or text first, then draws the image wrapped at
// its offset over the whole screen.
void DrawScrollingLayer(ScrollingLayerState& state, ScrollingLayerKind kind);
