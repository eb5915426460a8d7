// Fuzz target of the map file reader. Any bytes must either be refused or
// read into a map; a map that was read must be writable, and its file must
// read back into a map that writes the same bytes again.
//
// Built with the corpus driver it runs as a test over corpus/map_file.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   map_file_fuzz -max_total_time=300 -rss_limit_mb=4096 corpus-copy/ tests/game/data/fuzz/corpus/map_file
// The largest maps (kMaxMapCells) take about half a second each under the
// sanitizers. Add any input it finds to corpus/map_file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"
#include "game/data/map/map_data.h"
#include "game/data/map/map_file.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "map file fuzz: %s\n", what);
  std::abort();
}

bool Parse(const std::vector<std::uint8_t>& file, MapData& map) {
  DataBuffer buffer;
  buffer.Assign(file);
  DataFileKeys keys;
  const bool read = ParseMapFile("fuzz.mps", buffer, map, keys);
  Require(buffer.position() <= buffer.size(), "the position left the buffer");
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MapData map;
  if (!Parse(std::vector<std::uint8_t>(data, data + size), map)) {
    Require(map == MapData(), "a refused file left a half-read map");
    return 0;
  }
  Require(FitsStoredForm(map), "a map that was read does not fit the stored form");
  const std::vector<std::uint8_t> written = EncodeMapFile(map);
  MapData again;
  Require(Parse(written, again), "a written map does not read back");
  Require(EncodeMapFile(again) == written, "a map read back writes other bytes");
  return 0;
}
