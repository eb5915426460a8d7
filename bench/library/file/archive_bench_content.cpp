/*
 * Builds benchmark inputs from fixed seeds, so separate runs work on the same content. The
 * mixed-data builder calls four append helpers in turn for each stretch; each adds exactly the
 * size it is given and passes on one shared random state, so changing how many draws one helper
 * makes changes the random values of everything after it. The text, tile and sound builders
 * instead size their buffer first and fill it by index, each from a state of its own.
 */
#include "archive_bench_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bench_archive {

namespace {

// Linear congruential step that relies on unsigned wraparound at 32 bits. The upper half is
// returned because the low bits of such a generator repeat after short periods, so results lie in
// 0 to 65535. State 1 gives 1103527590 >> 16 = 16838.
std::uint32_t NextRandom(std::uint32_t* state) {
  *state = *state * 1103515245u + 12345u;
  return *state >> 16;
}

// Script text: words of a small vocabulary, common ones far more often (as
// in dialogue and event scripts), in lines of a few words.
void AppendScriptText(Bytes* data, std::size_t size, std::uint32_t* state) {
  static const char* const kWords[] = {
      "the",   "you",     "to",     "a",     "of",    "and",   "is",     "it",    "that",  "in",     "hero",
      "sword", "village", "castle", "king",  "magic", "Potion", "gold",  "quest", "north", "monster", "door",
      "key",   "chest",   "battle", "please", "thank", "return", "forest", "dragon", "shop", "inn"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  const std::size_t end = data->size() + size;
  std::size_t inLine = 0;
  // The two calls may run in either order without changing the result, as the minimum is
  // symmetric. With 32 words, index 0 has a chance of 63 in 1024 and index 31 of 1 in 1024.
  while (data->size() < end) {
    // Two draws, the smaller kept: the first words come up most.
    const std::size_t word = std::min(NextRandom(state) % kWordCount, NextRandom(state) % kWordCount);
    for (const char* c = kWords[word]; *c != '\0' && data->size() < end; ++c) data->push_back(static_cast<std::uint8_t>(*c));
    // The limit is drawn anew after each word: a line can end at its sixth word, with a chance of
    // 1 in 8, and must end by its thirteenth.
    const bool lineEnds = ++inLine >= 6 + NextRandom(state) % 8;
    if (lineEnds) inLine = 0;
    if (data->size() < end) data->push_back(lineEnds ? '\n' : ' ');
  }
}

// Records of 32 bytes: an increasing id, a few small fields, a name from a
// short list and zero padding, as a game's item or actor tables.
void AppendRecords(Bytes* data, std::size_t size, std::uint32_t* state) {
  static const char* const kNames[] = {"Slime", "Bat", "Goblin", "Knight", "Herb", "Elixir", "Bronze", "Iron"};
  const std::size_t end = data->size() + size;
  for (std::uint32_t id = 0; data->size() < end; ++id) {
    std::uint8_t record[32] = {};
    record[0] = static_cast<std::uint8_t>(id);
    record[1] = static_cast<std::uint8_t>(id >> 8);
    // Fields fill bytes 2 to 7 with multiples of 5 from 0 to 75. The name starts at byte 8 without
    // a length check, so a new entry in the list must fit in the remaining 24 bytes.
    for (int field = 0; field < 6; ++field) record[2 + field] = static_cast<std::uint8_t>(NextRandom(state) % 16 * 5);
    const char* name = kNames[NextRandom(state) % 8];
    for (int i = 0; name[i] != '\0'; ++i) record[8 + i] = static_cast<std::uint8_t>(name[i]);
    for (const std::uint8_t byte : record) {
      if (data->size() == end) break;
      data->push_back(byte);
    }
  }
}

// Rows of 32-bit pixels whose channels rise and fall smoothly, with an
// occasional step of noise, as in backgrounds and faces.
void AppendGradients(Bytes* data, std::size_t size, std::uint32_t* state) {
  constexpr std::size_t kRowPixels = 320;
  const std::size_t end = data->size() + size;
  for (std::size_t row = 0; data->size() < end; ++row) {
    for (std::size_t x = 0; x < kRowPixels && data->size() < end; ++x) {
      const std::uint32_t noise = NextRandom(state) % 16 == 0 ? NextRandom(state) % 3 : 0;
      // The casts keep the low eight bits, so a channel wraps rather than saturates: row 200 at x
      // = 300 gives 200 + 75 = 275, stored as 19.
      const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(x / 2 + noise), static_cast<std::uint8_t>(row + x / 4),
                                     static_cast<std::uint8_t>(255 - row / 2), 255};
      for (const std::uint8_t channel : pixel) {
        if (data->size() == end) break;
        data->push_back(channel);
      }
    }
  }
}

void AppendIncompressible(Bytes* data, std::size_t size, std::uint32_t* state) {
  // A wider generator than NextRandom: its low bits do not repeat soon.
  std::uint64_t x = *state | std::uint64_t{1} << 40;
  for (std::size_t i = 0; i < size; ++i) {
    // Xorshift steps map zero to zero forever; the bit set at position 40 in the seed rules that
    // out whatever state comes in.
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    data->push_back(static_cast<std::uint8_t>(x >> 24));
  }
  *state = static_cast<std::uint32_t>(x);
}

}  // namespace

