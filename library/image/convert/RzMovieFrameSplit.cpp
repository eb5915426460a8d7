// Movie frames split into a luma plane and an interleaved U, V plane.

#include <cstddef>
#include <cstring>

#include "library/image/convert/RzMovieFrame.h"
#include "library/image/convert/RzMovieFrame_Internal.h"

namespace RuZiv {

namespace {

// The whole plane goes over in one copy, since both sides have rows of exactly `width` bytes; an
// odd last column or row is copied too. The buffers must not overlap, as memcpy requires.
void CopyLuma(const std::uint8_t* frame, int width, int height, std::uint8_t* luma) {
  std::memcpy(luma, frame, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// `rows` rows of `pairs` U, V pairs, `outPitch` bytes apart in the output.
void CopyChroma(const ChromaPlane& chroma, int pairs, int rows, std::ptrdiff_t outPitch, std::uint8_t* out) {
  for (int y = 0; y < rows; ++y) {
    std::uint8_t* row = out + y * outPitch;
    for (int x = 0; x < pairs; ++x) {
      // The source and output pitches can differ: kind 7 at width 10 has 2 pairs a row, read from
      // rows 4 bytes apart and written to rows 5 bytes apart, leaving the fifth byte as it was.
      const std::ptrdiff_t at = y * chroma.rowPitch + x * chroma.step;
      // U goes first whatever the frame's order, so kind 2, whose V plane comes first, ends up in
      // the same form as kind 3.
      row[2 * x] = chroma.u[at];
      row[2 * x + 1] = chroma.v[at];
    }
  }
}

// Luma and chroma are separated in one pass over the groups. Both outputs have rows of `width`
// bytes, as a group gives two bytes to each; at an odd width the last byte of either row is not
// written.
void SplitPacked(const std::uint8_t* frame, int width, int height, PackedOrder order, std::uint8_t* luma,
                 std::uint8_t* chroma) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* group = frame + std::ptrdiff_t{y} * width * 2;
    std::uint8_t* lumaRow = luma + std::ptrdiff_t{y} * width;
    std::uint8_t* chromaRow = chroma + std::ptrdiff_t{y} * width;
    for (int x = 0; x < width / 2; ++x, group += 4) {
      lumaRow[2 * x] = group[order.y0];
      lumaRow[2 * x + 1] = group[order.y1];
      chromaRow[2 * x] = group[order.u];
      chromaRow[2 * x + 1] = group[order.v];
    }
  }
}

}  // namespace

int MovieFrame_SplitYuvKind2(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma) {
  CopyLuma(frame, width, height, luma);
  CopyChroma(MovieFrame_PlanarChroma(frame, width, height), width / 2, height / 2, width, chroma);
  return 0;
}

int MovieFrame_SplitYuvKind3(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma) {
  CopyLuma(frame, width, height, luma);
  CopyChroma(MovieFrame_PairedChroma(frame, width, height, width / 2), width / 2, height / 2, width, chroma);
  return 0;
}

int MovieFrame_SplitYuvKind4(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma) {
  SplitPacked(frame, width, height, kOrderYuy2, luma, chroma);
  return 0;
}

int MovieFrame_SplitYuvKind5(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma) {
  SplitPacked(frame, width, height, kOrderUyvy, luma, chroma);
  return 0;
}

int MovieFrame_SplitYuvKind6(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma) {
  SplitPacked(frame, width, height, kOrderYvyu, luma, chroma);
  return 0;
}

int MovieFrame_SplitYuvKind7(const std::uint8_t* frame, int width, int height, std::uint8_t* luma,
                             std::uint8_t* chroma) {
  CopyLuma(frame, width, height, luma);
  // Chroma keeps the full height here and only its width is quartered, so the row count is
  // `height`, not half of it.
  CopyChroma(MovieFrame_PairedChroma(frame, width, height, width / 4), width / 4, height, width / 2, chroma);
  return 0;
}

}  // namespace RuZiv
