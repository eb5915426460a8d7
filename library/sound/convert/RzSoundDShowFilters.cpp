/*
 * Feeds a file image held in memory into a DirectShow graph and taps the samples that come back.
 * Downstream pulls bytes through the reader's pin, which copies them out of the D_CMemStream.
 * Samples pushed into the grabber's input go to OnSample, which runs the callback and then passes
 * them to the output pin. The accepted type must be set before the grabber's input is connected,
 * and the input before the output. The image and the stream must outlive the reader that uses
 * them.
 */
#include "library/sound/convert/RzSoundDShowFilters.h"

#include <cstring>

namespace RuZiv {

namespace {

class ReaderPin final : public dshow::BasePin, public dshow::IAsyncReader {
 public:
  ReaderPin(dshow::BaseFilter* filter, D_CMemStream* stream, const dshow::GUID& major, const dshow::GUID& subtype)
      : BasePin(filter, dshow::PINDIR_OUTPUT), stream_(stream), major_(major), subtype_(subtype) {}

  // Both bases declare the reference-counting methods, so these forward to BasePin and the two
  // interfaces share one count.
  dshow::HRESULT QueryInterface(const dshow::IID& iid, void** object) override {
    return BasePin::QueryInterface(iid, object);
  }
  dshow::ULONG AddRef() override { return BasePin::AddRef(); }
  dshow::ULONG Release() override { return BasePin::Release(); }

  // Only the two GUIDs are filled in; the rest of the type stays empty.
  dshow::HRESULT GetPreferredType(dshow::AM_MEDIA_TYPE* type) override {
    *type = dshow::AM_MEDIA_TYPE{};
    type->majortype = major_;
    type->subtype = subtype_;
    return win32::S_OK;
  }
  // All or nothing: a range that runs past the end copies no bytes and gives S_FALSE, not a short
  // read.
  dshow::HRESULT SyncRead(dshow::LONGLONG position, dshow::LONG length, dshow::BYTE* buffer) override {
    return stream_->Read(position, length, buffer) ? win32::S_OK : win32::S_FALSE;
  }
  // Both figures are equal because the whole image is already in memory; either pointer may be
  // null.
  dshow::HRESULT Length(dshow::LONGLONG* total, dshow::LONGLONG* available) override {
    if (total != nullptr) *total = stream_->Length();
    if (available != nullptr) *available = stream_->Length();
    return win32::S_OK;
  }

 protected:
  void* QueryExtra(const dshow::IID& iid) override {
    // The cast must come before the pointer turns into void*: with two bases, the IAsyncReader
    // part has its own address.
    return iid == dshow::IID_IAsyncReader ? static_cast<dshow::IAsyncReader*>(this) : nullptr;
  }

 private:
  D_CMemStream* stream_;
  dshow::GUID major_;
  dshow::GUID subtype_;
};

class GrabberInput final : public dshow::BasePin {
 public:
  explicit GrabberInput(D_CSampleGrabber* grabber) : BasePin(grabber, dshow::PINDIR_INPUT), grabber_(grabber) {}
  dshow::HRESULT Receive(dshow::IMediaSample* sample) override { return grabber_->OnSample(sample); }
  // OnSample forwards only samples, so the end of the stream needs its own way downstream.
  dshow::HRESULT EndOfStream() override { return grabber_->Output()->DeliverEndOfStream(); }

 protected:
  dshow::HRESULT CheckMediaType(const dshow::AM_MEDIA_TYPE* type) override {
    return grabber_->Accepts(type) ? win32::S_OK : dshow::VFW_E_TYPE_NOT_ACCEPTED;
  }

 private:
  D_CSampleGrabber* grabber_;
};

// Offers what the input pin was connected with.
class GrabberOutput final : public dshow::BasePin {
 public:
  explicit GrabberOutput(D_CSampleGrabber* grabber) : BasePin(grabber, dshow::PINDIR_OUTPUT), grabber_(grabber) {}
  dshow::HRESULT GetPreferredType(dshow::AM_MEDIA_TYPE* type) override {
    // The output has no type of its own to offer until the input is connected.
    if (!grabber_->Input()->IsConnected()) return win32::S_FALSE;
    return dshow::CopyMediaType(type, &grabber_->Input()->Type());
  }

 private:
  D_CSampleGrabber* grabber_;
};

}  // namespace

// The image is not copied. A length beyond the data is cut: size 1000 and start 100 give 900 bytes
// for length -1 and for length 950 alike. start must lie within 0 to size.
D_CMemStream::D_CMemStream(const std::uint8_t* data, std::int64_t size, std::int64_t start, std::int64_t length)
    : data_(data + start), length_(length < 0 ? size - start : std::min(length, size - start)) {}

bool D_CMemStream::Read(std::int64_t position, std::int32_t count, std::uint8_t* out) const {
  // Subtracting avoids an overflow of position + count. With length 100, position 90 allows a
  // count of 10 but not 20; a count of 0 at position 100 still succeeds.
  if (position < 0 || count < 0 || position > length_ || count > length_ - position) return false;
  std::memcpy(out, data_ + position, static_cast<std::size_t>(count));
  return true;
}

D_CMemReader::D_CMemReader(D_CMemStream* stream, const dshow::GUID& majorType, const dshow::GUID& subtype,
                           dshow::HRESULT* result) {
  // The pin is handed over as a unique_ptr; output_ is a plain pointer for later use and must not
  // be deleted.
  output_ = AddPin(std::make_unique<ReaderPin>(this, stream, majorType, subtype));
  if (result != nullptr) *result = win32::S_OK;
}

dshow::IPin* D_CMemReader::GetPin(int index) { return index == 0 ? static_cast<dshow::IPin*>(output_) : nullptr; }

D_CSampleGrabber::D_CSampleGrabber(dshow::HRESULT* result) {
  input_ = AddPin(std::make_unique<GrabberInput>(this));
  output_ = AddPin(std::make_unique<GrabberOutput>(this));
  if (result != nullptr) *result = win32::S_OK;
}

// Keeps just the major type and subtype, so the format block plays no part in what Accepts
// compares.
dshow::HRESULT D_CSampleGrabber::SetAcceptedMediaType(const dshow::AM_MEDIA_TYPE* type) {
  if (type == nullptr) return win32::E_POINTER;
  acceptedMajor_ = type->majortype;
  acceptedSubtype_ = type->subtype;
  return win32::S_OK;
}

bool D_CSampleGrabber::Accepts(const dshow::AM_MEDIA_TYPE* type) const {
  return type->majortype == acceptedMajor_ && type->subtype == acceptedSubtype_;
}

dshow::HRESULT D_CSampleGrabber::GetConnectedMediaType(dshow::AM_MEDIA_TYPE* type) {
  if (type == nullptr) return win32::E_POINTER;
  return input_->ConnectionMediaType(type);
}

dshow::HRESULT D_CSampleGrabber::SetCallback(SampleGrabberCallback callback, void* context) {
  callback_ = callback;
  context_ = context;
  return win32::S_OK;
}

// The callback sees the sample before anything downstream does. Its result and Deliver's are both
// ignored, so upstream gets S_OK regardless, and the grabber also works with its output
// unconnected.
dshow::HRESULT D_CSampleGrabber::OnSample(dshow::IMediaSample* sample) {
  if (callback_ != nullptr) callback_(sample, context_);
  if (output_->IsConnected()) output_->Deliver(sample);
  return win32::S_OK;
}

}  // namespace RuZiv
