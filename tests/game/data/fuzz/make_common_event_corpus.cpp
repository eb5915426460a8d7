// Writes the seed corpus of common_event_fuzz into a folder (file bodies,
// without the 10-byte header):
//   make_common_event_corpus tests/game/data/fuzz/corpus/common_event
// The files are checked in; run this again when the format changes.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "tests/support/gamedata/common_event_writer.h"

namespace {

using test_gamedata::CommonEventFileRecord;

// The folder must exist already, as opening a stream creates none. A failed open or write leaves
// the stream in a failed state, which gives false.
bool Write(const std::string& folder, const char* name, const CommonEventFileRecord& record) {
  const std::vector<std::uint8_t> bytes =
      test_gamedata::WriteCommonEventData(record, test_gamedata::Storage::Plain());
  std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
  // Skips the 10-byte header because common_event_fuzz puts its own in front of each input.
  file.write(reinterpret_cast<const char*>(bytes.data() + 10),
             static_cast<std::streamsize>(bytes.size() - 10));
  return static_cast<bool>(file);
}

CommonEventRecord Sample() {
  CommonEventRecord record = ConstructCommonEventRecord();
  record.name = "c";
  // The fuzz target aborts on a list without an end command, so a second command follows the one
  // under test.
  record.commands.assign(2, EventCommand());
  record.commands[0].args = {101};
  record.commands[0].strings = {"t"};
  record.commands[1].args = {-1};
  record.stringListSettings[0] = {"a"};
  record.numberListSettings[1] = {3};
  record.selfVariableNames[0] = "n";
  record.returnSelfVariable = 2;
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_common_event_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  CommonEventFileRecord every;
  // One file holds the same event five times, in generations 1 to 5.
  for (std::int32_t generation = 1; generation <= 5; ++generation)
    every.events.push_back({Sample(), generation});
  CommonEventFileRecord odd;
  // Sets the two fields that the loop above leaves at their defaults.
  odd.events.push_back({Sample(), 5, 7, 0x93});
  // No events at all, the shortest body the writer makes.
  CommonEventFileRecord empty;
  // The first failure stops the chain, and files written before it stay.
  const bool written = Write(folder, "every_generation.bin", every) && Write(folder, "odd_marker.bin", odd) &&
                       Write(folder, "empty.bin", empty);
  return written ? 0 : 1;
}
