/*
 * Grows shared buffers on request and frees them together; growth may move a block, so pointers
 * into it must be fetched again after a reserve.
 */
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

WorkBuffer g_WorkBuffers[kWorkBufferCount] = {};

int Graphics_WorkBuffer_Reserve(int index, int size) {
  if (index < 0 || index >= kWorkBufferCount) return -1;
  WorkBuffer& buffer = g_WorkBuffers[index];
  if (size <= 0 || static_cast<std::size_t>(size) <= buffer.capacity) return 0;
  // Held apart so that a failure keeps the old pointer and capacity.
  void* grown = Memory_Realloc(buffer.data, static_cast<std::size_t>(size), __FILE__, __LINE__);
  if (grown == nullptr) return -1;
  buffer.data = grown;
  buffer.capacity = static_cast<std::size_t>(size);
  return 0;
}

void Graphics_WorkBuffer_ReleaseAll() {
  for (WorkBuffer& buffer : g_WorkBuffers) {
    Memory_Free(buffer.data);
    // Zero capacity makes the next reserve allocate afresh.
    buffer = WorkBuffer{};
  }
}

}  // namespace RuZiv
