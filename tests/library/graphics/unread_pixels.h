#pragma once
// A white pixel and a pixel that cannot be read told apart on a device:
// through the back end's one-pixel read (a place its lock refuses) and
// through the front end (places outside the target), on a screen cleared
// to white, and by the back end once the graphics system has ended.

#include <gtest/gtest.h>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsLife.h"

namespace graphics_test {

// `backEnd` reads one pixel; the screen is `width` pixels wide.
inline void ExpectUnreadPixelsAreNoWhitePixels(unsigned int (*backEnd)(int x, int y), int width) {
  using RuZiv::Graphics_Screen_GetPixel;
  using RuZiv::kGraphicsPixelUnread;
  struct Case {
    const char* name;
    unsigned int got;
    unsigned int want;
  };
  const Case cases[] = {
      {"white through the back end", backEnd(3, 4), 0xFFFFFFFFu},
      {"white through the front end", static_cast<unsigned int>(Graphics_Screen_GetPixel(3, 4)), 0xFFFFFFFFu},
      {"beyond the screen through the back end", backEnd(width + 2, 4), kGraphicsPixelUnread},
      {"beyond the screen through the front end", static_cast<unsigned int>(Graphics_Screen_GetPixel(width, 4)),
       kGraphicsPixelUnread},
      {"above the screen through the front end", static_cast<unsigned int>(Graphics_Screen_GetPixel(3, -1)),
       kGraphicsPixelUnread},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_NE(kGraphicsPixelUnread >> 24, 0xFFu) << "a read pixel always has alpha 255";
  RuZiv::Graphics_Terminate();
  EXPECT_EQ(backEnd(3, 4), kGraphicsPixelUnread) << "no device";
}

}  // namespace graphics_test
