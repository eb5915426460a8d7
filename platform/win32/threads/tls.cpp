#include <array>
#include <atomic>
#include <mutex>

#include "platform/win32/threads/threads.h"

namespace win32 {
namespace {

constexpr DWORD kSlotCount = 1088;  // as many as Windows offers

// A slot's generation changes at every TlsAlloc, so that a value stored
// under an earlier use of the slot reads as 0 in every thread.
struct SlotTable {
  std::mutex mutex;
  std::array<bool, kSlotCount> used{};
  std::array<std::atomic<unsigned>, kSlotCount> generation{};
};

SlotTable& slots() {
  static SlotTable* table = new SlotTable;  // lives to the end of the process
  return *table;
}

struct ThreadValue {
  unsigned generation = 0;
  void* value = nullptr;
};

thread_local std::array<ThreadValue, kSlotCount> t_values;

bool IsAllocated(DWORD index) {
  if (index >= kSlotCount) return false;
  SlotTable& table = slots();
  std::lock_guard lock(table.mutex);
  return table.used[index];
}

}  // namespace

DWORD TlsAlloc() {
  SlotTable& table = slots();
  std::lock_guard lock(table.mutex);
  for (DWORD index = 0; index < kSlotCount; ++index) {
    if (!table.used[index]) {
      table.used[index] = true;
      table.generation[index].fetch_add(1, std::memory_order_relaxed);
      return index;
    }
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  SlotTable& table = slots();
  std::lock_guard lock(table.mutex);
  if (index >= kSlotCount || !table.used[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  table.used[index] = false;
  return TRUE;
}

void* TlsGetValue(DWORD index) {
  if (!IsAllocated(index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  const ThreadValue& slot = t_values[index];
  return slot.generation == slots().generation[index].load(std::memory_order_relaxed) ? slot.value : nullptr;
}

BOOL TlsSetValue(DWORD index, void* value) {
  if (!IsAllocated(index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_values[index] = {slots().generation[index].load(std::memory_order_relaxed), value};
  return TRUE;
}

}  // namespace win32
