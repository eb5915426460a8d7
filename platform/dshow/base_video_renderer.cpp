/*
 * Samples are paced by blocking the thread that delivers them. The input pin forwards to
 * ReceiveSample, which sits in WaitUntilDue until the sample is due or the filter stops, then
 * calls the derived filter. Run, Pause and Stop change the state and start time under the same
 * mutex and wake the waiting thread.
 */
#include "platform/dshow/base_video_renderer.h"

#include <memory>

#include "platform/dshow/graph_clock.h"

namespace dshow {

namespace {

class RendererInput final : public BasePin {
 public:
  explicit RendererInput(BaseVideoRenderer* renderer)
      : BasePin(renderer, PINDIR_INPUT), renderer_(renderer) {}
  HRESULT Receive(IMediaSample* sample) override { return renderer_->ReceiveSample(sample); }
  HRESULT EndOfStream() override { return renderer_->ReceiveEndOfStream(); }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    // Any answer but S_OK, S_FALSE included, reaches the connecting pin as the same refusal.
    return renderer_->CheckMediaType(type) == win32::S_OK ? win32::S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  void OnConnected() override { renderer_->SetMediaType(&Type()); }

 private:
  BaseVideoRenderer* renderer_;
};

// The scheduler looks at the graph clock this often while a sample waits;
// the clock may be a test's, which moves without telling anyone.
constexpr auto kPollInterval = std::chrono::milliseconds(1);

}  // namespace

BaseVideoRenderer::BaseVideoRenderer() { AddPin(std::make_unique<RendererInput>(this)); }

BaseVideoRenderer::~BaseVideoRenderer() = default;

HRESULT BaseVideoRenderer::Run(REFERENCE_TIME start) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State_Running;
  start_ = start;
  changed_.notify_all();
  return win32::S_OK;
}

HRESULT BaseVideoRenderer::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State_Paused;
  changed_.notify_all();
  return win32::S_OK;
}

HRESULT BaseVideoRenderer::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State_Stopped;
  changed_.notify_all();
  return win32::S_OK;
}

bool BaseVideoRenderer::WaitUntilDue(IMediaSample* sample) {
  REFERENCE_TIME due = 0;
  REFERENCE_TIME end = 0;
  const bool timed = sample->GetTime(&due, &end) == win32::S_OK;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Tested before the due time, so a stop wins even over a sample that is already due.
    if (state_ == State_Stopped) return false;
    // With start_ at 5000000 and a due time of 400000, the sample goes out once the clock reads
    // 5400000. A late one goes at once.
    if (state_ == State_Running && (!timed || GraphClockNow() - start_ >= due)) return true;
    // The wait gives up the mutex, which lets Run, Pause and Stop get in.
    changed_.wait_for(lock, kPollInterval);
  }
}

HRESULT BaseVideoRenderer::ReceiveSample(IMediaSample* sample) {
  if (sample == nullptr) return win32::E_POINTER;
  // The mutex is free again after this, so a slow DoRenderSample does not hold up the control
  // calls.
  if (!WaitUntilDue(sample)) return win32::S_FALSE;
  // A sample the filter refuses is dropped; the stream goes on.
  DoRenderSample(sample);
  return win32::S_OK;
}

HRESULT BaseVideoRenderer::ReceiveEndOfStream() {
  NotifyGraph(EC_COMPLETE);
  return win32::S_OK;
}

}  // namespace dshow
