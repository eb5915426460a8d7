/*
 * Creates, fills, maps and reads back one GL buffer object. Each method binds the buffer itself,
 * so callers need no binding beforehand, only the current context. A mapping from MapForWriting
 * has to be ended with Unmap before a draw uses the buffer.
 */
#include "platform/opengl/buffer.h"

#include <cstring>
#include <vector>

namespace opengl {

// The copy-write target is bound for every change, so the vertex array's
// element buffer and the uniform bindings stay as the draw left them.
Buffer::Buffer(std::size_t size, const void* data, bool dynamic) : size_(size) {
  // glBufferData with a null pointer would leave the contents undefined, so zeros are passed; the
  // vector has to live until that call.
  std::vector<unsigned char> zero;
  if (data == nullptr) {
    zero.resize(size);
    data = zero.data();
  }
  glGenBuffers(1, &name_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), data,
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

Buffer::~Buffer() { glDeleteBuffers(1, &name_); }

void Buffer::Write(std::size_t offset, const void* data, std::size_t size) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

void* Buffer::MapForWriting(bool discard) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  // Without `discard` the driver does not wait for pending draws, so keeping off their ranges is
  // up to the caller.
  const GLbitfield access =
      GL_MAP_WRITE_BIT | (discard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
  return glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(size_), access);
}

void Buffer::WriteUnsynchronized(std::size_t offset, const void* data, std::size_t size, bool discard) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                            (discard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT);
  void* mapped = glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset),
                                  static_cast<GLsizeiptr>(size), access);
  // The map gives null on an error, such as a size of zero or a range past the end, and nothing is
  // copied.
  if (mapped == nullptr) return;
  std::memcpy(mapped, data, size);
  glUnmapBuffer(GL_COPY_WRITE_BUFFER);
}

void Buffer::Unmap() {
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glUnmapBuffer(GL_COPY_WRITE_BUFFER);
}

// `data` must have room for size() bytes.
void Buffer::Read(void* data) const {
  glBindBuffer(GL_COPY_READ_BUFFER, name_);
  glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size_), data);
}

}  // namespace opengl
