/*
 * XORs a byte range in place with up to three seeded key streams and handles the check byte around
 * them. ScrambleData sums the range before the streams when storing and after them when comparing,
 * so both sums cover the plain bytes. Each stream runs through ApplyStream with a generator of its
 * own.
 */
#include "game/data/files/scramble.h"

#include <algorithm>
#include <cstddef>

#include "game/data/files/broken_file.h"

namespace {

// The streams' steps: every byte, every second byte, every fifth byte.
constexpr std::int32_t kStreamSteps[] = {1, 2, 5};

// A draw has 15 bits, so a key byte is 0..7.
std::uint8_t NextKeyByte(ScrambleRandom& random) {
  return static_cast<std::uint8_t>((random.Next() >> 12) & 0xFF);
}

std::uint8_t ByteSum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  return static_cast<std::uint8_t>(sum);
}

// A key byte is drawn per byte touched, not per position: with step 5, offsets 0, 5 and 10 take
// draws one, two and three.
void ApplyStream(std::span<std::uint8_t> range, std::uint8_t seed, std::int32_t step) {
  ScrambleRandom random(seed);
  for (std::size_t i = 0; i < range.size(); i += static_cast<std::size_t>(step))
    range[i] ^= NextKeyByte(random);
}

}  // namespace

void ScrambleData(std::string_view fileName, std::span<std::uint8_t> buffer, std::int32_t start,
                  std::int32_t end, std::span<const std::uint8_t> seeds, std::int32_t checkCount,
                  std::span<std::uint8_t> checks) {
  // The test for an empty list matters, because all_of is true for one and the check byte would
  // then be skipped.
  if (!seeds.empty() && std::all_of(seeds.begin(), seeds.end(), [](std::uint8_t s) { return s == 0; })) {
    return;
  }
  const auto size = static_cast<std::int64_t>(buffer.size());
  // `end` is cut first and `start` against the result, so the length cannot turn negative: 120 to
  // 200 in a 100-byte buffer gives an empty range at 100.
  const std::int64_t last = std::clamp<std::int64_t>(end, 0, size);
  const std::int64_t first = std::clamp<std::int64_t>(start, 0, last);
  std::span<std::uint8_t> range =
      buffer.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));

  if (checkCount < 0 && !checks.empty()) checks[0] = ByteSum(range);

  const std::size_t streams = std::min(seeds.size(), std::size(kStreamSteps));
  for (std::size_t stream = 0; stream < streams; ++stream)
    ApplyStream(range, seeds[stream], kStreamSteps[stream]);

  if (checkCount > 0) {
    const std::uint8_t expected = checks.empty() ? 0 : checks[0];
    if (ByteSum(range) != expected) FailDataFileCheck(fileName);
  }
}
