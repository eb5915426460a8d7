#pragma once
// The layer's own DirectShow filters for decoding a file image: a memory
// stream over the image, a reader filter that offers it as a pull stream
// of a given media type, and a sample grabber that hands every sample of
// an accepted type to a callback on its way downstream.

#include <cstdint>
#include <memory>

#include "platform/dshow/base_classes.h"

namespace RuZiv {

class D_CMemStream {
 public:
  // length -1: to the end of the data.
  D_CMemStream(const std::uint8_t* data, std::int64_t size, std::int64_t start, std::int64_t length);
  std::int64_t Length() const { return length_; }
  // Bytes at `position`; false when the range leaves the stream.
  bool Read(std::int64_t position, std::int32_t count, std::uint8_t* out) const;

 private:
  const std::uint8_t* data_;
  std::int64_t length_;
};

// A source filter over a memory stream, which it does not own.
class D_CMemReader final : public dshow::BaseFilter {
 public:
  D_CMemReader(D_CMemStream* stream, const dshow::GUID& majorType, const dshow::GUID& subtype,
               dshow::HRESULT* result);
  dshow::IPin* GetPin(int index);

 private:
  dshow::BasePin* output_;
};

using SampleGrabberCallback = int (*)(dshow::IMediaSample* sample, void* context);

class D_CSampleGrabber final : public dshow::BaseFilter {
 public:
  explicit D_CSampleGrabber(dshow::HRESULT* result);
  dshow::HRESULT SetAcceptedMediaType(const dshow::AM_MEDIA_TYPE* type);
  // A copy the caller frees with FreeMediaType.
  dshow::HRESULT GetConnectedMediaType(dshow::AM_MEDIA_TYPE* type);
  dshow::HRESULT SetCallback(SampleGrabberCallback callback, void* context);

  // Called by its input pin for each sample.
  dshow::HRESULT OnSample(dshow::IMediaSample* sample);
  bool Accepts(const dshow::AM_MEDIA_TYPE* type) const;
  dshow::BasePin* Output() const { return output_; }
  dshow::BasePin* Input() const { return input_; }

 private:
  dshow::BasePin* input_;
  dshow::BasePin* output_;
  dshow::GUID acceptedMajor_{};
  dshow::GUID acceptedSubtype_{};
  SampleGrabberCallback callback_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace RuZiv
