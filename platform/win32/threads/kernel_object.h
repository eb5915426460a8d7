#pragma once
// Objects behind the HANDLEs that this layer gives out. Every object is
// registered while it lives, so that a stale or made-up handle is refused
// with ERROR_INVALID_HANDLE rather than followed.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;
};

// Registers the object and returns its handle; the registry owns it from now on.
HANDLE RegisterKernelObject(KernelObject* object);

// The object behind a live handle, else null (and the last error is set to
// ERROR_INVALID_HANDLE). Takes the registry's lock.
KernelObject* FindKernelObject(HANDLE handle);

namespace kernel_object_detail {

// How many handles have been closed so far, counted before the object goes.
// A lookup remembered under one count holds while the count is unchanged:
// its handle cannot have been closed, nor its address been given to another
// object, in between.
extern std::atomic<std::uint64_t> g_closedHandles;

// The last handles that one thread found of one kind, each with the close
// count it was found under. A few, for a thread that reads several files
// by turns.
template <typename T>
class RememberedLookups {
 public:
  T* Find(HANDLE handle, std::uint64_t closes) const {
    const Entry& entry = entries_[SlotOf(handle)];
    return entry.handle == handle && entry.closes == closes ? entry.object : nullptr;
  }
  void Remember(HANDLE handle, std::uint64_t closes, T* object) { entries_[SlotOf(handle)] = {handle, closes, object}; }

 private:
  struct Entry {
    HANDLE handle = nullptr;
    std::uint64_t closes = 0;
    T* object = nullptr;
  };
  static constexpr std::size_t kEntries = 4;
  // Objects are at least 16-byte aligned: the bits above tell them apart.
  static std::size_t SlotOf(HANDLE handle) { return (reinterpret_cast<std::uintptr_t>(handle) >> 4) % kEntries; }

  Entry entries_[kEntries];
};

}  // namespace kernel_object_detail

// The object behind a live handle if it is of type T, else null (and the
// last error is set to ERROR_INVALID_HANDLE). The pointer stays valid until
// CloseHandle is called on the handle; callers must not close a handle that
// another thread is still using, as on Windows.
//
// A file is read in many calls on one handle: each thread remembers what it
// found, so that finding it again costs one load of the close count rather
// than the registry's lock and a type check.
template <typename T>
T* FindKernelObjectOf(HANDLE handle) {
  thread_local kernel_object_detail::RememberedLookups<T> remembered;
  const std::uint64_t closes = kernel_object_detail::g_closedHandles.load(std::memory_order_acquire);
  if (T* known = remembered.Find(handle, closes)) return known;
  T* object = dynamic_cast<T*>(FindKernelObject(handle));
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  remembered.Remember(handle, closes, object);
  return object;
}

}  // namespace win32
