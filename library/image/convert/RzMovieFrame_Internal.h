#pragma once
// Where the chroma of each movie-frame layout lies, shared by its
// converter and its splitter.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

// A plane of chroma samples: the U and V of pair (column, row) are at
// u[row x rowPitch + column x step] and the same for v.
struct ChromaPlane {
  const std::uint8_t* u;
  const std::uint8_t* v;
  std::ptrdiff_t step;
  std::ptrdiff_t rowPitch;
};

// Kind 2: the V plane, then the U plane, each (width / 2) x (height / 2).
inline ChromaPlane MovieFrame_PlanarChroma(const std::uint8_t* frame, int width, int height) {
  const std::ptrdiff_t luma = std::ptrdiff_t{width} * height;
  const std::ptrdiff_t quarter = std::ptrdiff_t{width / 2} * (height / 2);
  return ChromaPlane{frame + luma + quarter, frame + luma, 1, width / 2};
}

// Kinds 3 and 7: U, V pairs after the luma plane, `pairsPerRow` per row.
inline ChromaPlane MovieFrame_PairedChroma(const std::uint8_t* frame, int width, int height, int pairsPerRow) {
  const std::uint8_t* plane = frame + std::ptrdiff_t{width} * height;
  return ChromaPlane{plane, plane + 1, 2, std::ptrdiff_t{pairsPerRow} * 2};
}

// Kinds 4 to 6: where Y0, U, Y1 and V stand in each four-byte group.
struct PackedOrder {
  int y0, u, y1, v;
};
inline constexpr PackedOrder kOrderYuy2{0, 1, 2, 3};
inline constexpr PackedOrder kOrderUyvy{1, 0, 3, 2};
inline constexpr PackedOrder kOrderYvyu{0, 3, 2, 1};

}  // namespace RuZiv
