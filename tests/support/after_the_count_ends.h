#pragma once
// Holds a thread at its first entry into a handle type's lock after it has
// ended the pending count of a watched handle, until the test lets it go
// on. Once that count has ended the main thread may find the handle done,
// delete it and end the whole type, lock and all; a thread that still had
// the handle to delete is caught here with the handle still there.
//
// A count that ends with the handle's deletion runs no completion callback,
// so a thread that deletes in the same hold of the lock is never held.

#include <condition_variable>
#include <mutex>

#include "library/core/handles/RzHandle.h"
#include "library/core/winapi/RzWinApi.h"

namespace test_support {

class AfterTheCountEnds {
 public:
  explicit AfterTheCountEnds(int type) : type_(type) {
    real_ = RuZiv::g_WinApi.EnterCriticalSection;
    instance_ = this;
    RuZiv::g_WinApi.EnterCriticalSection = &Enter;
  }
  ~AfterTheCountEnds() {
    LetGo();
    if (createHooked_) RuZiv::g_HandleTypeTable[type_].createCallback = realCreate_;
    RuZiv::g_WinApi.EnterCriticalSection = real_;
    instance_ = nullptr;
  }
  AfterTheCountEnds(const AfterTheCountEnds&) = delete;
  AfterTheCountEnds& operator=(const AfterTheCountEnds&) = delete;

  // The handle's completion callback marks the thread that ends the count.
  void Watch(RuZiv::ObjectHandle handle) { RuZiv::Handle_Lookup(handle)->completionCallback = &Mark; }
  // Watches every handle of the type made from now on, for handles made
  // inside the call under test.
  void WatchNewHandles() {
    RuZiv::HandleTypeRecord& record = RuZiv::g_HandleTypeTable[type_];
    realCreate_ = record.createCallback;
    record.createCallback = &Created;
    createHooked_ = true;
  }

  bool Holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return holding_;
  }
  void LetGo() {
    std::lock_guard<std::mutex> lock(mutex_);
    letGo_ = true;
    changed_.notify_all();
  }

 private:
  static void Mark(RuZiv::ObjectHandle, void*) { marked_ = true; }
  static int Created(RuZiv::HandleEntryHeader* entry) {
    const int result = instance_->realCreate_ != nullptr ? instance_->realCreate_(entry) : 0;
    entry->completionCallback = &Mark;
    return result;
  }
  static void Enter(win32::CRITICAL_SECTION* section) {
    if (marked_ && section == &RuZiv::g_HandleTypeTable[instance_->type_].lock.section) {
      marked_ = false;
      std::unique_lock<std::mutex> lock(instance_->mutex_);
      instance_->holding_ = true;
      instance_->changed_.wait(lock, [] { return instance_->letGo_; });
    }
    real_(section);
  }

  static inline AfterTheCountEnds* instance_ = nullptr;
  static inline thread_local bool marked_ = false;
  static inline decltype(RuZiv::g_WinApi.EnterCriticalSection) real_ = nullptr;
  const int type_;
  RuZiv::HandleCreateCallback realCreate_ = nullptr;
  bool createHooked_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool letGo_ = false;
};

}  // namespace test_support
