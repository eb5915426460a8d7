// Writes the seed corpus of map_file_fuzz into a folder:
//   make_map_corpus tests/game/data/fuzz/corpus/map_file
// The files are checked in; run this again when the map format changes.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/data/map/map_file.h"
#include "tests/support/gamedata/map_file_writer.h"

namespace {

// A failed open or write sets the stream's failure state, which the returned bool reports. The
// folder is not created here, so a missing one gives false.
bool Write(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

MapData SmallMap() {
  MapData map;
  map.header.name = "s";
  map.header.width = 2;
  map.header.height = 1;
  // Needs the header's width and height set first, since the new layer size is taken from there.
  // With true every cell is reset to no chip, so the old size of 0 by 0 plays no part.
  ResetMapLayers(map, true, 0, 0);
  MapEventData& event = map.events.emplace_back(3);
  event.pages[0].commands[0].args = {201, -1};
  event.pages[0].commands[0].strings = {"a"};
  event.pages[0].commands[0].route = MoveRoute{1, 3, 3, 3, 3, 1, {MoveCommand{1, {2}, "b"}}};
  event.pages[0].commands.emplace_back().args = {-1};
  // The count is not kept by the list: a new page has one command but count 0, so after the
  // emplace_back it is set by hand to match the two commands.
  event.pages[0].commandCount = 2;
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  using test_gamedata::MakeMapFile;
  using test_gamedata::Storage;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_map_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  MapData small = SmallMap();
  MapData chips = small;
  // The one cell in which this map differs from small, whose layers hold no chip at all.
  chips.layers[1].at(1, 0) = 200003;
  // The chain stops at the first write that fails; files written before it stay.
  const bool written =
      Write(folder, "sample_plain.mps", MakeMapFile(test_gamedata::SampleMap(), Storage::Plain())) &&
      Write(folder, "sample_scrambled.mps", MakeMapFile(test_gamedata::SampleMap(), Storage::Scrambled(7))) &&
      Write(folder, "small_empty_layers.mps", MakeMapFile(small, Storage::Plain())) &&
      Write(folder, "small_full_layers.mps", MakeMapFile(chips, Storage::Plain())) &&
      Write(folder, "not_a_map.mps", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'V', 'R', 'I', 'M', 'M'});
  return written ? 0 : 1;
}
