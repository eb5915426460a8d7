#include "library/core/system/RzCallTrace.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace RuZiv {

namespace {

// Read without the lock on every noted call; set by tests only.
std::atomic<bool> g_recording{false};
std::atomic<bool> g_anyResult{false};

std::mutex& TraceLock() {
  static std::mutex lock;
  return lock;
}

// Per-frame calls (the present, the default font's text) are recorded too,
// so a long run must not grow the record without end: only the newest
// entries are kept, far more than any reader looks at.
constexpr std::size_t kMaxTraceEntries = 65536;

std::deque<std::string>& Trace() {
  static std::deque<std::string> trace;
  return trace;
}

std::map<std::string, int>& Results() {
  static std::map<std::string, int> results;
  return results;
}

}  // namespace

void CallTrace_SetRecording(bool on) { g_recording.store(on, std::memory_order_relaxed); }

bool CallTrace_IsRecording() { return g_recording.load(std::memory_order_relaxed); }

int CallTrace_Record(const char* name) {
  const bool recording = CallTrace_IsRecording();
  if (!recording && !g_anyResult.load(std::memory_order_relaxed)) return 0;
  std::lock_guard<std::mutex> guard(TraceLock());
  if (recording) {
    if (Trace().size() == kMaxTraceEntries) Trace().pop_front();
    Trace().emplace_back(name);
  }
  const auto found = Results().find(name);
  return found == Results().end() ? 0 : found->second;
}

void CallTrace_SetResult(const char* name, int result) {
  std::lock_guard<std::mutex> guard(TraceLock());
  Results()[name] = result;
  g_anyResult.store(true, std::memory_order_relaxed);
}

std::vector<std::string> CallTrace_Get() {
  std::lock_guard<std::mutex> guard(TraceLock());
  return std::vector<std::string>(Trace().begin(), Trace().end());
}

void CallTrace_Clear() {
  std::lock_guard<std::mutex> guard(TraceLock());
  Trace().clear();
  Results().clear();
  g_anyResult.store(false, std::memory_order_relaxed);
}

}  // namespace RuZiv
