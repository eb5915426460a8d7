/*
 * Serves tell, seek, read and end queries on a memory image through one small record of data
 * pointer, size, position and end flag. Reads copy from the position and move it on, and a seek
 * clamps it, so it stays within 0..size. The image is borrowed and has to outlive the stream.
 */
#include "library/file/streams/RzMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

MemoryStream* MemoryStream_Open(const void* data, std::int32_t size) {
  auto* stream = static_cast<MemoryStream*>(Memory_AllocZeroed(sizeof(MemoryStream), __FILE__, __LINE__));
  if (stream == nullptr) return nullptr;
  stream->data = data;
  // A negative size counts as 0, so the first read already finds the end.
  stream->size = std::max<std::int32_t>(size, 0);
  return stream;
}

int MemoryStream_Close(void* stream) {
  Memory_Free(stream);
  return 0;
}

std::int64_t MemoryStream_Tell(void* stream) { return static_cast<MemoryStream*>(stream)->position; }

int MemoryStream_Seek(void* stream, std::int64_t offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  std::int64_t target = 0;
  if (origin == 0) target = offset;
  if (origin == 1) target = memory->position + offset;
  if (origin == 2) target = memory->size + offset;
  memory->position = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, memory->size));
  memory->endFlag = 0;
  return 0;
}

std::size_t MemoryStream_Read(void* buffer, std::size_t elementSize, std::size_t count, void* stream) {
  auto* memory = static_cast<MemoryStream*>(stream);
  const auto left = static_cast<std::size_t>(memory->size - memory->position);
  // Only a read that starts at the end sets the flag; the read that takes the last byte leaves it
  // 0.
  if (left == 0) {
    memory->endFlag = 1;
    return 0;
  }
  std::size_t bytes = 0;
  std::size_t result = count;
  // With 2 bytes left, a request for 3 elements of 4 gives 0 here; the branch below then copies
  // min(2, 12) = 2 bytes and returns 1.
  if (elementSize == 0 || count > left / elementSize) result = elementSize == 0 ? 0 : left / elementSize;
  if (result != 0) {
    bytes = elementSize * result;
  } else {
    // Less than one element left: the rest is handed over as one element.
    bytes = std::min(left, elementSize * count);
    result = bytes == 0 ? 0 : 1;
  }
  if (bytes != 0) std::memcpy(buffer, static_cast<const char*>(memory->data) + memory->position, bytes);
  memory->position += static_cast<std::int32_t>(bytes);
  memory->endFlag = 0;
  return result;
}

int MemoryStream_Eof(void* stream) { return static_cast<MemoryStream*>(stream)->endFlag; }

int MemoryStream_IdleCheck(void* /*stream*/) { return 1; }

}  // namespace RuZiv
