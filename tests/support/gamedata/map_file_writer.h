#pragma once
// Map files for tests, plain or scrambled:
//
//   dir.WriteFile("MapData/Field.mps", MakeMapFile(SampleMap(), Storage::Scrambled()));
//
// The body is the game's own map writer's; a scrambled file is sealed the
// way the game's writers scramble (data_file_header.h).

#include <cstdint>
#include <vector>

#include "game/data/map/map_data.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace test_gamedata {

std::vector<std::uint8_t> MakeMapFile(const MapData& map, Storage storage);

// A map that uses every part of the format, in the form the reader gives
// back: a 4 x 3 map with chips in all three layers and three events (ids 7,
// 2 and 5, in that order, so a reader must sort them) with several pages,
// conditions, setting bytes, move routes with steps and texts, and command
// lists with string arguments and an embedded route, each ending with
// CmdEndOfList.
MapData SampleMap();

// The same map with its events in ascending id order, as LoadMapFile holds it.
MapData SortedSampleMap();

}  // namespace test_gamedata
