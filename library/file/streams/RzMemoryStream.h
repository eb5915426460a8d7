#pragma once
// A read-only stream over a memory image the caller keeps alive.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

struct MemoryStream {
  const void* data;
  std::int32_t size;
  std::int32_t position;
  std::int32_t endFlag;
};

// Null when the record cannot be allocated.
MemoryStream* MemoryStream_Open(const void* data, std::int32_t size);
// Frees the record, never the data. 0.
int MemoryStream_Close(void* stream);
std::int64_t MemoryStream_Tell(void* stream);
// Clamped to 0..size; an unknown origin goes to 0. Always 0.
int MemoryStream_Seek(void* stream, std::int64_t offset, int origin);
// Whole elements; when less than one element is left, copies the rest and
// counts it as 1.
std::size_t MemoryStream_Read(void* buffer, std::size_t elementSize, std::size_t count, void* stream);
// 1 at the end.
int MemoryStream_Eof(void* stream);
// Always 1.
int MemoryStream_IdleCheck(void* stream);

}  // namespace RuZiv
