// Fuzz target of the common-event reader. The input is the body of a
// CommonEvent.dat behind a plain header (so that no check byte ends the
// program). Whatever the bytes, the reader must stop inside them; common
// events it read must have ids equal to their positions and a last command
// ending the list, and written again (through the test data kit) must read
// back the same.
//
// Built with the corpus driver it runs as a test over corpus/common_event.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   common_event_fuzz -max_total_time=300 corpus-copy/ tests/game/data/fuzz/corpus/common_event

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/data/common_events/common_event_file.h"
#include "game/data/files/data_buffer.h"
#include "game/data/commands/command_codes.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/support/gamedata/common_event_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "common event fuzz: %s\n", what);
  std::abort();
}

bool Read(const Bytes& file, CommonEventList& list) {
  DataBuffer buffer;
  buffer.Assign(file);
  return ParseCommonEventData(list, buffer, "fuzz.dat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes file = {0, 'V', 0, 0, 'R', 'I', 0, 'M', 'C', 0};
  file.insert(file.end(), data, data + size);
  CommonEventList list;
  const bool read = Read(file, list);
  ClearShownStartupMessages();
  if (!read) return 0;

  test_gamedata::CommonEventFileRecord record;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Require(list[i].id == static_cast<std::int32_t>(i), "an id differs from its position");
    Require(!list[i].commands.empty() && list[i].commands.back().code() == CmdEndOfList,
            "a command list does not end");
    record.events.push_back({list[i]});
  }
  CommonEventList again;
  Require(Read(test_gamedata::WriteCommonEventData(record, test_gamedata::Storage::Plain()), again),
          "common events that were read do not read back");
  Require(again == list, "common events read back differ");
  ClearShownStartupMessages();
  return 0;
}
