#pragma once
// Memory for the bytes a member decodes to, and for its stored bytes while
// they are decoded: all written before they are read, so left unfilled.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace RuZiv {

struct RzaBlockRelease {
  std::size_t wholePagesSize = 0;  // a block of whole pages: its size; 0: from the heap
  void operator()(std::uint8_t* bytes) const;
};

using RzaDecodedBlock = std::unique_ptr<std::uint8_t[], RzaBlockRelease>;

// A block of size bytes (at least one); null when the memory cannot be had.
// A block of megabytes is whole pages from the system, which offers it huge
// pages (from the heap it would be a fresh mapping of small pages, and the
// page fault for every 4 KiB the decoder writes would cost about as much as
// the decoding), or a block released before and kept for reuse. Its bytes
// are left as they were.
RzaDecodedBlock RzaDecodedBlock_Allocate(std::size_t size);

// Gives every kept block back to the system; for tests and benchmarks that
// start afresh.
void RzaDecodedBlock_ForgetKept();

}  // namespace RuZiv
