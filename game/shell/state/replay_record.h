#pragma once
// Key-input replay: the eight game-key states of every input poll, recorded
// as runs, and played back into the poll to run the same play again.
//
// So far only the state the input poll and the overlay use: recording keeps
// nothing and playback reads every state as off; the recorder, the player
// and the record's runs and seeds come with the replay itself.

#include <cstdint>

struct ReplayRecord {
  // Polls played back; the overlay shows it as a clock at 60 frames a second.
  std::int32_t replayFrames = 0;
};

extern ReplayRecord g_ReplayRecord;
// Playback runs; the record ran out during playback.
extern std::uint8_t g_ReplayPlaying;
extern std::uint8_t g_ReplayEnded;

// The states of one poll while no replay plays.
void RecordReplayInput(bool up, bool down, bool left, bool right, bool button1, bool button2, bool button3,
                       bool button4);

// The recorded states of the next poll while a replay plays.
struct ReplayInput {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool buttons[4] = {false, false, false, false};
};
ReplayInput PlayReplayInput();
