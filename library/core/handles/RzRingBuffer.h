#pragma once
// A growable byte ring. Bytes are held from the read position on, wrapping
// at the capacity; full and empty are told apart by the bytes held. A
// position equal to the capacity means 0. The ring has no lock: its users
// hold their own.

#include <cstdint>

namespace RuZiv {

struct RingBuffer {
  unsigned char* storage;
  std::int32_t readPosition;
  std::int32_t writePosition;
  std::int32_t heldBytes;
  std::int32_t capacity;
};

// All fields 0.
int RingBuffer_Init(RingBuffer* ring);
// Frees the storage; all fields 0.
int RingBuffer_Release(RingBuffer* ring);
// Sets a read or write position that equals the capacity to 0 (named for
// the sockets, its first users).
void Network_WrapRingPositions(RingBuffer* ring);
// Makes room for `size` more bytes. When the ring must grow, its new
// capacity is size + 3/2 of the bytes held + 1000, and the held bytes move
// in order to the start. -1 (logged) when the storage cannot be grown: the
// ring is then released and empty. -1 without a change for a negative size.
int RingBuffer_Reserve(RingBuffer* ring, int size);
// Copies `size` bytes out from the read position and, unless peeking,
// removes them. -1, with nothing copied, when fewer are held.
int RingBuffer_Read(RingBuffer* ring, void* out, int size, int peek);

// Writing: reserve the room, then copy the bytes at the write position,
// wrapping at the capacity. RingBuffer_Write does both; a caller that fills
// the room itself (a socket receive, a sound generator) takes the free
// spans and commits what it wrote.
int RingBuffer_Write(RingBuffer* ring, const void* data, int size);

struct RingBufferSpan {
  unsigned char* data;
  std::int32_t size;
};
// The free room after the write position: `first` up to the end of the
// storage, `second` from its start; both may be empty.
void RingBuffer_GetFreeSpans(RingBuffer* ring, RingBufferSpan* first, RingBufferSpan* second);
// Counts `size` bytes written at the write position (at most the free room).
void RingBuffer_CommitWrite(RingBuffer* ring, int size);

}  // namespace RuZiv
