#pragma once
// The timing of a standard MIDI file: its tick resolution and tempo map,
// read from the file image with every length checked against the image, so
// that play positions in ticks convert to milliseconds and back as the file
// itself times them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace midi_player {

class SmfTiming {
 public:
  // Null when the image is not a standard MIDI file or a chunk or event
  // runs past its end.
  static std::optional<SmfTiming> Read(const std::uint8_t* image, std::size_t size);

  std::int32_t format() const { return format_; }
  std::int32_t trackCount() const { return trackCount_; }
  // Ticks per quarter note, or 0 for a file timed in SMPTE frames.
  std::int32_t ticksPerQuarter() const { return ticksPerQuarter_; }
  // The tick of the last event of any track.
  std::int64_t lengthTicks() const { return lengthTicks_; }

  double TicksToMs(std::int64_t ticks) const;
  // The first tick at or after `ms`.
  std::int64_t MsToTicks(double ms) const;

 private:
  // From `tick` on, each tick lasts `microsecondsPerTick`; `startMs` is
  // the time of `tick`.
  struct Segment {
    std::int64_t tick;
    double microsecondsPerTick;
    double startMs;
  };

  std::int32_t format_ = 0;
  std::int32_t trackCount_ = 0;
  std::int32_t ticksPerQuarter_ = 0;
  std::int64_t lengthTicks_ = 0;
  std::vector<Segment> segments_;
};

}  // namespace midi_player
