/*
 * Keeps bytes in a circular buffer that grows on demand. A write reserves room, takes the free
 * spans, fills them and commits the count; a read copies out of the held region and then advances
 * the read position. The held count, not the two positions, decides how much can be read or
 * written.
 */
#include "library/core/handles/RzRingBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"

namespace RuZiv {
namespace {

// Copies `size` held bytes from the read position, in two parts when they
// wrap past the end of the storage.
void CopyOut(const RingBuffer& ring, unsigned char* out, int size) {
  // With capacity 1000, read position 900 and size 300, the first part is 100 bytes from the end
  // and the second 200 from the start.
  const int first = std::min(size, ring.capacity - ring.readPosition);
  std::memcpy(out, ring.storage + ring.readPosition, static_cast<std::size_t>(first));
  std::memcpy(out + first, ring.storage, static_cast<std::size_t>(size - first));
}

}  // namespace

int RingBuffer_Init(RingBuffer* ring) {
  *ring = {};
  return 0;
}

int RingBuffer_Release(RingBuffer* ring) {
  Memory_Free(ring->storage);
  *ring = {};
  return 0;
}

void Network_WrapRingPositions(RingBuffer* ring) {
  if (ring->readPosition == ring->capacity) ring->readPosition = 0;
  if (ring->writePosition == ring->capacity) ring->writePosition = 0;
}

int RingBuffer_Reserve(RingBuffer* ring, int size) {
  if (size < 0) return -1;
  Network_WrapRingPositions(ring);
  // Summed in 64 bits, since size plus held bytes can exceed an int.
  const long long needed = static_cast<long long>(size) + ring->heldBytes;
  if (ring->capacity >= needed) return 0;

  // Adding 100 bytes to a full ring of 1000 gives 100 + 1500 + 1000 = 2600.
  const long long grown = static_cast<long long>(size) + (3LL * ring->heldBytes) / 2 + 1000;
  const int newCapacity =
      static_cast<int>(std::min<long long>(grown, std::numeric_limits<std::int32_t>::max()));
  auto* storage =
      grown <= std::numeric_limits<std::int32_t>::max()
          ? static_cast<unsigned char*>(Memory_Alloc(static_cast<std::size_t>(grown), __FILE__, __LINE__))
          : nullptr;
  if (storage == nullptr) {
    RingBuffer_Release(ring);
    Log_Printf(u"リングバッファの再確保に失敗しました(確保しようとしたサイズ %d byte)", newCapacity);
    return -1;
  }
  // Must run before the fields below change, because CopyOut unwraps the bytes using the old
  // storage, capacity and read position.
  if (ring->heldBytes > 0) CopyOut(*ring, storage, ring->heldBytes);
  Memory_Free(ring->storage);
  ring->storage = storage;
  ring->readPosition = 0;
  ring->writePosition = ring->heldBytes;
  ring->capacity = newCapacity;
  return 0;
}

int RingBuffer_Read(RingBuffer* ring, void* out, int size, int peek) {
  if (size < 0 || ring->heldBytes < size) return -1;
  Network_WrapRingPositions(ring);
  // A ring without storage has capacity 0; returning here keeps the modulo below from dividing by
  // zero.
  if (size == 0) return 0;
  CopyOut(*ring, static_cast<unsigned char*>(out), size);
  if (peek == 0) {
    ring->readPosition = (ring->readPosition + size) % ring->capacity;
    ring->heldBytes -= size;
  }
  return 0;
}

int RingBuffer_Write(RingBuffer* ring, const void* data, int size) {
  // Reserving comes before taking the spans, because growth replaces the storage they point into.
  if (RingBuffer_Reserve(ring, size) != 0) return -1;
  RingBufferSpan first;
  RingBufferSpan second;
  RingBuffer_GetFreeSpans(ring, &first, &second);
  const auto* bytes = static_cast<const unsigned char*>(data);
  const int head = std::min(size, first.size);
  if (head > 0) std::memcpy(first.data, bytes, static_cast<std::size_t>(head));
  if (size > head) std::memcpy(second.data, bytes + head, static_cast<std::size_t>(size - head));
  RingBuffer_CommitWrite(ring, size);
  return 0;
}

void RingBuffer_GetFreeSpans(RingBuffer* ring, RingBufferSpan* first, RingBufferSpan* second) {
  Network_WrapRingPositions(ring);
  const int freeBytes = ring->capacity - ring->heldBytes;
  // Capacity 1000, 300 held and write position 800 give 700 free: 200 up to the end, 500 from the
  // start. When the held bytes wrap, the minimum stops the first span at the read position.
  const int untilEnd = std::min(freeBytes, ring->capacity - ring->writePosition);
  *first = {ring->storage != nullptr ? ring->storage + ring->writePosition : nullptr, untilEnd};
  *second = {ring->storage, freeBytes - untilEnd};
}

void RingBuffer_CommitWrite(RingBuffer* ring, int size) {
  // A ring of capacity 0 also clamps to 0 and returns before the modulo.
  size = std::clamp(size, 0, ring->capacity - ring->heldBytes);
  if (size == 0) return;
  ring->writePosition = (ring->writePosition + size) % ring->capacity;
  ring->heldBytes += size;
}

}  // namespace RuZiv
