/*
 * Stands in for real vertex and index buffers with plain memory, and writes down what callers do
 * with them. The two Make functions check the arguments, ask whether a creation may succeed, then
 * build a buffer and log it in the caller's DeviceRecord. Each buffer keeps that record's pointer
 * and adds its locks and unlocks there, so the record must outlive its buffers. The live count and
 * the creation limit are shared by both kinds and by all records.
 */
#include "platform/directx/d3d9/d3d9_recording_buffers.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/directx/call_log.h"

namespace d3d9 {
namespace {

inline constexpr win32::IID IID_IDirect3DVertexBuffer9 = {
    0xB64BB1B5, 0xFD70, 0x4DF6, {0xBF, 0x91, 0x19, 0xD0, 0xA1, 0x24, 0x55, 0xE3}};
inline constexpr win32::IID IID_IDirect3DIndexBuffer9 = {
    0x7C9DD65E, 0xD3F7, 0x4529, {0xAC, 0xEE, 0x78, 0x58, 0x30, 0xAC, 0xDE, 0x35}};

// Raised and lowered by the buffer's constructor and destructor, so a count that stays up shows a
// reference never released.
std::atomic<int> g_alive{0};
// Creations still allowed before they fail; negative: never fail.
std::atomic<int> g_creationsLeft{-1};

bool CreationAllowed() {
  int left = g_creationsLeft.load();
  while (left >= 0) {
    if (left == 0) return false;
    // If another thread changed the count, the exchange fails and reloads left, and the loop tests
    // the new value. Two threads therefore cannot both take the last creation.
    if (g_creationsLeft.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

template <typename Interface, const win32::IID& kId>
class Buffer final : public win32::ComObject<Interface, kId> {
 public:
  Buffer(UINT length, DeviceRecord* record) : memory_(length, 0), record_(record) { ++g_alive; }
  ~Buffer() override { --g_alive; }

  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    if (data == nullptr || locked_) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (offset > memory_.size()) return D3DERR_INVALIDCALL;
    // The log below keeps the size as passed, so a request for the rest of the buffer shows as 0
    // there. Refused locks are not logged.
    const UINT whole = size == 0 ? static_cast<UINT>(memory_.size()) - offset : size;
    if (whole > memory_.size() - offset) return D3DERR_INVALIDCALL;
    directx::AppendToCallLog(record_->bufferLocks, BufferLock{this, offset, size, flags});
    locked_ = true;
    *data = memory_.data() + offset;
    return win32::S_OK;
  }
  HRESULT Unlock() override {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    ++record_->bufferUnlocks;
    return win32::S_OK;
  }
  const std::uint8_t* memory() const { return memory_.data(); }

 private:
  std::vector<std::uint8_t> memory_;
  DeviceRecord* record_;
  bool locked_ = false;
};

using VertexBuffer = Buffer<IDirect3DVertexBuffer9, IID_IDirect3DVertexBuffer9>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer9, IID_IDirect3DIndexBuffer9>;

// Bad arguments are turned away before CreationAllowed, so they do not use up an allowed creation.
template <typename Made, typename Interface>
HRESULT Make(bool index, UINT length, DWORD usage, DWORD format, int pool, DeviceRecord* record, Interface** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0) return D3DERR_INVALIDCALL;
  if (!CreationAllowed()) return D3DERR_NOTAVAILABLE;
  auto* made = new Made(length, record);
  // The cast logs the same interface pointer the caller receives, so the two can be compared.
  directx::AppendToCallLog(record->bufferCreations,
                           BufferCreation{static_cast<Interface*>(made), index, length, usage, format, pool});
  *out = made;
  return win32::S_OK;
}

}  // namespace

namespace recording {

// The vertex format code goes into the same log field that holds the index format for index
// buffers; the index flag tells them apart.
HRESULT MakeVertexBuffer(UINT length, DWORD usage, DWORD fvf, int pool, DeviceRecord* record,
                         IDirect3DVertexBuffer9** buffer) {
  return Make<VertexBuffer>(false, length, usage, fvf, pool, record, buffer);
}

HRESULT MakeIndexBuffer(UINT length, DWORD usage, int format, int pool, DeviceRecord* record,
                        IDirect3DIndexBuffer9** buffer) {
  return Make<IndexBuffer>(true, length, usage, static_cast<DWORD>(format), pool, record, buffer);
}

}  // namespace recording

// The cast is unchecked, so the buffer must have come from MakeVertexBuffer. The bytes can be read
// with or without a lock and last as long as the buffer.
const std::uint8_t* RecordingBufferMemory(const IDirect3DVertexBuffer9* buffer) {
  return buffer == nullptr ? nullptr : static_cast<const VertexBuffer*>(buffer)->memory();
}
const std::uint8_t* RecordingBufferMemory(const IDirect3DIndexBuffer9* buffer) {
  return buffer == nullptr ? nullptr : static_cast<const IndexBuffer*>(buffer)->memory();
}
int RecordingBuffersAlive() { return g_alive.load(); }
// With 2, two creations succeed and later ones fail until this is called again; a negative number
// lifts the limit.
void FailBufferCreations(int afterSuccesses) { g_creationsLeft = afterSuccesses; }

}  // namespace d3d9
