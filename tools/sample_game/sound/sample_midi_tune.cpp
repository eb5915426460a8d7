/*
 * Composes a short tune in code and returns it as the bytes of a standard MIDI file. Each Part
 * collects events at absolute ticks, not necessarily in time order; Track then sorts them, turns
 * ticks into the gaps between events and wraps the result in a chunk. ComposeFieldTune writes the
 * header, then the tempo track and three parts, all ending on the same tick.
 */
#include "tools/sample_game/sound/sample_midi_tune.h"

#include <algorithm>
#include <tuple>

namespace sample_game {
namespace {

constexpr std::uint32_t kTicksPerBeat = 480;
constexpr std::uint32_t kBeatsPerBar = 4;
constexpr std::uint32_t kBars = 8;
constexpr std::uint32_t kMicrosecondsPerBeat = 500'000;  // 120 beats a minute

// General MIDI programs.
constexpr std::uint8_t kFlute = 73;
constexpr std::uint8_t kStrings = 48;
constexpr std::uint8_t kFingeredBass = 33;

struct Event {
  std::uint32_t tick;
  // Note-offs before note-ons at the same tick.
  int order;
  std::vector<std::uint8_t> bytes;
};

// Most significant byte first: 480 in 2 bytes gives 0x01, 0xE0.
void BigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 = 3 * 128
// + 96 gives 0x83, 0x60. Zero still yields one byte, and five groups are enough for 32 bits.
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

// One instrument on one channel. Note advances now_, while Chord takes an absolute tick and leaves
// now_ alone.
class Part {
 public:
  Part(std::uint8_t channel, std::uint8_t program, std::uint8_t volume) : channel_(channel) {
    events_.push_back({0, 0, {static_cast<std::uint8_t>(0xC0 | channel), program}});
    events_.push_back({0, 0, {static_cast<std::uint8_t>(0xB0 | channel), 7, volume}});
  }
  // A note `beats` long (in halves of a beat) from the part's current time;
  // key 0 is a rest.
  Part& Note(int key, int halfBeats, std::uint8_t velocity = 96) {
    // Multiplied before halving: 3 half beats are 3 * 480 / 2 = 720 ticks.
    const std::uint32_t length = static_cast<std::uint32_t>(halfBeats) * kTicksPerBeat / 2;
    if (key != 0) Chord({key}, now_, length, velocity);
    now_ += length;
    return *this;
  }
  // `length` has to exceed 30 ticks (480 / 16), or the note-off would not come after its note-on.
  void Chord(std::initializer_list<int> keys, std::uint32_t at, std::uint32_t length, std::uint8_t velocity) {
    for (const int key : keys) {
      const auto k = static_cast<std::uint8_t>(key);
      events_.push_back({at, 2, {static_cast<std::uint8_t>(0x90 | channel_), k, velocity}});
      // A little short of the full length, so repeated notes are heard.
      events_.push_back(
          {at + length - kTicksPerBeat / 16, 1, {static_cast<std::uint8_t>(0x80 | channel_), k, 0}});
    }
  }
  std::vector<Event> events() const { return events_; }

 private:
  std::uint8_t channel_;
  std::uint32_t now_ = 0;
  std::vector<Event> events_;
};

std::vector<std::uint8_t> Track(std::vector<Event> events, std::uint32_t endTick) {
  // The gaps below are unsigned, so ticks must ascend; the stable sort also keeps program before
  // volume, which share tick and order.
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
  // The end mark waits until endTick, which must not lie before the last event. The melody's last
  // note-off is at 15330, so 30 ticks remain to 15360.
  VariableLength(body, endTick - now);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
  BigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

}  // namespace

std::vector<std::uint8_t> ComposeFieldTune() {
  constexpr std::uint32_t kBar = kTicksPerBeat * kBeatsPerBar;
  constexpr std::uint32_t kEnd = kBar * kBars;

  // Each row adds up to 8 half beats, one bar, which keeps the tune in step with the chords below.
  Part melody(0, kFlute, 100);
  melody.Note(64, 2).Note(67, 2).Note(72, 2).Note(71, 1).Note(69, 1);  // C
  melody.Note(69, 3).Note(67, 1).Note(64, 4);                          // Am
  melody.Note(65, 2).Note(69, 2).Note(72, 2).Note(74, 2);              // F
  melody.Note(71, 2).Note(69, 1).Note(67, 1).Note(74, 4);              // G
  melody.Note(76, 2).Note(74, 1).Note(72, 1).Note(67, 2).Note(72, 2);  // C
  melody.Note(69, 2).Note(72, 2).Note(76, 3).Note(74, 1);              // Am
  melody.Note(72, 2).Note(69, 2).Note(65, 2).Note(69, 2);              // F
  melody.Note(67, 4).Note(71, 2).Note(74, 2);                          // G

  Part strings(1, kStrings, 70);
  Part bass(2, kFingeredBass, 100);
  // C, Am, F, G twice: the triad held a bar, the bass on root and fifth.
  const int roots[] = {48, 45, 41, 43};
  for (std::uint32_t bar = 0; bar < kBars; ++bar) {
    const int root = roots[bar % 4];
    const bool minor = bar % 4 == 1;
    // The third lies 15 above the root for minor, 16 for major: in bar 1 the root is 45 and the
    // triad 57, 60, 64.
    strings.Chord({root + 12, root + (minor ? 15 : 16), root + 19}, bar * kBar, kBar, 64);
    bass.Chord({root - 12}, bar * kBar, kBar / 2, 100);
    bass.Chord({root - 5}, bar * kBar + kBar / 2, kBar / 2, 90);
  }

  // 500000 is 0x07A120, written as 0x07, 0xA1, 0x20.
  const std::vector<Event> tempo{{0,
                                  0,
                                  {0xFF, 0x51, 0x03, kMicrosecondsPerBeat >> 16,
                                   (kMicrosecondsPerBeat >> 8) & 0xFF, kMicrosecondsPerBeat & 0xFF}}};
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
  BigEndian(file, 6, 4);
  BigEndian(file, 1, 2);  // format 1
  // Has to equal the number of event lists in the loop below.
  BigEndian(file, 4, 2);  // tracks
  BigEndian(file, kTicksPerBeat, 2);
  for (const std::vector<Event>& events : {tempo, melody.events(), strings.events(), bass.events()}) {
    const std::vector<std::uint8_t> track = Track(events, kEnd);
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

}  // namespace sample_game
