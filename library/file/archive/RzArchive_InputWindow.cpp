/*
 * Presents a block's stored bytes as one contiguous range: a block in memory is a single final
 * window, while a streamed one is refilled through ReadNext, each Slide carrying the undecoded
 * tail to the front of the buffer.
 */
#include "library/file/archive/RzArchive_InputWindow.h"

#include <algorithm>
#include <cstring>

namespace RuZiv {

RzaInputWindow::RzaInputWindow(const std::uint8_t* block, std::size_t size)
    : begin_(block), end_(block + size), blockSize_(size) {}

RzaInputWindow::RzaInputWindow(std::uint64_t blockSize, std::size_t leastBytes)
    : leastBytes_(leastBytes), blockSize_(blockSize), unread_(blockSize), last_(blockSize == 0) {}

bool RzaInputWindow::Slide(const std::uint8_t* from, std::size_t atLeast) {
  if (last_) return false;
  const auto kept = static_cast<std::size_t>(end_ - from);
  const std::size_t wanted = std::max(leastBytes_, 2 * atLeast);
  if (buffer_.size() < wanted) {
    // The tail still lies in the old buffer, so it is copied out before the swap.
    std::vector<std::uint8_t> larger(wanted);
    if (kept != 0) std::memcpy(larger.data(), from, kept);
    buffer_.swap(larger);
  } else if (kept != 0) {
    std::memmove(buffer_.data(), from, kept);
  }
  const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - kept, unread_));
  begin_ = buffer_.data();
  end_ = begin_ + kept;
  const bool read = ReadNext(buffer_.data() + kept, taken);
  if (read) {
    end_ += taken;
    unread_ -= taken;
  }
  // A failed read also ends the block, leaving just the tail in the window.
  last_ = unread_ == 0 || !read;
  return read;
}

bool RzaInputWindow::ReadNext(std::uint8_t* /*to*/, std::size_t length) { return length == 0; }

}  // namespace RuZiv
