#include "platform/win32/threads/kernel_object.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace win32 {
namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

struct Registry {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::unique_ptr<KernelObject>> objects;
};

Registry& registry() {
  static Registry* instance = new Registry;  // lives to the end of the process
  return *instance;
}

}  // namespace

namespace kernel_object_detail {
std::atomic<std::uint64_t> g_closedHandles{0};
}  // namespace kernel_object_detail

void SetLastError(DWORD error) { t_lastError = error; }

DWORD GetLastError() { return t_lastError; }

HANDLE RegisterKernelObject(KernelObject* object) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  HANDLE handle = static_cast<HANDLE>(object);
  r.objects.emplace(handle, std::unique_ptr<KernelObject>(object));
  return handle;
}

KernelObject* FindKernelObject(HANDLE handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.objects.find(handle);
  if (it == r.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<KernelObject> object;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.objects.find(handle);
    if (it == r.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    r.objects.erase(it);
    // Before the object goes and its address may be handed out again.
    kernel_object_detail::g_closedHandles.fetch_add(1, std::memory_order_acq_rel);
  }
  // Destroyed outside the lock: closing a file may flush and take time.
  object.reset();
  return TRUE;
}

}  // namespace win32
