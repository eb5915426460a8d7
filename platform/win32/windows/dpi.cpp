/*
 * Keeps the process's DPI awareness in one atomic, so that the first valid setting wins without a
 * lock.
 */
#include "platform/win32/windows/dpi.h"

#include <atomic>

namespace win32 {
namespace {

std::atomic<int> g_awareness{-1};  // -1: never set

}  // namespace

HRESULT SetProcessDpiAwareness(PROCESS_DPI_AWARENESS value) {
  if (value < PROCESS_DPI_UNAWARE || value > PROCESS_PER_MONITOR_DPI_AWARE) return E_INVALIDARG;
  int expected = -1;
  // The exchange succeeds only from -1. Once 1 is stored, a later call with 2, or even 1 again,
  // gets E_ACCESSDENIED.
  return g_awareness.compare_exchange_strong(expected, value) ? S_OK : E_ACCESSDENIED;
}

HRESULT GetProcessDpiAwareness(HANDLE process, PROCESS_DPI_AWARENESS* value) {
  if (process != nullptr) return E_INVALIDARG;
  if (value == nullptr) return E_POINTER;
  int awareness = g_awareness.load();
  *value = awareness < 0 ? PROCESS_DPI_UNAWARE : static_cast<PROCESS_DPI_AWARENESS>(awareness);
  return S_OK;
}

void ForgetProcessDpiAwareness() { g_awareness.store(-1); }

}  // namespace win32
