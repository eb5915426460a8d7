#pragma once
// Key-input replay: the eight game-key states of every input poll, recorded
// as runs from the random seed of the title entry, and played back into the
// poll so that the same play runs again.
//
// A record is a pair of parallel lists: a code (a run length 1-240, or a
// control code) and a value (the run's flag byte, or a seed). One byte and
// one int per change of the key states, or per 240 polls of unchanged
// states, so long idle stretches stay small.

#include <cstdint>
#include <vector>

// Control codes of a record; codes 1 to kReplayLongestRun are runs.
inline constexpr std::uint8_t kReplayLongestRun = 240;
inline constexpr std::uint8_t kReplaySeedCode = 250;         // the generator state where recording started
inline constexpr std::uint8_t kReplayCompareSeedCode = 251;  // the state playback must find at this point

struct ReplayRecord {
  // Empty lists and a seed record with the game generator's current state.
  ReplayRecord();

  // The flag byte of the run being counted and how many polls in a row had
  // it (0: no run pending). The pending run is not in the lists until it
  // ends, reaches kReplayLongestRun or is flushed.
  std::uint8_t currentFlags = 0;
  std::int32_t runCount = 0;
  std::vector<std::uint8_t> codes;
  std::vector<std::int32_t> values;
  // Index of the next record to play.
  std::int32_t readPosition = 0;
  // Polls played back; the overlay shows it as a clock at 60 frames a second.
  std::int32_t replayFrames = 0;
};

extern ReplayRecord g_ReplayRecord;
// Playback runs; the record ran out during playback.
extern std::uint8_t g_ReplayPlaying;
extern std::uint8_t g_ReplayEnded;

// The key states of one poll as a flag byte: bits 0-3 up, down, left, right;
// bits 4-7 the decision, cancel, sub and fourth buttons.
struct ReplayInput {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool buttons[4] = {false, false, false, false};
};
std::uint8_t PackReplayFlags(const ReplayInput& input);
ReplayInput UnpackReplayFlags(std::uint8_t flags);

// Records the states of one poll while no replay plays.
void RecordReplayInput(bool up, bool down, bool left, bool right, bool button1, bool button2, bool button3,
                       bool button4);

// The recorded states of the next poll while a replay plays; the runs are
// consumed as they play. When the record runs out, reports it and sets
// g_ReplayEnded (every state then reads off).
ReplayInput PlayReplayInput();

// Appends the pending run, if any, and clears it.
void FlushReplayRun();
// Flushes, then appends a seed record.
void RecordReplaySeed(std::int32_t seed);
// Flushes, then appends a comparison seed that playback checks.
void RecordReplayCompareSeed(std::int32_t seed);

// The replay's part of a title entry: while a replay plays, the game's
// generator restarts from the record's first seed; otherwise a fresh record
// starts from the generator's current state.
void StartReplayAtTitleEntry();
