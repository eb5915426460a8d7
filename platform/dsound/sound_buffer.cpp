// Secondary buffers: their data, play state, cursor, frequency, volume and
// pan, and how each adds itself into the mix; and the primary buffer.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dsound/mixer.h"

namespace dsound {

namespace {

// Frames of lead between the play and the write cursor: 10 ms.
constexpr std::uint32_t kWriteLeadDivisor = 100;

// Hundredths of a decibel as a factor.
float Gain(LONG hundredthsDb) {
  // DSBVOLUME_MIN is cut to exact silence instead of a very small factor. Above it, 2000 is 20 for
  // amplitude times 100 for hundredths: -600 (-6 dB) gives 10^-0.3, about 0.5, and 0 gives 1.
  return hundredthsDb <= DSBVOLUME_MIN ? 0.0f : static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

}  // namespace

// Silence is 0x80 for unsigned 8-bit samples and zero for the other depths. frames_ counts whole
// frames, so 10 bytes at 4 bytes a frame give 2; nBlockAlign must not be 0, as it divides here.
SecondaryBuffer::SecondaryBuffer(std::shared_ptr<Mixer> mixer, DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
    : mixer_(std::move(mixer)), flags_(flags), format_(format), data_(bytes, format.wBitsPerSample == 8 ? 0x80 : 0),
      frames_(bytes / format.nBlockAlign) {}

SecondaryBuffer::~SecondaryBuffer() {
  // The mixer holds raw pointers, so the buffer must leave its list before the memory goes, and
  // the lock keeps a running mix from using it meanwhile. StartPlaying and StopPlaying are called
  // with this lock held, and std::mutex is not recursive, so they must not take it themselves.
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  mixer_->StopPlaying(this);
}

HRESULT SecondaryBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  const DWORD play = position_ * format_.nBlockAlign;
  if (playCursor != nullptr) *playCursor = play;
  if (writeCursor != nullptr) {
    const std::uint32_t lead = playing_ ? format_.nSamplesPerSec / kWriteLeadDivisor : 0;
    *writeCursor = static_cast<DWORD>(((position_ + lead) % std::max<std::uint32_t>(frames_, 1)) * format_.nBlockAlign);
  }
  return DS_OK;
}

HRESULT SecondaryBuffer::GetFrequency(DWORD* frequency) {
  if (frequency == nullptr) return DSERR_INVALIDPARAM;
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  *frequency = frequency_ != 0 ? frequency_ : format_.nSamplesPerSec;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(DWORD* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  *status = (playing_ ? DSBSTATUS_PLAYING : 0) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* size1, void** part2, DWORD* size2,
                              DWORD) {
  const auto size = static_cast<DWORD>(data_.size());
  // A range may run past the end and go on at the start: with 1000 bytes of data, offset 900 and
  // 300 bytes give 100 at offset 900 and 200 at offset 0. The caller must then pass both
  // second-part pointers.
  if (part1 == nullptr || size1 == nullptr || offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  const DWORD first = std::min(bytes, size - offset);
  *part1 = data_.data() + offset;
  *size1 = first;
  const DWORD second = bytes - first;
  if (part2 != nullptr) *part2 = second > 0 ? data_.data() : nullptr;
  if (size2 != nullptr) *size2 = second;
  if (second > 0 && (part2 == nullptr || size2 == nullptr)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

// Lock hands out pointers into data_ itself, so what was written is already in place and there is
// nothing to copy back.
HRESULT SecondaryBuffer::Unlock(void*, DWORD, void*, DWORD) { return DS_OK; }

HRESULT SecondaryBuffer::Play(DWORD, DWORD, DWORD flags) {
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  playing_ = true;
  looping_ = (flags & DSBPLAY_LOOPING) != 0;
  mixer_->StartPlaying(this);
  return DS_OK;
}

HRESULT SecondaryBuffer::Stop() {
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  playing_ = false;
  mixer_->StopPlaying(this);
  return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD position) {
  if (position >= data_.size()) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  // Rounded down to a whole frame: byte 10 at 4 bytes a frame is frame 2. A fraction left standing
  // would blend the first sample with the next.
  position_ = position / format_.nBlockAlign;
  fraction_ = 0.0;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(const WAVEFORMATEX*) { return DSERR_INVALIDPARAM; }

HRESULT SecondaryBuffer::SetVolume(LONG volume) {
  if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  volume_ = volume;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG pan) {
  if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  pan_ = pan;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency) {
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  // 0 skips the range check because it selects the format's own rate, as GetFrequency and MixInto
  // read it.
  if (frequency != 0 && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(mixer_->Lock());
  frequency_ = frequency;
  return DS_OK;
}

float SecondaryBuffer::Sample(std::uint32_t frame, int channel) const {
  const int channels = format_.nChannels;
  const int c = channels == 1 ? 0 : channel;
  const std::uint8_t* p = data_.data() + static_cast<std::size_t>(frame) * format_.nBlockAlign +
                          static_cast<std::size_t>(c) * (format_.wBitsPerSample / 8);
  // Float samples can share the depth of 32 with integer ones, so they go to case 0 to keep the
  // two apart.
  switch (format_.wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT ? 0 : format_.wBitsPerSample) {
    case 0: {
      float value = 0.0f;
      std::memcpy(&value, p, 4);
      return value;
    }
    case 8:
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24:
      // The three bytes fill the top of the 32-bit value so that the shift back by 8 carries the
      // sign down: 00 00 80 becomes -8388608, which is -1.0.
      return static_cast<float>(static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (p[2] << 24)) >> 8) / 8388608.0f;
    default: {
      std::int32_t value = 0;
      std::memcpy(&value, p, 4);
      return static_cast<float>(value / 2147483648.0);
    }
  }
}

bool SecondaryBuffer::MixInto(float* mix, std::uint32_t frames) {
  if (!playing_ || frames_ == 0) return false;
  const double rate = frequency_ != 0 ? frequency_ : format_.nSamplesPerSec;
  // Source frames per output frame: 22050 Hz into a 44100 Hz mix is 0.5, so from a whole position
  // every second output frame falls halfway between two source frames.
  const double step = rate / mixer_->Rate();
  const float volume = Gain(volume_);
  // Pan lowers the far side only: at pan 600 the right stays at the buffer's volume and the left
  // drops to about half of it.
  const float left = volume * (pan_ > 0 ? Gain(-pan_) : 1.0f);
  const float right = volume * (pan_ < 0 ? Gain(pan_) : 1.0f);
  for (std::uint32_t f = 0; f < frames; ++f) {
    if (position_ >= frames_) {
      if (!looping_) {
        // Rewinding here makes the next Play start from the beginning.
        playing_ = false;
        position_ = 0;
        fraction_ = 0.0;
        return false;
      }
      // A step above 1 can land beyond the first frame, so the overshoot is kept instead of going
      // back to 0.
      position_ %= frames_;
    }
    // The last frame blends into frame 0 when looping; otherwise frames_ marks that it blends into
    // silence.
    const std::uint32_t next = position_ + 1 < frames_ ? position_ + 1 : (looping_ ? 0 : frames_);
    for (int c = 0; c < 2; ++c) {
      float value = Sample(position_, c);
      if (fraction_ != 0.0) {
        const float after = next < frames_ ? Sample(next, c) : 0.0f;
        value += static_cast<float>((after - value) * fraction_);
      }
      mix[2 * f + static_cast<std::uint32_t>(c)] += value * (c == 0 ? left : right);
    }
    fraction_ += step;
    // The whole part moves the cursor and fraction_ stays below 1: 0.75 plus a step of 0.5 moves
    // one frame and leaves 0.25.
    const auto whole = static_cast<std::uint32_t>(fraction_);
    position_ += whole;
    fraction_ -= whole;
  }
  return true;
}

HRESULT PrimaryBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
  if (playCursor != nullptr) *playCursor = 0;
  if (writeCursor != nullptr) *writeCursor = 0;
  return DS_OK;
}

HRESULT PrimaryBuffer::GetFrequency(DWORD* frequency) {
  if (frequency == nullptr) return DSERR_INVALIDPARAM;
  *frequency = format_.nSamplesPerSec;
  return DS_OK;
}

HRESULT PrimaryBuffer::GetStatus(DWORD* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
  return DS_OK;
}

// This class has no link to the mixer: an accepted format shows only in GetFrequency, and a
// refused one leaves the last in place.
HRESULT PrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (format == nullptr || format->wFormatTag != mmdevice::WAVE_FORMAT_PCM || format->nChannels == 0 ||
      format->nChannels > 2 || (format->wBitsPerSample != 8 && format->wBitsPerSample != 16))
    return DSERR_BADFORMAT;
  format_ = *format;
  return DS_OK;
}

}  // namespace dsound
