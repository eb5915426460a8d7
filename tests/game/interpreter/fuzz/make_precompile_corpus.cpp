// Writes the seed corpus of precompile_fuzz:
//   make_precompile_corpus tests/game/interpreter/fuzz/corpus
// fills its precompile folder with CommonEvent.dat bodies of random lists of
// the commands that the pre-compiler rewrites. The files are checked in; run
// this again when the format changes.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/commands/command_codes.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/precompile/random_command_lists.h"
#include "tests/support/fuzz/corpus_file.h"
#include "tests/support/gamedata/common_event_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The first byte of an input: test play (bit 0), run the lists (bit 1), a
// compact list instead of a file body (bit 2).
constexpr std::uint8_t kRun = 2;
constexpr std::uint8_t kTestPlay = 1;
constexpr std::uint8_t kCompact = 4;
constexpr std::size_t kHeaderSize = 10;

// A common event with a random list; string operations, which the fuzz
// target does not run, become comments.
CommonEventRecord RandomEvent(std::mt19937& random, std::size_t most) {
  CommonEventRecord record = ConstructCommonEventRecord();
  record.name = "c";
  do {
    record.commands = interpreter_test::RandomCommonEventList(random);
  } while (record.commands.size() > most);
  for (EventCommand& command : record.commands) {
    if (command.code() == CmdStringOperation) {
      command.args = {CmdComment};
      command.strings = {"s"};
    }
  }
  return record;
}

// A counted loop of 0 whose end is at another indent: plain, its body runs.
CommonEventRecord LoopEndAtAnotherIndent() {
  using namespace interpreter_test;
  CommonEventRecord record = ConstructCommonEventRecord();
  record.commands = ListOf({LoopTimes(2, 0), Add(1, kV0, 1), EndLoop(0), Add(0, kV1, 1)});
  return record;
}

// Compact lists (precompile_fuzz's ListFromCompactForm): a command is the
// index of its code, its indent, its argument count, then the index of each
// argument.
enum CompactCode : std::uint8_t {
  kConditionNumber = 2,
  kVariableOperation = 3,
  kLoopStart = 4,
  kLoopBreak = 5,
  kLoopCount = 7,
  kLabel = 8,
  kJumpToLabel = 9,
  kCaseLabel = 11,
  kLoopEnd = 13,
  kBranchEnd = 14,
};
enum CompactArgument : std::uint8_t {
  kZero = 0,
  kOne = 1,
  kThree = 3,
  kFive = 5,
  kHundred = 6,
  kV0 = 11,
  kV1 = 12,
  kAddOptions = 28,
  kEqualConstant = 40,
};

struct CompactCommand {
  CompactCode code;
  std::uint8_t indent;
  std::vector<std::uint8_t> arguments;
};

Bytes CompactInput(std::uint8_t options, const std::vector<CompactCommand>& commands) {
  Bytes bytes{options};
  for (const CompactCommand& command : commands) {
    bytes.insert(bytes.end(),
                 {command.code, command.indent, static_cast<std::uint8_t>(command.arguments.size())});
    bytes.insert(bytes.end(), command.arguments.begin(), command.arguments.end());
  }
  return bytes;
}

bool Write(const std::string& path, std::uint8_t options, const std::vector<CommonEventRecord>& events) {
  test_gamedata::CommonEventFileRecord record;
  for (const CommonEventRecord& event : events) record.events.push_back({event});
  const Bytes file = test_gamedata::WriteCommonEventData(record, test_gamedata::Storage::Plain());
  return test_support::WriteCorpusFile(
      path, options,
      std::string_view(reinterpret_cast<const char*>(file.data() + kHeaderSize), file.size() - kHeaderSize));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_precompile_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/precompile/";
  std::mt19937 random(20261214);
  const auto event = [&random](std::size_t most) { return RandomEvent(random, most); };
  const bool written =
      Write(folder + "one_list.bin", kRun, {event(40)}) &&
      Write(folder + "three_lists.bin", kRun, {event(25), event(25), event(25)}) &&
      Write(folder + "longer_list.bin", kRun, {event(90)}) &&
      Write(folder + "test_play.bin", kTestPlay, {event(40), event(40)}) &&
      Write(folder + "not_run.bin", 0, {event(60)}) &&
      Write(folder + "found_loop_end_at_another_indent.bin", kRun, {LoopEndAtAnotherIndent()}) &&
      test_support::WriteCorpusFile(
          folder + "found_case_label_of_number_0.bin",
          CompactInput(kCompact | kRun, {{kConditionNumber, 0, {kOne, kV0, kFive, kEqualConstant}},
                                         {kCaseLabel, 0, {kZero}},
                                         {kVariableOperation, 1, {kV1, kOne, kZero, kAddOptions}},
                                         {kBranchEnd, 0, {}}})) &&
      test_support::WriteCorpusFile(
          folder + "compact_counted_loop.bin",
          CompactInput(kCompact | kRun, {{kLoopCount, 0, {kThree}},
                                         {kVariableOperation, 1, {kV0, kOne, kZero, kAddOptions}},
                                         {kLoopEnd, 0, {}},
                                         {kVariableOperation, 0, {kV1, kFive, kZero, kAddOptions}}})) &&
      // 10,000 passes of the inner body: some 20,000 commands, over several frames.
      test_support::WriteCorpusFile(
          folder + "compact_nested_counted_loops.bin",
          CompactInput(kCompact | kRun, {{kLoopCount, 0, {kHundred}},
                                         {kLoopCount, 1, {kHundred}},
                                         {kVariableOperation, 2, {kV0, kOne, kZero, kAddOptions}},
                                         {kLoopEnd, 1, {}},
                                         {kLoopEnd, 0, {}},
                                         {kVariableOperation, 0, {kV1, kFive, kZero, kAddOptions}}})) &&
      test_support::WriteCorpusFile(
          folder + "compact_loop_condition_jump.bin",
          CompactInput(kCompact | kRun, {{kLoopStart, 0, {}},
                                         {kVariableOperation, 1, {kV0, kOne, kZero, kAddOptions}},
                                         {kConditionNumber, 1, {kOne, kV0, kFive, kEqualConstant}},
                                         {kCaseLabel, 1, {kOne}},
                                         {kLoopBreak, 2, {}},
                                         {kBranchEnd, 1, {}},
                                         {kLoopEnd, 0, {}},
                                         {kJumpToLabel, 0, {kZero}},
                                         {kVariableOperation, 0, {kV1, kOne, kZero, kAddOptions}},
                                         {kLabel, 0, {kZero}}}));
  return written ? 0 : 1;
}
