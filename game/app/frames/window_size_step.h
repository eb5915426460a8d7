#pragma once
// F4: the window's size in steps of the screen size (1x, 2x, 3x, ... while
// the next fits the work area, then maximised, then 1x again); in full
// screen only the plain scale.

#include <cstdint>

enum class WindowSizeStep {
  kBackToOne,  // a maximised window goes back to 1x
  kGrow,       // the next whole scale
  kMaximize,   // the next scale does not fit
};

// The step from whole scale `scale` for a screen of the given size in a work
// area of the given size.
WindowSizeStep ChooseWindowSizeStep(std::int32_t scale, bool maximized, std::int32_t screenWidth,
                                    std::int32_t screenHeight, std::int32_t workWidth, std::int32_t workHeight);

// The F4 step on the game window.
void StepWindowSize();
