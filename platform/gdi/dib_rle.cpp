/*
 * Expands run-length data into a buffer of palette indices, in stored row order. DecodeDibRle
 * reads two-byte codes until an end code, the end of the data or the last row, while RleWriter
 * holds the cursor and drops indices that fall past the right edge or the last row.
 */
#include "platform/gdi/dib_rle.h"

namespace gdi {
namespace {

class RleWriter {
 public:
  RleWriter(int width, int height, std::uint8_t* indices, std::size_t pitch)
      : width_(width), height_(height), indices_(indices), pitch_(pitch) {}

  void Put(std::uint8_t index) {
    if (x_ < width_ && y_ < height_)
      indices_[static_cast<std::size_t>(y_) * pitch_ + static_cast<std::size_t>(x_)] = index;
    // x_ stops at the width, so excess indices are dropped instead of spilling into the next row.
    if (x_ < width_) ++x_;
  }
  void NextRow() {
    x_ = 0;
    ++y_;
  }
  void Move(int dx, int dy) {
    x_ = x_ + dx > width_ ? width_ : x_ + dx;
    y_ += dy;
  }
  bool Done() const { return y_ >= height_; }

 private:
  int width_;
  int height_;
  std::uint8_t* indices_;
  std::size_t pitch_;
  int x_ = 0;
  int y_ = 0;
};

// The i-th index of a run or literal: whole bytes for RLE8, nibbles for RLE4.
std::uint8_t IndexAt(const std::uint8_t* bytes, int i, int bitsPerIndex) {
  if (bitsPerIndex == 8) return bytes[i];
  const std::uint8_t byte = bytes[i / 2];
  return (i % 2 == 0) ? static_cast<std::uint8_t>(byte >> 4) : static_cast<std::uint8_t>(byte & 0x0F);
}

}  // namespace

void DecodeDibRle(const std::uint8_t* data, std::size_t size, int bitsPerIndex, int width, int height,
                  std::uint8_t* indices, std::size_t pitch) {
  RleWriter out(width, height, indices, pitch);
  std::size_t at = 0;
  while (at + 2 <= size && !out.Done()) {
    const int count = data[at];
    const std::uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run repeats one byte: RLE4 alternates its two nibbles.
      for (int i = 0; i < count; ++i) out.Put(bitsPerIndex == 8 ? value : IndexAt(&value, i % 2, 4));
      continue;
    }
    if (value == 0) {
      out.NextRow();
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > size) return;
      out.Move(data[at], data[at + 1]);
      at += 2;
    } else {
      const std::size_t bytes = bitsPerIndex == 8 ? value : (value + 1u) / 2;
      // A literal cut short by the end of the data is dropped whole.
      if (at + bytes > size) return;
      for (int i = 0; i < value; ++i) out.Put(IndexAt(data + at, i, bitsPerIndex));
      // Literals are padded to an even length: 5 RLE4 indices take 3 bytes and the cursor moves 4.
      // If the pad byte is absent at the end, the loop condition stops the decoding.
      at += (bytes + 1) & ~std::size_t{1};
    }
  }
}

}  // namespace gdi
