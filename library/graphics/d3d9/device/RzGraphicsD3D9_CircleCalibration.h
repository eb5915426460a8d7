#pragma once
// How the device ends the spans of a one-pixel circle, found at start-up:
// a test circle is drawn, its two ends are read back, and the span start
// offset is chosen from what they show.

namespace RuZiv {

// What the test circle showed.
enum class D3D9CircleReading {
  // Its left end stops at its edge and its right end reaches its edge.
  Fits,
  // An end is a pixel off.
  Misfits,
  // Nothing to judge by: the screen is too small for the circle, cannot
  // be read, or shows the circle no differently from the background.
  Unseen,
};

// Draws the test circle (white, radius 10 at (16, 16)) with the current
// span offsets, reads it back and covers it with the background colour;
// draws nothing on a screen that cannot be read.
D3D9CircleReading Graphics_D3D9_ProbeCircleEnds();

// Puts both span offsets at -0.5, then asks `probe` with the start offset
// at -0.5 and, when that misfits, at -0.1; when both misfit the start
// offset becomes 0. A circle the probe cannot see leaves -0.5.
void Graphics_D3D9_CalibrateCircleSpans(D3D9CircleReading (*probe)());

}  // namespace RuZiv
