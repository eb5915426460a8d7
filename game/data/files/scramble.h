#pragma once
// The scrambling of the game's data files and save files. Behind their
// header, a file is XORed with up to three key streams of the C run time's
// random generator, each seeded with one seed byte of the header, and an
// additive check byte over the plain bytes is kept in the header.
//
// A key stream changes only the three low bits of the bytes it touches, and
// applying the same streams again restores the bytes, so one routine both
// scrambles and restores.

#include <cstdint>
#include <span>
#include <string_view>

// The run time's random generator (platform/win32/crt_rand.h) with a state
// of its own: scrambling a file, and drawing the seeds and filler of a new
// one, leave the program's own rand() sequence where it was.
class ScrambleRandom {
 public:
  explicit ScrambleRandom(std::uint32_t seed) : state_(seed) {}

  // The next draw, 0 to 0x7FFF.
  std::int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::int32_t>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_;
};

// What ScrambleData does with the check byte (its `checkCount`).
inline constexpr std::int32_t kScrambleStoreCheck = -3;  // any value below 0
inline constexpr std::int32_t kScrambleNoCheck = 0;
inline constexpr std::int32_t kScrambleCompareCheck = 3;  // any value above 0

// Scrambles or restores `buffer` from `start` up to but not including `end`,
// in place (each stream a ScrambleRandom seeded with its seed):
// - When seeds are given and all of them are 0, nothing happens at all.
// - checkCount below 0: checks[0] := the sum of the bytes (mod 256), taken
//   before they are scrambled.
// - Stream 1 (seeds[0]) XORs every byte of the range, stream 2 (seeds[1])
//   every second byte, stream 3 (seeds[2]) every fifth byte, each from
//   `start`; seeds beyond the third are not used.
// - checkCount above 0: the sum of the bytes after the streams must equal
//   checks[0]; when it does not, the file `fileName` is set aside as broken,
//   the damage is reported and the program ends with exit code 1.
// A range reaching outside the buffer is cut to the buffer.
void ScrambleData(std::string_view fileName, std::span<std::uint8_t> buffer, std::int32_t start,
                  std::int32_t end, std::span<const std::uint8_t> seeds, std::int32_t checkCount,
                  std::span<std::uint8_t> checks);
