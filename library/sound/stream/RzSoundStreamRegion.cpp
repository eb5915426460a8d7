// Writing into a locked range of a stream's ring: silence, or bytes from a
// converter, into part 1 and then part 2.

#include <algorithm>

#include "library/core/numeric/RzBytes.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

namespace {

// Where the next byte goes and how much room is left there.
std::uint8_t* NextRoom(StreamRegion* region, std::uint32_t* room) {
  // Part 1 has to run out before part 2 is touched, so the bytes stay in playing order across the
  // end of the ring.
  if (region->left1 > 0) {
    *room = region->left1;
    return region->part1 + region->used1;
  }
  *room = region->left2;
  // Null means both parts are full, and the two writers below end their loops on it.
  return region->left2 > 0 ? region->part2 + region->used2 : nullptr;
}

// Picks the part by the same test as NextRoom, so the two must be called in pairs. The count may
// not exceed the room just given, or the unsigned left1 or left2 wraps round to a huge value.
void Consume(StreamRegion* region, std::uint32_t bytes) {
  if (region->left1 > 0) {
    region->used1 += bytes;
    region->left1 -= bytes;
  } else {
    region->used2 += bytes;
    region->left2 -= bytes;
  }
}

}  // namespace

std::uint32_t StreamRegion_FillSilence(const SoundHandleData* sound, StreamRegion* region,
                                       std::uint32_t bytes) {
  const int value = sound->format.wBitsPerSample == 8 ? 127 : 0;
  std::uint32_t written = 0;
  while (written < bytes) {
    std::uint32_t room = 0;
    std::uint8_t* at = NextRoom(region, &room);
    if (at == nullptr) break;
    // With left1 = 100, left2 = 50 and bytes = 120, the first pass takes 100 from part 1 and the
    // second 20 from part 2.
    const std::uint32_t count = std::min(room, bytes - written);
    Bytes_Fill(at, value, count);
    Consume(region, count);
    written += count;
  }
  return written;
}

std::uint32_t StreamRegion_ReadFromConverter(StreamRegion* region, SoundConvertState* converter,
                                             std::uint32_t bytes) {
  std::uint32_t read = 0;
  while (read < bytes) {
    std::uint32_t room = 0;
    std::uint8_t* at = NextRoom(region, &room);
    if (at == nullptr) break;
    const auto got =
        static_cast<std::uint32_t>(SoundConvert_Read(converter, at, std::min(room, bytes - read)));
    // The converter has no more to give. The caller sees this as a return value below the bytes it
    // asked for.
    if (got == 0) break;
    Consume(region, got);
    read += got;
  }
  return read;
}

std::int32_t StreamRegion_WriteOffset(const StreamRegion* region, std::int32_t ringSize) {
  // A full part 1 with no part 2 also belongs here, and the modulo wraps it: start 900 and used1
  // 100 in a ring of 1000 give offset 0.
  if (region->left1 > 0 || region->size2 == 0) {
    const std::int64_t offset = static_cast<std::int64_t>(region->start) + region->used1;
    return ringSize > 0 ? static_cast<std::int32_t>(offset % ringSize) : static_cast<std::int32_t>(offset);
  }
  return static_cast<std::int32_t>(region->used2);
}

}  // namespace RuZiv
