#pragma once
// What stands behind the default render endpoint: SDL's default audio
// output (sdl_endpoint.cpp), or an endpoint that a test installs and plays
// by hand. An endpoint opens once per audio client, tells its shared-mode
// format, and, while started, takes frames from the client's endpoint
// buffer at its own pace.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mmdevice/audio_client.h"

namespace mmdevice {

// What an opened endpoint offers.
struct EndpointDescription {
  // A cbSize of 0 describes a plain WAVEFORMATEX (the extension unused).
  WAVEFORMATEXTENSIBLE mixFormat;
  REFERENCE_TIME defaultPeriod;
  REFERENCE_TIME minimumPeriod;
  // Buffer sizes must be multiples of this many frames; 0 or 1: any.
  UINT32 alignmentFrames;
  // The shortest endpoint buffer the device keeps, whatever shorter one a
  // client asks for (as shared mode may give more than asked); 0: none.
  REFERENCE_TIME minimumBufferDuration;
};

// The frames queued between a client and its endpoint. Thread-safe: the
// client's thread appends, the endpoint's takes.
class EndpointBuffer {
 public:
  void Configure(UINT32 blockAlign, UINT32 frames);
  UINT32 Frames() const { return frames_; }
  UINT32 Padding();
  // Null when more frames are asked for than there is room for, or while a
  // reservation is open.
  BYTE* Reserve(UINT32 frames);
  // Queues the first `frames` of the reservation; false without one or when
  // `frames` exceeds it.
  bool Commit(UINT32 frames, bool silent);
  // Copies up to `frames` queued frames to `out` and zeroes the rest of the
  // `frames`; returns the frames copied, which the clock counts.
  UINT32 Take(BYTE* out, UINT32 frames);
  UINT64 PlayedFrames();
  // After this every query of the client reports a lost device.
  void Invalidate();
  bool Invalidated();

 private:
  std::mutex mutex_;
  UINT32 blockAlign_ = 0;
  UINT32 frames_ = 0;
  std::vector<BYTE> ring_;
  std::vector<BYTE> staging_;
  UINT32 readFrame_ = 0;
  UINT32 queued_ = 0;
  UINT32 reserved_ = 0;
  bool reserving_ = false;
  UINT64 played_ = 0;
  bool invalidated_ = false;
};

class Endpoint {
 public:
  virtual ~Endpoint() = default;
  // False when there is no output device.
  virtual bool Available() = 0;
  virtual std::u16string FriendlyName() = 0;
  // Opens the device for one client; false when it cannot be opened.
  virtual bool Open(EndpointDescription* description) = 0;
  // Starts taking frames from `buffer`, which outlives the Stop.
  virtual bool Start(EndpointBuffer* buffer) = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
};

// The endpoint every device stands for from now on; null goes back to the
// default one: the scripted run's sound file when the run asks for one,
// else SDL's output. The caller keeps ownership and restores null before
// destroying it.
void SetEndpoint(Endpoint* endpoint);
Endpoint& CurrentEndpoint();
Endpoint& SdlEndpoint();
// Null unless a scripted run writes its sound to a file
// (frame_file_endpoint.cpp).
Endpoint* FrameFileEndpoint();

// The frames an output takes from the endpoint buffer at a time.
inline constexpr int kOutputBlockFrames = 128;

// The description of a stereo output at `rate` Hz, in 32-bit float or
// 16-bit integers, that takes kOutputBlockFrames at a time: a period of
// four such blocks and a buffer of four periods at least.
void DescribeStereoOutput(UINT32 rate, bool isFloat, EndpointDescription* description);

}  // namespace mmdevice
