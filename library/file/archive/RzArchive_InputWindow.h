#pragma once
// The stored bytes of a block as a decoder takes them: the whole block when
// it lies in memory, or a window that slides along a block read piece by
// piece (a streamed archive's member), so that a member of megabytes is
// decoded without its stored bytes ever being held whole, and each piece is
// decoded while it is still in cache.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RuZiv {

// A sliding window's least size: well inside the second-level cache, so
// each piece read is decoded from there, and large beside the few
// kilobytes a slide moves.
inline constexpr std::size_t kRzaLeastWindowBytes = 256 * 1024;

// Bytes the first window holds at least (short of the block's end): more
// than the longest block header, a Huffman block's 658 bytes.
inline constexpr std::size_t kRzaWindowFirstBytes = 1024;

class RzaInputWindow {
 public:
  // The whole block [block, block + size): the window is the last from the
  // start and never slides.
  RzaInputWindow(const std::uint8_t* block, std::size_t size);
  virtual ~RzaInputWindow() = default;
  RzaInputWindow(const RzaInputWindow&) = delete;
  RzaInputWindow& operator=(const RzaInputWindow&) = delete;

  const std::uint8_t* Begin() const { return begin_; }
  const std::uint8_t* End() const { return end_; }
  // Bytes of the whole block.
  std::uint64_t BlockSize() const { return blockSize_; }
  // Whether the window reaches the end of the block.
  bool Last() const { return last_; }

  // Before the last window only: moves the bytes from `from` (inside the
  // window) to its end to the front, Begin(), and takes in as many of the
  // block's next bytes after them as fit, the window grown first to hold
  // twice atLeast bytes. False when the bytes could not be read: the
  // window is then the last as it stands, so a decoder finds its block cut
  // short there.
  bool Slide(const std::uint8_t* from, std::size_t atLeast);

  // Takes in the first piece of a block read piece by piece, at least
  // kRzaWindowFirstBytes of it; false when it could not be read.
  bool Fill() { return last_ || Slide(end_, kRzaWindowFirstBytes); }

 protected:
  // A block of blockSize bytes read piece by piece through ReadNext, into
  // a window of at least leastBytes.
  explicit RzaInputWindow(std::uint64_t blockSize, std::size_t leastBytes = kRzaLeastWindowBytes);

 private:
  // Reads the block's next length bytes into to; false when they cannot
  // be had.
  virtual bool ReadNext(std::uint8_t* to, std::size_t length);

  std::size_t leastBytes_ = 0;
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t blockSize_;
  std::uint64_t unread_ = 0;  // bytes of the block not yet taken in
  bool last_ = true;
};

}  // namespace RuZiv
