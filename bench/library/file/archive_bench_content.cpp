#include "archive_bench_content.h"

#include <cmath>
#include <cstdint>

namespace bench_archive {

namespace {

std::uint32_t NextRandom(std::uint32_t* state) {
  *state = *state * 1103515245u + 12345u;
  return *state >> 16;
}

}  // namespace

Bytes TextData(std::size_t size) {
  Bytes data(size);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint32_t r = NextRandom(&state);
    data[i] = (i > 64 && r % 4 != 0) ? data[i - 1 - r % 64] : static_cast<std::uint8_t>('a' + r % 26);
  }
  return data;
}

Bytes TileSheetData() {
  constexpr int kSide = 1024;
  constexpr int kTile = 32;
  Bytes data(static_cast<std::size_t>(kSide) * kSide * 4);
  std::uint32_t state = 7;
  for (int tileY = 0; tileY < kSide / kTile; ++tileY) {
    for (int tileX = 0; tileX < kSide / kTile; ++tileX) {
      const std::uint32_t pattern = NextRandom(&state) % 3;
      const std::uint32_t colour = NextRandom(&state) % 8;
      for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
          std::uint32_t shade = 0;
          if (pattern == 1) shade = static_cast<std::uint32_t>(x + y) * 2;
          if (pattern == 2) shade = NextRandom(&state) % 4 * 8;
          const std::size_t at = (static_cast<std::size_t>(tileY * kTile + y) * kSide + tileX * kTile + x) * 4;
          data[at + 0] = static_cast<std::uint8_t>(colour * 30 + shade);
          data[at + 1] = static_cast<std::uint8_t>(colour * 17 + shade);
          data[at + 2] = static_cast<std::uint8_t>(200 - colour * 20 + shade / 2);
          data[at + 3] = pattern == 0 && colour == 0 ? 0 : 255;
        }
      }
    }
  }
  return data;
}

Bytes SoundData(std::size_t size) {
  constexpr double kRate = 44100.0;
  constexpr double kTwoPi = 6.283185307179586;
  constexpr std::size_t kNoteFrames = 11025;  // a quarter of a second
  Bytes data(size / 4 * 4);
  std::uint32_t state = 3;
  double pitch = 220.0;
  for (std::size_t frame = 0; frame < data.size() / 4; ++frame) {
    const std::size_t inNote = frame % kNoteFrames;
    if (inNote == 0) pitch = 110.0 * (1 + NextRandom(&state) % 6);
    const double t = static_cast<double>(frame) / kRate;
    const double fade = std::exp(-3.0 * static_cast<double>(inNote) / kNoteFrames);
    const double tone = std::sin(kTwoPi * pitch * t) + 0.5 * std::sin(kTwoPi * pitch * 2 * t) +
                        0.25 * std::sin(kTwoPi * pitch * 3 * t);
    const double noise = static_cast<double>(NextRandom(&state) % 256) - 128.0;
    for (int channel = 0; channel < 2; ++channel) {
      const double pan = channel == 0 ? 0.8 : 0.6;
      const auto sample = static_cast<std::int16_t>(tone * fade * pan * 12000.0 + noise);
      const auto bits = static_cast<std::uint16_t>(sample);
      data[frame * 4 + channel * 2] = static_cast<std::uint8_t>(bits);
      data[frame * 4 + channel * 2 + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
  }
  return data;
}

}  // namespace bench_archive
