#pragma once
// Pictures of what the shapes cover, for tests that show them as text.

#include <functional>
#include <string>
#include <vector>

#include "library/image/memimg/RzMemImg.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {

// A picture of a width x height 32-bit image after `draw` drew into it in
// additive mode with blue 1 onto black: one text row per image row, '.'
// for a pixel not drawn, else the number of times it was blended.
// clip: the clip rectangle (null: the whole image).
inline std::vector<std::string> Picture(int width, int height,
                                        const std::function<void(RuZiv::MEMIMG*)>& draw,
                                        const win32::RECT* clip = nullptr) {
  OwnedMemImg image;
  Create(&image, RuZiv::kMemImgKind32, Form::Direct, width, height);
  RuZiv::MemImgClearRect(image.get(), nullptr, 0);
  RuZiv::MemImgSetBlend(2, 255);
  if (clip != nullptr) {
    RuZiv::MemImgSetClipRect(clip);
  } else {
    SetClip(0, 0, width, height);
  }
  draw(image.get());
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const int n = PixelAt(image.get(), x, y)[0];
      row += n == 0 ? '.' : static_cast<char>('0' + n);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace blit_test
