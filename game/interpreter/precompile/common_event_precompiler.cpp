#include "game/interpreter/precompile/common_event_precompiler.h"

#include <cstddef>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/interpreter/form_numbers.h"
#include "game/interpreter/precompile/precompile_passes.h"
#include "game/messages/message_lookup.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"

namespace {

// How long the game waits after giving up for a value watch, so that the
// player can read the notice.
constexpr int kValueWatchNoticeMs = 400;
// Common events pre-compiled between two pumps of the messages.
constexpr std::size_t kEventsPerPump = 40;

// The lists of the common events up to `last` put back as they were.
// Running interpreters point into these lists, so they are restored command
// by command, never replaced.
void RestoreLists(const std::vector<CommandList>& backup, std::size_t last) {
  for (std::size_t restored = 0; restored <= last; ++restored) {
    CommandList& list = g_CommonEvents[restored].commands;
    for (std::size_t line = 0; line < list.size(); ++line) list[line] = backup[restored][line];
  }
}

}  // namespace

PrecompilerPacing DefaultPrecompilerPacing() {
  return {[] { RuZiv::Library_PumpMessages(); }, [] { RuZiv::Library_WaitMs(kValueWatchNoticeMs); }};
}

PrecompilerPacing g_PrecompilerPacing = DefaultPrecompilerPacing();

bool PrecompileCommandList(CommandList& list, std::int32_t position, bool testPlay) {
  MarkCommentRuns(list, testPlay);
  if (HasWholeLoops(list)) {
    LinkLoopContinues(list);
    LinkLoopEnds(list);
  }
  const bool done = RunMainPass(list, position, testPlay);
  NumberForms(list);
  return done;
}

void PrecompileCommonEvents() {
  const PrecompilerPacing& pacing = g_PrecompilerPacing;
  const bool testPlay = g_TestPlay != 0;
  // A value watch stops the pre-compiler half way: every list goes back to
  // what it was. Only test play has value watches.
  std::vector<CommandList> backup;
  if (testPlay) {
    backup.reserve(g_CommonEvents.size());
    for (const CommonEventRecord& record : g_CommonEvents) backup.push_back(record.commands);
  }
  for (std::size_t position = 0; position < g_CommonEvents.size(); ++position) {
    if (position % kEventsPerPump == 0) pacing.pumpMessages();
    if (PrecompileCommandList(g_CommonEvents[position].commands, static_cast<std::int32_t>(position), testPlay)) {
      continue;
    }
    RestoreLists(backup, position);
    RuZiv::Window_SetTitleForward(
        LookupMessage("* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。"));
    pacing.pumpMessages();
    pacing.pauseForNotice();
    return;
  }
}
