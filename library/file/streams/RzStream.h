#pragma once
// The six-operation stream interface through which loaders read, and its
// two instances: streams of the file-access table and memory images.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

struct StreamFuncs {
  std::int64_t (*tell)(void* stream);
  // origin 0 start, 1 current, 2 end; 0 or -1.
  int (*seek)(void* stream, std::int64_t offset, int origin);
  // Elements read.
  std::size_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, void* stream);
  // Non-zero at the end.
  int (*eof)(void* stream);
  // 1 when no background read of the stream is pending.
  int (*idleCheck)(void* stream);
  int (*close)(void* stream);
};

extern StreamFuncs g_FileStreamFuncs;
extern StreamFuncs g_MemoryStreamFuncs;

// Re-fills both instances with their operations (done at file-system start).
void Stream_FillFuncs();
StreamFuncs* Stream_GetFileFuncs();
StreamFuncs* Stream_GetMemoryFuncs();

}  // namespace RuZiv
