/*
 * Puts a zero-filled header before a body, then either hands the buffer to SealDataFile for
 * scrambling or writes the plain signature letters into the header.
 */
#include "tests/support/gamedata/data_file_writer.h"

#include <cstring>

namespace test_gamedata {

namespace {

std::vector<std::uint8_t> HeaderThenBody(std::int32_t headerSize, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> file(static_cast<std::size_t>(headerSize), 0);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace

std::vector<std::uint8_t> MakeDataFile(const std::vector<std::uint8_t>& body, char kind, Storage storage,
                                       const DataFileKeyLayout& layout) {
  std::vector<std::uint8_t> file = HeaderThenBody(kDataFileHeaderSize, body);
  if (storage.scrambled) {
    SealDataFile(file, kDataFileHeaderSize, layout, storage.timeSeed);
  } else {
    // Header bytes not set here stay 0, byte 0 among them.
    file[1] = 'V';
    file[4] = 'R';
    file[5] = 'I';
    file[7] = 'M';
    file[8] = static_cast<std::uint8_t>(kind);
  }
  return file;
}

std::vector<std::uint8_t> MakeMapStyleFile(const std::vector<std::uint8_t>& body, Storage storage) {
  std::vector<std::uint8_t> file = HeaderThenBody(kMapFileHeaderSize, body);
  if (storage.scrambled) {
    SealDataFile(file, kMapFileHeaderSize, kDataFileKeyLayout, storage.timeSeed);
  } else {
    // Five characters are copied without the terminating zero, filling bytes 10 to 14 of the
    // header.
    std::memcpy(file.data() + 10, "VRIMM", 5);
  }
  return file;
}

}  // namespace test_gamedata
