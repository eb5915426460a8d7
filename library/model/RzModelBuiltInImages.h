#pragma once
// The built-in images the model renderers fall back on: run-length coded
// true-colour TGA files (image type 10, no ID, no colour map, origin 0, 0)
// with the version 2 footer.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

struct ModelBuiltInImage {
  const std::uint8_t* bytes;
  std::size_t size;
};

// 1: 8 x 8 white with alpha (32 bits); 2: 8 x 8 black (24 bits); 3: 256 x 8
// in four steps of grey, 00, 55, AA and FF from left to right (24 bits).
ModelBuiltInImage Model_BuiltInImage(int number);

}  // namespace RuZiv
