// Samples and their buffers: the bytes are the sample's own, and every
// buffer asked of it is a copy, so that a caller may keep a buffer past
// the sample.

#include "platform/mediafoundation/samples.h"

#include <new>
#include <utility>

namespace mf {

namespace {

// A decoded frame's bytes are moved through MakeSample into a Sample, which keeps them with their
// time. Asking the sample for its buffer copies those bytes into a new Buffer, and Lock gives the
// caller a pointer to that copy. No later step writes to the sample's own bytes, so repeated
// requests start from the same data.
class Buffer final : public win32::ComObject<IMFMediaBuffer, IID_IMFAttributes> {
 public:
  explicit Buffer(std::vector<BYTE> data) : data_(std::move(data)) {}
  // The pointer stays valid while the buffer object lives, since data_ is not resized after
  // construction. No lock state is kept, so Unlock has nothing to undo. Both lengths are optional
  // and equal.
  HRESULT Lock(BYTE** data, DWORD* maxLength, DWORD* currentLength) override {
    if (data == nullptr) return win32::E_POINTER;
    *data = data_.data();
    if (maxLength != nullptr) *maxLength = static_cast<DWORD>(data_.size());
    if (currentLength != nullptr) *currentLength = static_cast<DWORD>(data_.size());
    return win32::S_OK;
  }
  HRESULT Unlock() override { return win32::S_OK; }
  HRESULT GetCurrentLength(DWORD* length) override {
    if (length == nullptr) return win32::E_POINTER;
    *length = static_cast<DWORD>(data_.size());
    return win32::S_OK;
  }

 private:
  std::vector<BYTE> data_;
};

class Sample final : public win32::ComObject<IMFSample, IID_IMFAttributes> {
 public:
  Sample(std::vector<BYTE> data, LONGLONG time) : data_(std::move(data)), time_(time) {}
  HRESULT GetSampleTime(LONGLONG* time) override {
    if (time == nullptr) return win32::E_POINTER;
    *time = time_;
    return win32::S_OK;
  }
  HRESULT ConvertToContiguousBuffer(IMFMediaBuffer** buffer) override { return GetBufferByIndex(0, buffer); }
  HRESULT GetBufferByIndex(DWORD index, IMFMediaBuffer** buffer) override {
    if (buffer == nullptr) return win32::E_POINTER;
    *buffer = nullptr;
    // A sample holds one buffer, so index 0 is the only one.
    if (index != 0) return win32::E_INVALIDARG;
    *buffer = new (std::nothrow) Buffer(data_);
    return *buffer != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }

 private:
  std::vector<BYTE> data_;
  LONGLONG time_;
};

}  // namespace

IMFSample* MakeSample(std::vector<BYTE> data, LONGLONG time) {
  return new (std::nothrow) Sample(std::move(data), time);
}

}  // namespace mf
