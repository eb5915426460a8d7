/*
 * Reads a MIDI file image just far enough to time it. Read checks the header, walks the tracks for
 * tempo changes and the last tick, then sorts the changes of all tracks together and turns them
 * into segments of constant tick length with known start times. TicksToMs and MsToTicks find the
 * segment by binary search and count on from its start. File bytes are read through ByteReader,
 * whose failure flag stays set, so several fields can be read before one check.
 */
#include "platform/midi_player/smf_timing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace midi_player {
namespace {

// A quarter note lasts this long until the file sets a tempo.
constexpr double kDefaultMicrosecondsPerQuarter = 500'000.0;
constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kTempoEvent = 0x51;

// Reads bytes of one chunk; every read past the end fails the reader.
class ByteReader {
 public:
  // Borrows the data, which must outlive the reader.
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ >= size_; }
  std::size_t Position() const { return position_; }
  bool Failed() const { return failed_; }

  std::uint32_t Byte() {
    if (position_ >= size_) {
      failed_ = true;
      return 0;
    }
    return data_[position_++];
  }
  std::uint32_t BigEndian(int bytes) {
    std::uint32_t value = 0;
    // The bytes 07 A1 20 give 500000. Four bytes are the most that fit the result.
    for (int i = 0; i < bytes; ++i) value = (value << 8) | Byte();
    return value;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  std::uint32_t VariableLength() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t byte = Byte();
      // The high bit says another byte follows: 81 48 gives 1 * 128 + 72 = 200. A fourth byte with
      // that bit still set fails the reader.
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) return value;
    }
    failed_ = true;
    return 0;
  }
  void Skip(std::uint32_t bytes) {
    // Compares with what is left instead of adding to the position, so a huge length cannot wrap
    // round. Moving to the end also stops loops that test AtEnd.
    if (bytes > size_ - std::min(position_, size_)) {
      failed_ = true;
      position_ = size_;
      return;
    }
    position_ += bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// Data bytes after a channel status byte.
int ChannelDataBytes(std::uint32_t status) {
  const std::uint32_t kind = status & 0xF0;
  // Program change and channel pressure carry one data byte, the other channel messages two.
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

struct TempoChange {
  std::int64_t tick;
  std::uint32_t microsecondsPerQuarter;
};

// Walks one track's events, collecting its tempo changes; the tick of its
// last event, or -1 when the track is damaged.
std::int64_t ReadTrack(ByteReader track, std::vector<TempoChange>& tempos) {
  std::int64_t tick = 0;
  std::uint32_t runningStatus = 0;
  while (!track.AtEnd() && !track.Failed()) {
    // Deltas add up to an absolute tick, in 64 bits so that many long deltas do not overflow.
    tick += track.VariableLength();
    std::uint32_t status = track.Byte();
    if (status == kMetaEvent) {
      const std::uint32_t type = track.Byte();
      const std::uint32_t length = track.VariableLength();
      if (type == kTempoEvent && length == 3) {
        const std::uint32_t tempo = track.BigEndian(3);
        // A zero tempo is dropped, because it would make ticks last no time and MsToTicks divide
        // by zero.
        if (tempo > 0) tempos.push_back({tick, tempo});
      } else {
        track.Skip(length);
      }
      if (type == 0x2F) break;  // end of track
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      track.Skip(track.VariableLength());
      continue;
    }
    int dataBytes = 0;
    if (status < 0x80) {
      // Running status: this byte is the first data byte.
      if (runningStatus == 0) return -1;
      // One less, as the first data byte was already read as `status`: after 90, the pair 3C 40
      // leaves just 40 to skip.
      dataBytes = ChannelDataBytes(runningStatus) - 1;
    } else if (status < 0xF0) {
      runningStatus = status;
      dataBytes = ChannelDataBytes(status);
    } else {
      return -1;  // system common and real-time messages do not belong in a file
    }
    track.Skip(static_cast<std::uint32_t>(dataBytes));
  }
  return track.Failed() ? -1 : tick;
}

}  // namespace

std::optional<SmfTiming> SmfTiming::Read(const std::uint8_t* image, std::size_t size) {
  if (image == nullptr) return std::nullopt;
  ByteReader file(image, size);
  if (file.BigEndian(4) != 0x4D546864) return std::nullopt;  // "MThd"
  const std::uint32_t headerLength = file.BigEndian(4);
  // Six bytes are the three fields read below; a longer header is accepted and its rest skipped.
  if (file.Failed() || headerLength < 6 || headerLength > size) return std::nullopt;
  SmfTiming timing;
  timing.format_ = static_cast<std::int32_t>(file.BigEndian(2));
  const std::uint32_t declaredTracks = file.BigEndian(2);
  const std::uint32_t division = file.BigEndian(2);
  file.Skip(headerLength - 6);
  if (file.Failed() || declaredTracks == 0 || division == 0) return std::nullopt;

  double smpteMicrosecondsPerTick = 0.0;
  // The high byte is then a negative frame rate and the low byte the ticks per frame: E7 28 means
  // 25 * 40 = 1000 ticks a second, 1000 microseconds each. `ticksPerQuarter_` stays 0, which marks
  // such a file from here on.
  if ((division & 0x8000) != 0) {
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    const int ticksPerFrame = static_cast<int>(division & 0xFF);
    if (framesPerSecond <= 0 || ticksPerFrame == 0) return std::nullopt;
    smpteMicrosecondsPerTick = 1'000'000.0 / (framesPerSecond * ticksPerFrame);
  } else {
    timing.ticksPerQuarter_ = static_cast<std::int32_t>(division);
  }

  std::vector<TempoChange> tempos;
  std::uint32_t tracks = 0;
  while (tracks < declaredTracks) {
    const std::uint32_t id = file.BigEndian(4);
    const std::uint32_t length = file.BigEndian(4);
    // An image that ends before all declared tracks is still accepted with those found, so
    // trackCount may be lower than the header says.
    if (file.Failed()) break;
    const std::size_t start = file.Position();
    if (length > size - start) return std::nullopt;
    if (id == 0x4D54726B) {  // "MTrk"
      const std::int64_t last = ReadTrack(ByteReader(image + start, length), tempos);
      if (last < 0) return std::nullopt;
      timing.lengthTicks_ = std::max(timing.lengthTicks_, last);
      ++tracks;
    }
    // Moves by the chunk's stated length, whatever ReadTrack consumed from its own reader; chunks
    // other than tracks are passed over uncounted.
    file.Skip(length);
  }
  if (tracks == 0) return std::nullopt;
  timing.trackCount_ = static_cast<std::int32_t>(tracks);

  // SMPTE ticks have a fixed length, so tempo changes are ignored.
  if (timing.ticksPerQuarter_ == 0) {
    timing.segments_.push_back({0, smpteMicrosecondsPerTick, 0.0});
    return timing;
  }
  // Stable, so that changes at the same tick keep the order they were read in and the last one
  // wins below.
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  const double perQuarter = timing.ticksPerQuarter_;
  timing.segments_.push_back({0, kDefaultMicrosecondsPerQuarter / perQuarter, 0.0});
  for (const TempoChange& change : tempos) {
    const Segment& last = timing.segments_.back();
    // At 480 ticks per quarter and the default tempo, a change at tick 960 starts at 1000 ms. If
    // it sets 250000, tick 1440 falls at 1250 ms. `last` points into the vector and must not be
    // used after push_back.
    const double startMs = last.startMs + (change.tick - last.tick) * last.microsecondsPerTick / 1000.0;
    const Segment next{change.tick, change.microsecondsPerQuarter / perQuarter, startMs};
    // A later change at the same tick wins.
    if (change.tick == last.tick) {
      timing.segments_.back() = next;
    } else {
      timing.segments_.push_back(next);
    }
  }
  return timing;
}

double SmfTiming::TicksToMs(std::int64_t ticks) const {
  if (segments_.empty()) return 0.0;
  // Finds the first segment starting after `ticks`, then steps back one, so a tick on a boundary
  // belongs to the new tempo. Ticks past the last change run on at its tempo.
  auto segment = std::upper_bound(segments_.begin(), segments_.end(), ticks,
                                  [](std::int64_t t, const Segment& s) { return t < s.tick; });
  if (segment != segments_.begin()) --segment;
  return segment->startMs + (ticks - segment->tick) * segment->microsecondsPerTick / 1000.0;
}

std::int64_t SmfTiming::MsToTicks(double ms) const {
  if (segments_.empty()) return 0;
  auto segment = std::upper_bound(segments_.begin(), segments_.end(), ms,
                                  [](double m, const Segment& s) { return m < s.startMs; });
  if (segment != segments_.begin()) --segment;
  const double ticks = (ms - segment->startMs) * 1000.0 / segment->microsecondsPerTick;
  // Rounds up to the next whole tick; taking off 1e-9 first keeps floating-point noise, such as
  // 960.0000000001, from giving 961. Times before zero give the segment's first tick.
  return segment->tick + static_cast<std::int64_t>(std::ceil(std::max(ticks, 0.0) - 1e-9));
}

}  // namespace midi_player
