#pragma once
// A fixture that starts the asynchronous loader with the test's thread as
// the main thread, and stops it afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <thread>  // also the steady clock: <chrono> itself does not build with CP932 literals

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzASyncLoad_State.h"
#include "library/core/log/RzLog.h"
#include "library/core/threads/RzThread.h"

namespace core_test {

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

  // Serves the main thread, as the message pump would, until `done` holds;
  // fails the test after a minute. The limit only catches a loader that
  // never gets there: on a busy machine the workers may take seconds.
  static void ServeUntil(const std::function<bool()>& done) {
    if (!PollUntil(done, [] { RuZiv::AsyncJob_ServiceMainThread(); })) FAIL() << "the loader did not get there";
  }

  // Waits without serving the main thread. Only for workers that already
  // run: a job that no worker has taken yet may need the main thread's
  // service to start (see StartWorkersUntil).
  static void WaitUntil(const std::function<bool()>& done) {
    if (!PollUntil(done, [] {})) FAIL() << "the workers did not get there";
  }

  // Serves the main thread, but holds back the workers' requests (they stay
  // queued), until `done` holds. A job added while the worker picked for it
  // has marked itself suspended but not suspended yet (a fresh thread on its
  // way to its first suspension, or a worker that has just left the lock)
  // finds no worker: the loader tries that resume three times and leaves
  // the job to the main thread's service, which wakes a worker later.
  static void StartWorkersUntil(const std::function<bool()>& done) {
    HoldRequests(true);
    const bool arrived = PollUntil(done, [] { RuZiv::AsyncJob_ServiceMainThread(); });
    HoldRequests(false);
    if (!arrived) FAIL() << "the workers did not get there";
  }

 private:
  // While the loader believes the main thread is already serving, a service
  // call only wakes workers.
  static void HoldRequests(bool hold) {
    RuZiv::SysLock_Enter(&RuZiv::g_AsyncLoader.lock, __FILE__, __LINE__);
    RuZiv::g_AsyncLoader.serving = hold ? 1 : 0;
    RuZiv::SysLock_Leave(&RuZiv::g_AsyncLoader.lock);
  }

  static bool PollUntil(const std::function<bool()>& done, const std::function<void()>& eachTurn) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < limit) {
      if (done()) return true;
      eachTurn();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  bool started_ = false;
};

}  // namespace core_test
