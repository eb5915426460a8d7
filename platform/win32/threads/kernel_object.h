#pragma once
// Objects behind the HANDLEs that this layer gives out. Every object is
// registered while it lives, so that a stale or made-up handle is refused
// with ERROR_INVALID_HANDLE rather than followed.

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

// The object behind a live handle if it is of type T, else null (and the
// last error is set to ERROR_INVALID_HANDLE). The pointer stays valid until
// CloseHandle is called on the handle; callers must not close a handle that
// another thread is still using, as on Windows.
KernelObject* FindKernelObject(HANDLE handle);

template <typename T>
T* FindKernelObjectOf(HANDLE handle) {
  T* object = dynamic_cast<T*>(FindKernelObject(handle));
  if (object == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace win32
