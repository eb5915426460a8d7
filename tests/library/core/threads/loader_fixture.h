#pragma once
// A fixture that starts the asynchronous loader with the test's thread as
// the main thread, and stops it afterwards.

#include <gtest/gtest.h>

#include <functional>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzASyncLoad_State.h"
#include "library/core/log/RzLog.h"
#include "library/core/threads/RzThread.h"
#include "tests/support/deadline.h"

namespace core_test {

namespace loader_detail {

inline constexpr int kLoaderWaitLimitMs = 60000;

// While the loader believes the main thread is already serving, a service
// call only wakes workers.
inline void HoldRequests(bool hold) {
  RuZiv::SysLock_Enter(&RuZiv::g_AsyncLoader.lock, __FILE__, __LINE__);
  RuZiv::g_AsyncLoader.serving = hold ? 1 : 0;
  RuZiv::SysLock_Leave(&RuZiv::g_AsyncLoader.lock);
}

}  // namespace loader_detail

// Waits for the loader the way the player's main loop does: the main thread
// keeps serving it (a job that no worker has taken yet may need the
// service's wake to start at all, since a job added while its worker was
// on its way to suspension finds none). The limit only catches a loader
// that never gets there: on a busy machine the workers may take seconds.
// Each returns false when `done` still does not hold after a minute.

// Serves the main thread, as the message pump would, until `done` holds.
inline bool ServeLoaderUntil(const std::function<bool()>& done) {
  return test_support::PollUntil(done, loader_detail::kLoaderWaitLimitMs,
                                 [] { RuZiv::AsyncJob_ServiceMainThread(); });
}

// Serves the main thread, but holds back the workers' requests (they stay
// queued), until `done` holds: for a test that looks at a request before
// the main thread answers it.
inline bool StartLoaderWorkersUntil(const std::function<bool()>& done) {
  loader_detail::HoldRequests(true);
  const bool arrived = ServeLoaderUntil(done);
  loader_detail::HoldRequests(false);
  return arrived;
}

// Waits without serving the main thread. Only for workers that already
// run: a job that no worker has taken yet may need the main thread's
// service to start.
inline bool WaitForLoaderUntil(const std::function<bool()>& done) {
  return test_support::PollUntil(done, loader_detail::kLoaderWaitLimitMs);
}

class LoaderTest : public ::testing::Test {
 protected:
  ~LoaderTest() override { FinishLoader(); }

  // threadCount 0 leaves the allowed count to the processor count.
  void StartLoader(int threadCount, int processors = 8) {
    RuZiv::Log_ClearMemoryText();
    RuZiv::AsyncJob_SetThreadCount(threadCount);
    ASSERT_EQ(RuZiv::AsyncJob_Start(RuZiv::SysThread_GetCurrentId()), 0);
    ASSERT_EQ(RuZiv::AsyncJob_StartThreads(processors), 0);
    started_ = true;
  }

  void StopLoader() {
    RuZiv::AsyncJob_StopThreads();
    RuZiv::AsyncJob_Stop();
    started_ = false;
  }

  // Lets the jobs still in the table end, then stops the loader. A derived
  // fixture that changes what its workers call through (the bound DLL
  // table) calls this first: a worker on its way to suspension still takes
  // and leaves the loader's lock through that table.
  void FinishLoader() {
    if (!started_) return;
    ServeUntil([] { return RuZiv::AsyncJob_GetCount() == 0; });
    StopLoader();
  }

  bool LoaderStarted() const { return started_; }

  // The waits above, failing the test when the loader never gets there.
  static void ServeUntil(const std::function<bool()>& done) {
    if (!ServeLoaderUntil(done)) FAIL() << "the loader did not get there";
  }
  static void WaitUntil(const std::function<bool()>& done) {
    if (!WaitForLoaderUntil(done)) FAIL() << "the workers did not get there";
  }
  static void StartWorkersUntil(const std::function<bool()>& done) {
    if (!StartLoaderWorkersUntil(done)) FAIL() << "the workers did not get there";
  }

 private:
  bool started_ = false;
};

}  // namespace core_test
