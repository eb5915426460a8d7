/*
 * Packs the game-key states of successive polls into run-length records and turns such records
 * back into key states. Recording and playback work on the one global record. Recording counts
 * equal polls in runCount and appends the run when the states change, the run is full or a seed is
 * due; playback walks readPosition along the lists and uses up the run codes as it goes.
 */
#include "game/shell/state/replay_record.h"

#include <cstddef>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/game_random.h"

ReplayRecord g_ReplayRecord;
std::uint8_t g_ReplayPlaying = 0;
std::uint8_t g_ReplayEnded = 0;

namespace {

// Comparison seeds among the first records are played over unchecked.
constexpr std::int32_t kFirstComparedPosition = 10;

void Append(ReplayRecord& record, std::uint8_t code, std::int32_t value) {
  record.codes.push_back(code);
  record.values.push_back(value);
}

std::int32_t CurrentSeed() { return static_cast<std::int32_t>(GameRandom(kGameRandomRead)); }

void CompareSeed(std::int32_t stored) {
  const std::int32_t current = CurrentSeed();
  if (stored == current) return;
  ReportError(FormatText(LookupMessage("乱数シードが違います 保存=%d 現在=%d"), stored, current), "", "");
}

}  // namespace

ReplayRecord::ReplayRecord() { Append(*this, kReplaySeedCode, CurrentSeed()); }

std::uint8_t PackReplayFlags(const ReplayInput& input) {
  // The order here sets the bits, and UnpackReplayFlags must mirror it: up with the first button
  // gives 1 + 16 = 17.
  const bool states[8] = {input.up,         input.down,       input.left,       input.right,
                          input.buttons[0], input.buttons[1], input.buttons[2], input.buttons[3]};
  std::uint8_t flags = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (states[bit]) flags = static_cast<std::uint8_t>(flags | (1u << bit));
  }
  return flags;
}

ReplayInput UnpackReplayFlags(std::uint8_t flags) {
  const auto on = [flags](int bit) { return (flags >> bit & 1u) != 0; };
  return ReplayInput{on(0), on(1), on(2), on(3), {on(4), on(5), on(6), on(7)}};
}

void RecordReplayInput(bool up, bool down, bool left, bool right, bool button1, bool button2, bool button3,
                       bool button4) {
  ReplayRecord& record = g_ReplayRecord;
  const std::uint8_t flags = PackReplayFlags(ReplayInput{up, down, left, right, {button1, button2, button3, button4}});
  if (flags == record.currentFlags) {
    // After 239 equal polls one more makes 240: the full run is appended and counting restarts at
    // 0 with the same flags, so a held key goes on in a new record.
    if (++record.runCount == kReplayLongestRun) {
      Append(record, kReplayLongestRun, record.currentFlags);
      record.runCount = 0;
    }
    return;
  }
  // The count is 0 right after a full run or a flush, and no empty run is appended then.
  if (record.runCount != 0) Append(record, static_cast<std::uint8_t>(record.runCount), record.currentFlags);
  record.currentFlags = flags;
  record.runCount = 1;
}

ReplayInput PlayReplayInput() {
  ReplayRecord& record = g_ReplayRecord;
  ReplayInput played;
  for (;;) {
    const std::size_t position = static_cast<std::size_t>(record.readPosition);
    // Lists of unequal length end at the shorter one.
    if (record.readPosition < 0 || position >= record.codes.size() || position >= record.values.size()) {
      ReportError(LookupMessage("リプレイデータが終了しました"), "", "");
      g_ReplayEnded = 1;
      break;
    }
    std::uint8_t& code = record.codes[position];
    if (code >= kReplaySeedCode) {
      if (code == kReplayCompareSeedCode && record.readPosition >= kFirstComparedPosition) {
        CompareSeed(record.values[position]);
      }
      ++record.readPosition;
      continue;
    }
    if (code == 0) {
      ++record.readPosition;
      continue;
    }
    // Only the low byte is a flag byte; a damaged record must not set more.
    played = UnpackReplayFlags(static_cast<std::uint8_t>(record.values[position]));
    // Counts the run down in the record itself: a code of 3 serves three polls, and the fourth
    // finds 0 and steps on. Playing a record therefore uses it up.
    --code;
    break;
  }
  ++record.replayFrames;
  return played;
}

void FlushReplayRun() {
  ReplayRecord& record = g_ReplayRecord;
  if (record.runCount != 0) Append(record, static_cast<std::uint8_t>(record.runCount), record.currentFlags);
  record.currentFlags = 0;
  record.runCount = 0;
}

void RecordReplaySeed(std::int32_t seed) {
  // The pending run belongs to polls before the seed, so it must enter the lists first.
  FlushReplayRun();
  Append(g_ReplayRecord, kReplaySeedCode, seed);
}

void RecordReplayCompareSeed(std::int32_t seed) {
  FlushReplayRun();
  Append(g_ReplayRecord, kReplayCompareSeedCode, seed);
}

void StartReplayAtTitleEntry() {
  if (g_ReplayPlaying == 0) {
    g_ReplayRecord = ReplayRecord();
    return;
  }
  const ReplayRecord& record = g_ReplayRecord;
  // Only the generator is set; readPosition and the partly played codes stay as they are.
  if (!record.values.empty()) GameRandom(kGameRandomSet, static_cast<std::uint32_t>(record.values[0]));
}
