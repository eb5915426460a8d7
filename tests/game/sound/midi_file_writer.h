#pragma once
// Standard MIDI files written by the tests: notes given in milliseconds,
// placed at the ticks that a tempo map of the test's own choosing gives
// them, so that a player that reads the tempo map wrongly sounds them at
// the wrong times.

#include <cstdint>
#include <vector>

namespace midi_test {

// The MIDI list item the tests add their files as.
inline constexpr std::int32_t kItem = 1;

struct TempoStep {
  double startMs;
  std::uint32_t microsecondsPerQuarter;
};

struct Note {
  double onMs;
  double offMs;
  int key;
};

struct MidiFileSpec {
  std::uint16_t ticksPerQuarter = 480;
  // The first step starts at 0 ms.
  std::vector<TempoStep> tempo{{0.0, 500'000}};
  // A lead with a sharp attack, so that onsets can be told to the millisecond.
  int program = 80;
  std::vector<Note> notes;
  // The end of the track.
  double endMs = 0.0;
};

// The tick at `ms` under the described file's tempo map (rounded to the nearest).
std::uint32_t TickAt(const MidiFileSpec& spec, double ms);
// A format 1 file: a tempo track and a track of the notes on channel 1.
std::vector<std::uint8_t> WriteMidiFile(const MidiFileSpec& spec);

// Equal temperament, A4 (key 69) at 440 Hz.
double KeyFrequency(int key);

// The C major scale from middle C, one note a second, each held 600 ms;
// 120 beats a minute for the first half and 75 after (so the tempo map
// matters), ending at `notes` seconds.
MidiFileSpec ScaleOneNoteASecond(int notes);

}  // namespace midi_test