Bytes GameData(std::size_t size) {
  constexpr std::size_t kStretch = 1 << 20;
  Bytes data;
  data.reserve(size);
  std::uint32_t state = 5;
  while (data.size() < size) {
    const std::size_t stretch = std::min(kStretch, size - data.size());
    const std::size_t text = stretch * 35 / 100;
    const std::size_t records = stretch * 25 / 100;
    const std::size_t gradients = stretch * 30 / 100;
    AppendScriptText(&data, text, &state);
    AppendRecords(&data, records, &state);
    AppendGradients(&data, gradients, &state);
    // The last part takes what the rounded-down shares leave, so a stretch is filled exactly and
    // the loop advances even for tiny sizes: a stretch of 10 splits into 3, 2, 3 and 2 bytes, a
    // stretch of 1 into 0, 0, 0 and 1.
    AppendIncompressible(&data, stretch - text - records - gradients, &state);
  }
  return data;
}

Bytes TextData(std::size_t size) {
  Bytes data(size);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint32_t r = NextRandom(&state);
    // Starting copies after index 64 keeps the source, 1 to 64 bytes back, inside the data. The
    // same draw decides whether to copy and how far, so distances 1, 5, 9 and so on never occur.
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
      // Pattern and colour are drawn once per tile, so flat and gradient tiles of equal colour are
      // identical; noisy tiles draw again for every pixel and also shift the sequence for later
      // tiles.
      const std::uint32_t pattern = NextRandom(&state) % 3;
      const std::uint32_t colour = NextRandom(&state) % 8;
      for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
          std::uint32_t shade = 0;
          if (pattern == 1) shade = static_cast<std::uint32_t>(x + y) * 2;
          if (pattern == 2) shade = NextRandom(&state) % 4 * 8;
          // Pixel index in the whole sheet times four bytes: tile (1, 0), x = 3, y = 2 gives (2 *
          // 1024 + 32 + 3) * 4 = 8332.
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
  // Rounded down to whole stereo frames of four bytes: a size of 10 yields 8.
  Bytes data(size / 4 * 4);
  std::uint32_t state = 3;
  double pitch = 220.0;
  for (std::size_t frame = 0; frame < data.size() / 4; ++frame) {
    const std::size_t inNote = frame % kNoteFrames;
    if (inNote == 0) pitch = 110.0 * (1 + NextRandom(&state) % 6);
    const double t = static_cast<double>(frame) / kRate;
    // Falls from 1 to about 0.05 across a note, then jumps back as the next begins.
    const double fade = std::exp(-3.0 * static_cast<double>(inNote) / kNoteFrames);
    const double tone = std::sin(kTwoPi * pitch * t) + 0.5 * std::sin(kTwoPi * pitch * 2 * t) +
                        0.25 * std::sin(kTwoPi * pitch * 3 * t);
    const double noise = static_cast<double>(NextRandom(&state) % 256) - 128.0;
    for (int channel = 0; channel < 2; ++channel) {
      const double pan = channel == 0 ? 0.8 : 0.6;
      // The three sines sum to at most 1.75, so the magnitude stays below 1.75 * 0.8 * 12000 + 128
      // = 16928, within 16 bits. Raising a gain needs this bound checked again, since an
      // out-of-range conversion is undefined.
      const auto sample = static_cast<std::int16_t>(tone * fade * pan * 12000.0 + noise);
      const auto bits = static_cast<std::uint16_t>(sample);
      data[frame * 4 + channel * 2] = static_cast<std::uint8_t>(bits);
      data[frame * 4 + channel * 2 + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
  }
  return data;
}

}  // namespace bench_archive
