#pragma once
// The base video renderer: one input pin that asks the derived filter to
// check and take a media type, and a sample scheduler that hands each
// sample to the derived filter's DoRenderSample on the streaming thread
// once the graph's stream time reaches the sample's start time. While the
// filter is paused samples wait; a stop lets every waiting sample go
// unrendered. The end of the stream is reported to the graph as
// EC_COMPLETE.

#include <condition_variable>
#include <mutex>

#include "platform/dshow/base_classes.h"

namespace dshow {

class BaseVideoRenderer : public BaseFilter {
 public:
  BaseVideoRenderer();

  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Pause() override;
  HRESULT Stop() override;

  // The connected input pin's work, on the streaming thread.
  HRESULT ReceiveSample(IMediaSample* sample);
  HRESULT ReceiveEndOfStream();

  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;

 protected:
  ~BaseVideoRenderer() override;

 private:
  // Waits until the sample is due: true to render it, false when the
  // filter stopped first.
  bool WaitUntilDue(IMediaSample* sample);

  std::mutex mutex_;
  std::condition_variable changed_;
  FILTER_STATE state_ = State_Stopped;
  REFERENCE_TIME start_ = 0;
};

}  // namespace dshow
