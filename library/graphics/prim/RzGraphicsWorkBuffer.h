#pragma once
// Three growable byte buffers shared by the primitive drawers of the front
// end and the back ends: buffer 0 holds the vertices of thick outlines,
// buffer 1 the span table of rings (RzGraphicsSpanTable.h). They only
// grow, so drawing the same shapes again allocates nothing.

#include <cstddef>

namespace RuZiv {

inline constexpr int kWorkBufferCount = 3;
inline constexpr int kWorkBufferVertices = 0;
inline constexpr int kWorkBufferSpans = 1;

struct WorkBuffer {
  void* data;
  std::size_t capacity;
};

extern WorkBuffer g_WorkBuffers[kWorkBufferCount];

// Grows buffer `index` to at least `size` bytes. -1 for an index outside
// 0-2 or when the memory cannot be had (the buffer then stays as it was).
int Graphics_WorkBuffer_Reserve(int index, int size);
// Frees all three; run by the end of graphics.
void Graphics_WorkBuffer_ReleaseAll();

}  // namespace RuZiv
