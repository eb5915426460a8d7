#pragma once
// Wraps the body of a data file in its header, plain or scrambled the way
// the game's writers scramble (data_file_header.h):
//
//   std::vector<std::uint8_t> file = MakeDataFile(body, kDataFileKind, Storage::Scrambled());

#include <cstdint>
#include <vector>

#include "game/data/files/data_file_header.h"

namespace test_gamedata {

// How a file is stored. A scrambled file takes its seeds and header filler
// from the run time's generator seeded with `timeSeed`, so equal seeds give
// equal files.
struct Storage {
  bool scrambled = false;
  std::uint32_t timeSeed = 0;

  static Storage Plain() { return Storage{}; }
  static Storage Scrambled(std::uint32_t timeSeed = 20240601) { return Storage{true, timeSeed}; }
};

// A file with the 10-byte header for readers that expect the kind letter
// `kind`, followed by `body`. Scrambled files keep their keys at `layout`.
std::vector<std::uint8_t> MakeDataFile(const std::vector<std::uint8_t>& body, char kind, Storage storage,
                                       const DataFileKeyLayout& layout = kDataFileKeyLayout);

// A file with the 20-byte header of map files, followed by `body`.
std::vector<std::uint8_t> MakeMapStyleFile(const std::vector<std::uint8_t>& body, Storage storage);

}  // namespace test_gamedata
