// The output of a scripted run that asks for its sound in a file
// (win32/automation): no device, but a file that takes one frame time of
// sound for each frame the game presents, so that the sound of frame N
// lies at the same place of the file in every run however fast the run
// goes. 48000 Hz, 32-bit float, stereo, no header. The client's playback
// thread fills the endpoint buffer at its own pace; at each frame the main
// thread waits for it a little, so that a thread woken late is not written
// as a gap. The file is made when the endpoint is, at the first use of the
// output, and the frames presented before that are written as silence.

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mmdevice/endpoint.h"
#include "platform/win32/automation/automation.h"

namespace mmdevice {
namespace {

constexpr UINT32 kRate = 48000;
constexpr UINT32 kChannels = 2;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// Far longer than the playback thread sleeps between two refills (a few
// milliseconds), so that only an output that stopped feeding is written as
// silence, never a thread that a loaded machine left unscheduled for a
// while: then the file would differ from run to run. It costs its length
// only once per stop of the feeding.
constexpr auto kLongestWait = std::chrono::seconds(5);

class FrameFileOutput final : public Endpoint {
 public:
  explicit FrameFileOutput(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    WriteUpTo(win32::automation::RunNanoseconds());
    win32::automation::SetFrameListener([this](std::int64_t runNanoseconds) { WriteUpTo(runNanoseconds); });
  }

  bool Available() override { return file_ != nullptr; }
  std::u16string FriendlyName() override { return u"Sound file of the scripted run"; }

  bool Open(EndpointDescription* description) override {
    if (file_ == nullptr) return false;
    DescribeStereoOutput(kRate, true, description);
    return true;
  }

  bool Start(EndpointBuffer* buffer) override {
    std::lock_guard lock(mutex_);
    buffer_ = buffer;
    return true;
  }

  void Stop() override {
    std::lock_guard lock(mutex_);
    buffer_ = nullptr;
  }

  // The file stays open to the end of the run: an output started again
  // writes on.
  void Close() override {}

 private:
  void WriteUpTo(std::int64_t runNanoseconds) {
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) return;
    const std::int64_t due = runNanoseconds * kRate / kNanosecondsPerSecond;
    while (written_ < due) {
      UINT32 frames = static_cast<UINT32>(std::min<std::int64_t>(due - written_, kRate));
      if (buffer_ != nullptr && buffer_->Frames() != 0) frames = std::min(frames, buffer_->Frames());
      samples_.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
      if (buffer_ != nullptr) {
        WaitForQueued(frames);
        buffer_->Take(reinterpret_cast<BYTE*>(samples_.data()), frames);
      }
      std::fwrite(samples_.data(), sizeof(float), samples_.size(), file_);
      written_ += frames;
    }
    std::fflush(file_);
  }

  // Real time, not the run's stepped clock: the playback thread is real.
  // After a wait in vain (the output stopped feeding, as while the sound is
  // suspended) no frame waits until the thread has caught up again.
  void WaitForQueued(UINT32 frames) {
    if (stalled_) {
      stalled_ = buffer_->Padding() < frames;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (buffer_->Padding() < frames && !buffer_->Invalidated()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        stalled_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::FILE* file_;
  std::mutex mutex_;
  EndpointBuffer* buffer_ = nullptr;
  std::int64_t written_ = 0;
  bool stalled_ = false;
  std::vector<float> samples_;
};

}  // namespace

Endpoint* FrameFileEndpoint() {
  static Endpoint* output = [] () -> Endpoint* {
    const std::string path = win32::automation::SoundFile();
    return path.empty() ? nullptr : new FrameFileOutput(path);  // lives to the end of the process
  }();
  return output;
}

}  // namespace mmdevice
