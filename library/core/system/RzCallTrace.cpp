#include "library/core/system/RzCallTrace.h"

#include <map>
#include <mutex>

namespace RuZiv {

namespace {

std::mutex& TraceLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

std::map<std::string, int>& Results() {
  static std::map<std::string, int> results;
  return results;
}

}  // namespace

int CallTrace_Record(const char* name) {
  std::lock_guard<std::mutex> guard(TraceLock());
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
  return Trace();
}

void CallTrace_Clear() {
  std::lock_guard<std::mutex> guard(TraceLock());
  Trace().clear();
  Results().clear();
}

}  // namespace RuZiv
