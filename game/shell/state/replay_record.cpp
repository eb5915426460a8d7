#include "game/shell/state/replay_record.h"

ReplayRecord g_ReplayRecord;
std::uint8_t g_ReplayPlaying = 0;
std::uint8_t g_ReplayEnded = 0;

void RecordReplayInput(bool, bool, bool, bool, bool, bool, bool, bool) {}

ReplayInput PlayReplayInput() {
  ++g_ReplayRecord.replayFrames;
  return ReplayInput{};
}
