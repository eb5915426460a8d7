#pragma once
// A buffer object: vertices, indices or a uniform block.

#include <epoxy/gl.h>

#include <cstddef>

namespace opengl {

class Buffer {
 public:
  // Needs a current context; `data` may be null (zeroed).
  Buffer(std::size_t size, const void* data, bool dynamic);
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  GLuint name() const { return name_; }
  std::size_t size() const { return size_; }
  void Write(std::size_t offset, const void* data, std::size_t size);
  // Maps the whole buffer for writing. `discard`: the old contents go (the
  // driver gives fresh memory while draws still read the old); otherwise the
  // caller promises not to touch what pending draws read.
  void* MapForWriting(bool discard);
  void Unmap();
  // Copies `size` bytes in at `offset` without waiting for pending draws,
  // which must not read that range; `discard`: the old contents go first,
  // as in MapForWriting.
  void WriteUnsynchronized(std::size_t offset, const void* data, std::size_t size, bool discard);
  // Copies the contents out.
  void Read(void* data) const;

 private:
  GLuint name_ = 0;
  std::size_t size_;
};

}  // namespace opengl
