#include "game/save/replay_block.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kReplayBodyFollows = 1;
// A code byte and at least one value byte.
constexpr std::int32_t kSmallestReplayEntry = 2;
// Codes from here on carry an int32 value.
constexpr std::uint8_t kFirstControlCode = 250;

}  // namespace

void WriteReplayBlock(const ReplayRecord&, DataWriter& save) { save.WriteByte(0); }

bool ReadReplayBlock(ReplayRecord& record, DataBuffer& save) {
  const std::uint8_t flag = save.ReadByte();
  if (save.damaged()) return false;
  if (flag != kReplayBodyFollows) return true;
  // Stored unsigned: a count of 2^31 or more reads negative and is refused
  // with the others that cannot fit.
  const std::int32_t count = save.ReadCount(kSmallestReplayEntry);
  if (save.damaged()) return false;
  record.codes.assign(static_cast<std::size_t>(count), 0);
  record.values.assign(static_cast<std::size_t>(count), 0);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t code = save.ReadByte();
    const std::int32_t value = code >= kFirstControlCode ? save.ReadInt32() : save.ReadByte();
    if (save.damaged()) return false;
    record.codes[static_cast<std::size_t>(i)] = code;
    record.values[static_cast<std::size_t>(i)] = value;
  }
  return true;
}
