/*
 * Writes vertex and index elements into a system-memory copy and passes the same range on to the
 * device. Both public uploads share one routine and differ only in the handle type and the device
 * call they hand it. Deletion releases the device side and then the copy, while constant buffers
 * have only a device object to release here.
 */
#include "library/graphics/hardware3d/RzGraphicsUserBuffer.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHardwareOps.h"

namespace RuZiv {

namespace {

using DeviceUpload = int (*)(BufferHandleEntry*, int, const void*, int);

int Upload(int type, DeviceUpload deviceUpload, int first, const void* data, int count, ObjectHandle handle) {
  BufferHandleEntry* buffer = Graphics_Buffer_Lookup(handle, type);
  if (buffer == nullptr || first < 0 || count < 0) return -1;
  // Added as long long, since first = 2147483647 with count = 1 would overflow an int and slip
  // past the capacity test.
  if (static_cast<long long>(first) + count > buffer->capacity) return -1;
  // A count of 0 may come with null data; it copies nothing but still reaches the device call.
  if (count > 0 && (data == nullptr || buffer->contents == nullptr)) return -1;
  const auto offset = static_cast<std::size_t>(first) * static_cast<std::size_t>(buffer->elementSize);
  const auto bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(buffer->elementSize);
  // memmove allows `data` to point into the buffer's own contents.
  if (bytes > 0) std::memmove(buffer->contents + offset, data, bytes);
  return deviceUpload(buffer, first, data, count) < 0 ? -1 : 0;
}

}  // namespace

BufferHandleEntry* Graphics_Buffer_Lookup(ObjectHandle handle, int type) {
  if (handle <= 0 || (handle & kHandleTypeMask) >> kHandleTypeShift != type) return nullptr;
  // Other handle types are refused even when handle and `type` agree, because their entries have a
  // different layout from the cast below.
  if (type != kHandleType_VertexBuffer && type != kHandleType_IndexBuffer) return nullptr;
  if (Handle_WaitAsync(handle) < 0) return nullptr;
  return reinterpret_cast<BufferHandleEntry*>(Handle_Lookup(handle));
}

int Graphics_VertexBuffer_Upload(int first, const void* data, int count, ObjectHandle handle) {
  return Upload(kHandleType_VertexBuffer, &Graphics_Hardware_VertexBufferUpload, first, data, count, handle);
}

int Graphics_IndexBuffer_Upload(int first, const void* data, int count, ObjectHandle handle) {
  return Upload(kHandleType_IndexBuffer, &Graphics_Hardware_IndexBufferUpload, first, data, count, handle);
}

int Graphics_Buffer_OnCreate(HandleEntryHeader* /*entry*/) { return 0; }

int Graphics_Buffer_OnDelete(HandleEntryHeader* entry) {
  auto* buffer = reinterpret_cast<BufferHandleEntry*>(entry);
  Graphics_Hardware_ReleaseBuffer(buffer);
  Memory_Free(buffer->contents);
  buffer->contents = nullptr;
  return 0;
}

int Graphics_ConstantBuffer_OnCreate(HandleEntryHeader* /*entry*/) { return 0; }

int Graphics_ConstantBuffer_OnDelete(HandleEntryHeader* entry) {
  auto* buffer = reinterpret_cast<ConstantBufferEntry*>(entry);
  // An entry can be deleted before it ever got a device buffer.
  if (buffer->d3d11Buffer != nullptr) Graphics_Hardware_ReleaseConstantBuffer(buffer);
  return 0;
}

}  // namespace RuZiv
