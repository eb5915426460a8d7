#pragma once
// What the decoders share: exact reads from the stream, the stream's size,
// the log line of a damaged file, and a Memory_Alloc block that frees
// itself unless it is handed over.

#include <cstddef>
#include <cstdint>

#include "library/core/memory/RzMemory.h"
#include "library/image/loading/RzImageDecoder.h"

namespace RuZiv {

inline std::int64_t ImageStream_Tell(ImageReadStream* s) { return s->funcs.tell(s->stream); }
inline void ImageStream_Seek(ImageReadStream* s, std::int64_t offset, int origin) {
  s->funcs.seek(s->stream, offset, origin);
}
// True when all `size` bytes were read.
inline bool ImageStream_Read(ImageReadStream* s, void* buffer, std::size_t size) {
  if (size == 0) return true;
  return s->funcs.read(buffer, 1, size, s->stream) == size;
}
// Bytes from the current position to the end; the position stays.
std::int64_t ImageStream_Remaining(ImageReadStream* s);
// The whole size; the position stays.
std::int64_t ImageStream_Size(ImageReadStream* s);

// Logs that a file of the named format is damaged and returns -1.
int ImageDecoder_Damaged(const char* formatName);

// A block from Memory_Alloc, freed at the end of its scope unless
// Release() handed it on.
class ImageBuffer {
 public:
  ImageBuffer() = default;
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;
  ~ImageBuffer() { Memory_Free(block_); }

  // False (nothing held) for a size above kMaxImageBytes or when the heap
  // has no room. `zeroed` clears the bytes.
  bool Allocate(std::int64_t size, bool zeroed, const char* file, int line);
  std::uint8_t* get() const { return block_; }
  std::uint8_t* Release() {
    std::uint8_t* block = block_;
    block_ = nullptr;
    return block;
  }
  void Reset() {
    Memory_Free(block_);
    block_ = nullptr;
  }

 private:
  std::uint8_t* block_ = nullptr;
};

}  // namespace RuZiv
