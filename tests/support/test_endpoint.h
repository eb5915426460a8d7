#pragma once
// A render endpoint that the test plays by hand: while it exists every
// audio device is this endpoint, and each Play takes frames from the
// client's endpoint buffer and keeps them for the test to read back.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/mmdevice/endpoint.h"

namespace test_support {

class TestEndpoint : public mmdevice::Endpoint {
 public:
  // Extensible formats (cbSize 22), stereo.
  static mmdevice::WAVEFORMATEXTENSIBLE FloatStereo(std::uint32_t rate);
  static mmdevice::WAVEFORMATEXTENSIBLE IntegerStereo(std::uint32_t rate, std::uint16_t containerBits,
                                                      std::uint16_t validBits);
  // A plain 16-bit WAVEFORMATEX (cbSize 0).
  static mmdevice::WAVEFORMATEXTENSIBLE PlainPcm16Stereo(std::uint32_t rate);

  explicit TestEndpoint(const mmdevice::WAVEFORMATEXTENSIBLE& mixFormat);
  ~TestEndpoint() override;

  // What the endpoint offers; change before the client opens it.
  bool available = true;
  std::int64_t defaultPeriod = 100'000;
  std::int64_t minimumPeriod = 30'000;
  std::uint32_t alignmentFrames = 0;

  // Takes `frames` frames (silence where nothing is queued); returns how
  // many came from the client.
  std::uint32_t Play(std::uint32_t frames);
  // The bytes played so far.
  std::vector<std::uint8_t> Played();
  // Every query of the client fails as for a removed device from now on.
  void LoseDevice();
  // Frames queued and not played.
  std::uint32_t Padding();
  int OpenCount() const { return opens_; }
  bool IsOpen() const { return open_; }

  bool Available() override { return available; }
  std::u16string FriendlyName() override { return u"Test output"; }
  bool Open(mmdevice::EndpointDescription* description) override;
  bool Start(mmdevice::EndpointBuffer* buffer) override;
  void Stop() override;
  void Close() override;

 private:
  mmdevice::WAVEFORMATEXTENSIBLE mixFormat_;
  std::mutex mutex_;
  mmdevice::EndpointBuffer* buffer_ = nullptr;
  std::vector<std::uint8_t> played_;
  int opens_ = 0;
  bool open_ = false;
};

}  // namespace test_support
