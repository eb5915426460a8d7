#pragma once
// The header that every data file and save file begins with. It tells
// whether the rest of the file is stored plain or scrambled, and for a
// scrambled file holds three seed bytes and the check byte (see scramble.h).
//
// Game.dat, CommonEvent.dat, TileSetData.dat and the database .dat files
// have a 10-byte header; a plain one reads 0 'V' ? 0 'R' 'I' ? 'M' kind 0,
// where the kind letter is 'C' in CommonEvent.dat and 'M' in the others.
// Map files and save files have a 20-byte header; a plain map file has
// "VRIMM" at bytes 10-14, and save files are always scrambled.

#include <array>
#include <cstdint>
#include <span>

inline constexpr std::int32_t kDataFileHeaderSize = 10;
inline constexpr std::int32_t kMapFileHeaderSize = 20;

inline constexpr char kCommonEventFileKind = 'C';
inline constexpr char kDataFileKind = 'M';

// Where a header keeps its seed bytes (streams 1, 2, 3) and its three check
// bytes, of which only the first is used.
struct DataFileKeyLayout {
  std::array<std::int32_t, 3> seedOffsets;
  std::array<std::int32_t, 3> checkOffsets;
};

// Every file but Game.dat.
inline constexpr DataFileKeyLayout kDataFileKeyLayout{{0, 3, 9}, {2, 6, 8}};
// Game.dat, whose check byte is never compared.
inline constexpr DataFileKeyLayout kGameDatKeyLayout{{0, 8, 6}, {2, 3, 4}};

struct DataFileKeys {
  std::array<std::uint8_t, 3> seeds{};
  std::array<std::uint8_t, 3> checks{};

  // Three zero seeds mean the data is stored plain.
  bool AnySeed() const { return seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0; }
};

// The key bytes of a header; bytes beyond the end of a short file count as 0.
DataFileKeys ReadDataFileKeys(std::span<const std::uint8_t> file, const DataFileKeyLayout& layout);

// Whether a 10-byte header marks its file as plain for a reader that expects
// the kind letter `kind`.
bool IsPlainDataFileHeader(std::span<const std::uint8_t> file, char kind);

// Whether a map file is plain: "VRIMM" at bytes 10-14.
bool IsPlainMapFileHeader(std::span<const std::uint8_t> file);

// Scrambles a finished file for writing: the data from `headerSize` to the
// end is scrambled with three seeds drawn from a ScrambleRandom seeded with
// `timeSeed` (as a rule the current time), the check byte is taken over the
// plain data, and the header bytes are filled with further draws of the same
// generator before the seeds and the check byte are put in their places.
void SealDataFile(std::span<std::uint8_t> file, std::int32_t headerSize, const DataFileKeyLayout& layout,
                  std::uint32_t timeSeed);
