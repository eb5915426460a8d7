/*
 * Plays the audio device for a client: the constructor registers the object with mmdevice and the
 * destructor clears that registration. Open hands the client the format and timing the test has
 * set, Start lends the client's buffer and Stop gives it up again. Between those two calls Play,
 * Padding and LoseDevice reach the client through the lent pointer. One mutex guards that pointer
 * and the record of played bytes.
 */
#include "tests/support/test_endpoint.h"

namespace test_support {

using mmdevice::WAVEFORMATEXTENSIBLE;

namespace {

WAVEFORMATEXTENSIBLE Stereo(std::uint32_t rate, std::uint16_t containerBits, std::uint16_t validBits,
                            const win32::GUID& subFormat) {
  WAVEFORMATEXTENSIBLE format{};
  format.Format.wFormatTag = mmdevice::WAVE_FORMAT_EXTENSIBLE;
  format.Format.nChannels = 2;
  format.Format.nSamplesPerSec = rate;
  format.Format.wBitsPerSample = containerBits;
  // Bytes in one frame of both channels, counted from the container and not from the valid bits:
  // 24 valid bits in a 32-bit container give 2 * 32 / 8 = 8.
  format.Format.nBlockAlign = static_cast<std::uint16_t>(2 * containerBits / 8);
  format.Format.nAvgBytesPerSec = rate * format.Format.nBlockAlign;
  format.Format.cbSize = mmdevice::kExtensibleExtraSize;
  format.Samples.wValidBitsPerSample = validBits;
  format.dwChannelMask = mmdevice::SPEAKER_FRONT_LEFT | mmdevice::SPEAKER_FRONT_RIGHT;
  format.SubFormat = subFormat;
  return format;
}

}  // namespace

WAVEFORMATEXTENSIBLE TestEndpoint::FloatStereo(std::uint32_t rate) {
  return Stereo(rate, 32, 32, mmdevice::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
}

WAVEFORMATEXTENSIBLE TestEndpoint::IntegerStereo(std::uint32_t rate, std::uint16_t containerBits,
                                                 std::uint16_t validBits) {
  return Stereo(rate, containerBits, validBits, mmdevice::KSDATAFORMAT_SUBTYPE_PCM);
}

WAVEFORMATEXTENSIBLE TestEndpoint::PlainPcm16Stereo(std::uint32_t rate) {
  WAVEFORMATEXTENSIBLE format{};
  // Takes over the leading Format part alone, so the valid bits, channel mask and subformat stay
  // zero.
  format.Format = Stereo(rate, 16, 16, mmdevice::KSDATAFORMAT_SUBTYPE_PCM).Format;
  format.Format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  format.Format.cbSize = 0;
  return format;
}

TestEndpoint::TestEndpoint(const WAVEFORMATEXTENSIBLE& mixFormat) : mixFormat_(mixFormat) {
  mmdevice::SetEndpoint(this);
}

TestEndpoint::~TestEndpoint() { mmdevice::SetEndpoint(nullptr); }

bool TestEndpoint::Open(mmdevice::EndpointDescription* description) {
  // Refuses before anything is counted, so opens_ holds successful openings only.
  if (!available) return false;
  description->mixFormat = mixFormat_;
  description->defaultPeriod = defaultPeriod;
  description->minimumPeriod = minimumPeriod;
  description->alignmentFrames = alignmentFrames;
  ++opens_;
  open_ = true;
  return true;
}

bool TestEndpoint::Start(mmdevice::EndpointBuffer* buffer) {
  std::lock_guard lock(mutex_);
  buffer_ = buffer;
  return true;
}

void TestEndpoint::Stop() {
  std::lock_guard lock(mutex_);
  buffer_ = nullptr;
}

void TestEndpoint::Close() { open_ = false; }

std::uint32_t TestEndpoint::Play(std::uint32_t frames) {
  std::lock_guard lock(mutex_);
  const std::size_t blockAlign = mixFormat_.Format.nBlockAlign;
  const std::size_t start = played_.size();
  // The new bytes start as zeros, so without a buffer 10 frames of 8 bytes still add 80 bytes of
  // silence while the result is 0.
  played_.resize(start + frames * blockAlign);
  if (buffer_ == nullptr) return 0;
  return buffer_->Take(played_.data() + start, frames);
}

std::vector<std::uint8_t> TestEndpoint::Played() {
  std::lock_guard lock(mutex_);
  return played_;
}

void TestEndpoint::LoseDevice() {
  std::lock_guard lock(mutex_);
  if (buffer_ != nullptr) buffer_->Invalidate();
}

std::uint32_t TestEndpoint::Padding() {
  std::lock_guard lock(mutex_);
  return buffer_ != nullptr ? buffer_->Padding() : 0;
}

}  // namespace test_support
