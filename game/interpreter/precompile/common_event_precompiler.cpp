#include "game/interpreter/precompile/common_event_precompiler.h"

#include <cstddef>
#include <thread>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/interpreter/precompile/precompile_passes.h"
#include "game/shell/state/startup_globals.h"

namespace {

// How long the game waits after giving up for a value watch, so that the
// player can read the notice.
constexpr auto kValueWatchNoticePause = std::chrono::milliseconds(400);

}  // namespace

bool PrecompileCommandList(CommandList& list, std::int32_t position, bool testPlay) {
  MarkCommentRuns(list, testPlay);
  if (HasWholeLoops(list)) {
    LinkLoopContinues(list);
    LinkLoopEnds(list);
  }
  return RunMainPass(list, position, testPlay);
}

void PrecompileCommonEvents() {
  const bool testPlay = g_TestPlay != 0;
  // A value watch stops the pre-compiler half way: every list goes back to
  // what it was. Running interpreters point into these lists, so they are
  // restored command by command, never replaced.
  std::vector<CommandList> backup;
  if (testPlay) {
    backup.reserve(g_CommonEvents.size());
    for (const CommonEventRecord& record : g_CommonEvents) backup.push_back(record.commands);
  }
  for (std::size_t position = 0; position < g_CommonEvents.size(); ++position) {
    if (PrecompileCommandList(g_CommonEvents[position].commands, static_cast<std::int32_t>(position), testPlay)) {
      continue;
    }
    for (std::size_t restored = 0; restored <= position; ++restored) {
      CommandList& list = g_CommonEvents[restored].commands;
      for (std::size_t line = 0; line < list.size(); ++line) list[line] = backup[restored][line];
    }
    std::this_thread::sleep_for(kValueWatchNoticePause);
    return;
  }
}
