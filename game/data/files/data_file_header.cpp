/*
 * Reads, recognises and writes the headers in front of data files. On reading, the key bytes are
 * picked out by a layout's offsets and the plain markers are compared at fixed positions. On
 * writing, SealDataFile scrambles the body first, since that step yields the check bytes, and only
 * then fills in the header.
 */
#include "game/data/files/data_file_header.h"

#include <algorithm>
#include <cstddef>

#include "game/data/files/scramble.h"

namespace {

std::uint8_t ByteAtOrZero(std::span<const std::uint8_t> file, std::int32_t offset) {
  return offset >= 0 && static_cast<std::size_t>(offset) < file.size()
             ? file[static_cast<std::size_t>(offset)]
             : 0;
}

// Seeds and filler use different bits of a draw: 0x1234 gives the seed 0x23 from bits 4 to 11, and
// the filler 0x12 from bits 8 to 15.
std::uint8_t DrawSeed(ScrambleRandom& random) {
  return static_cast<std::uint8_t>((random.Next() & 0xFF0) >> 4);
}
std::uint8_t DrawFiller(ScrambleRandom& random) {
  return static_cast<std::uint8_t>((random.Next() & 0xFF00) >> 8);
}

}  // namespace

DataFileKeys ReadDataFileKeys(std::span<const std::uint8_t> file, const DataFileKeyLayout& layout) {
  DataFileKeys keys;
  for (std::size_t i = 0; i < keys.seeds.size(); ++i) {
    keys.seeds[i] = ByteAtOrZero(file, layout.seedOffsets[i]);
    keys.checks[i] = ByteAtOrZero(file, layout.checkOffsets[i]);
  }
  return keys;
}

bool IsPlainDataFileHeader(std::span<const std::uint8_t> file, char kind) {
  // The size test must come first, as it covers the indexing up to byte 8. Bytes 0, 2, 3, 6 and 9
  // are not compared.
  return file.size() >= static_cast<std::size_t>(kDataFileHeaderSize) && file[1] == 'V' && file[4] == 'R' &&
         file[5] == 'I' && file[7] == 'M' && file[8] == static_cast<std::uint8_t>(kind);
}

bool IsPlainMapFileHeader(std::span<const std::uint8_t> file) {
  constexpr char kMagic[] = "VRIMM";
  // The last magic byte is at index 14, so 15 bytes are enough; the full 20-byte header is not
  // required here.
  if (file.size() < 15) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    if (file[10 + i] != static_cast<std::uint8_t>(kMagic[i])) return false;
  }
  return true;
}

void SealDataFile(std::span<std::uint8_t> file, std::int32_t headerSize, const DataFileKeyLayout& layout,
                  std::uint32_t timeSeed) {
  ScrambleRandom random(timeSeed);
  DataFileKeys keys;
  // Three zero seeds would mark the file as plain, so a first round of zeros is drawn once more.
  for (int round = 0; round < 2 && !keys.AnySeed(); ++round) {
    for (std::uint8_t& seed : keys.seeds) seed = DrawSeed(random);
  }
  ScrambleData({}, file, headerSize, static_cast<std::int32_t>(file.size()), keys.seeds, kScrambleStoreCheck,
               keys.checks);

  // For a file shorter than its header, only the bytes that exist are filled.
  const auto header = static_cast<std::size_t>(
      std::clamp<std::int64_t>(headerSize, 0, static_cast<std::int64_t>(file.size())));
  // The filler continues the draws that gave the seeds.
  for (std::size_t i = 0; i < header; ++i) file[i] = DrawFiller(random);
  // Must follow the filler, which would otherwise overwrite the keys. With kDataFileKeyLayout the
  // seeds go to 0, 3, 9 and the checks to 2, 6, 8, leaving filler at 1, 4, 5 and 7.
  for (std::size_t i = 0; i < keys.seeds.size(); ++i) {
    const auto seedAt = static_cast<std::size_t>(layout.seedOffsets[i]);
    const auto checkAt = static_cast<std::size_t>(layout.checkOffsets[i]);
    if (seedAt < header) file[seedAt] = keys.seeds[i];
    if (checkAt < header) file[checkAt] = keys.checks[i];
  }
}
