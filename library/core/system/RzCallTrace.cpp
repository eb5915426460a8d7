#include "library/core/system/RzCallTrace.h"

#include <deque>
#include <map>
#include <mutex>

namespace RuZiv {

namespace {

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

int CallTrace_Record(const char* name) {
  std::lock_guard<std::mutex> guard(TraceLock());
  if (Trace().size() == kMaxTraceEntries) Trace().pop_front();
  Trace().emplace_back(name);
  const auto found = Results().find(name);
  return found == Results().end() ? 0 : found->second;
}

void CallTrace_SetResult(const char* name, int result) {
  std::lock_guard<std::mutex> guard(TraceLock());
  Results()[name] = result;
}

std::vector<std::string> CallTrace_Get() {
  std::lock_guard<std::mutex> guard(TraceLock());
  return std::vector<std::string>(Trace().begin(), Trace().end());
}

void CallTrace_Clear() {
  std::lock_guard<std::mutex> guard(TraceLock());
  Trace().clear();
  Results().clear();
}

}  // namespace RuZiv
