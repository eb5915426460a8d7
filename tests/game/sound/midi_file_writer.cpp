/*
 * Turns notes given in milliseconds into the bytes of a MIDI file. WriteMidiFile places each tempo
 * step and note with TickAt and collects them as events at absolute ticks; Track then sorts each
 * list and encodes it with the distances between events. Both tracks close at the same end tick.
 */
#include "tests/game/sound/midi_file_writer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace midi_test {
namespace {

void BigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 gives 83
// 60. Zero still takes one byte, and five groups are enough for 32 bits.
void VariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

struct Event {
  std::uint32_t tick;
  // Note-offs before note-ons at the same tick.
  int order;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Track(std::vector<Event> events, std::uint32_t endTick) {
  // The deltas below are unsigned differences, so events must be in tick order or they would wrap.
  // Being stable, the sort keeps events equal in tick and order as they were added.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
  });
  std::vector<std::uint8_t> body;
  std::uint32_t now = 0;
  for (const Event& e : events) {
    VariableLength(body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  // For the same reason endTick must not lie before the last event.
  VariableLength(body, endTick - now);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
  BigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

}  // namespace

// Adds up the ticks of each tempo step that begins before `ms` and rounds only the sum. At 480
// ticks a quarter, with 500000 microseconds up to 1750 ms and 800000 after, 2000 ms is 1680 + 150
// = 1830.
std::uint32_t TickAt(const MidiFileSpec& spec, double ms) {
  double ticks = 0.0;
  for (std::size_t i = 0; i < spec.tempo.size(); ++i) {
    const double from = spec.tempo[i].startMs;
    if (ms <= from) break;
    const double to = i + 1 < spec.tempo.size() ? std::min(ms, spec.tempo[i + 1].startMs) : ms;
    ticks += (to - from) * 1000.0 * spec.ticksPerQuarter / spec.tempo[i].microsecondsPerQuarter;
  }
  return static_cast<std::uint32_t>(std::lround(ticks));
}

std::vector<std::uint8_t> WriteMidiFile(const MidiFileSpec& spec) {
  const std::uint32_t endTick = TickAt(spec, spec.endMs);
  std::vector<Event> tempoEvents;
  for (const TempoStep& step : spec.tempo) {
    const std::uint32_t t = step.microsecondsPerQuarter;
    tempoEvents.push_back({TickAt(spec, step.startMs),
                           0,
                           {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t >> 16),
                            static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)}});
  }
  // Order 0 puts the program change ahead of a note that starts at tick 0.
  std::vector<Event> noteEvents{{0, 0, {0xC0, static_cast<std::uint8_t>(spec.program)}}};
  for (const Note& n : spec.notes) {
    const auto key = static_cast<std::uint8_t>(n.key);
    noteEvents.push_back({TickAt(spec, n.onMs), 2, {0x90, key, 100}});
    noteEvents.push_back({TickAt(spec, n.offMs), 1, {0x80, key, 0}});
  }
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
  BigEndian(file, 6, 4);
  BigEndian(file, 1, 2);
  BigEndian(file, 2, 2);
  BigEndian(file, spec.ticksPerQuarter, 2);
  for (const auto& track : {Track(tempoEvents, endTick), Track(noteEvents, endTick)}) {
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

double KeyFrequency(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

MidiFileSpec ScaleOneNoteASecond(int notes) {
  static constexpr int kScale[] = {60, 62, 64, 65, 67, 69, 71, 72};
  MidiFileSpec spec;
  // The change falls in the silence between two notes: with 4 notes it comes at 1750 ms, after the
  // second ends at 1600 and before the third starts at 2000.
  spec.tempo = {{0.0, 500'000}, {notes / 2 * 1000.0 - 250.0, 800'000}};
  for (int i = 0; i < notes; ++i) {
    spec.notes.push_back({i * 1000.0, i * 1000.0 + 600.0, kScale[i % 8] + 12 * (i / 8)});
  }
  spec.endMs = notes * 1000.0;
  return spec;
}

}  // namespace midi_test
