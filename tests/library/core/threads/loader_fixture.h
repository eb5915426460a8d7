#pragma once
// A fixture that starts the asynchronous loader with the test's thread as
// the main thread, and stops it afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <thread>  // also the steady clock: <chrono> itself does not build with CP932 literals

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/log/RzLog.h"
#include "library/core/threads/RzThread.h"

namespace core_test {

class LoaderTest : public ::testing::Test {
 protected:
  ~LoaderTest() override {
    if (started_) {
      ServeUntil([] { return RuZiv::AsyncJob_GetCount() == 0; });
      RuZiv::AsyncJob_StopThreads();
      RuZiv::AsyncJob_Stop();
    }
  }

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

  // Serves the main thread, as the message pump would, until `done` holds;
  // fails the test after a minute. The limit only catches a loader that
  // never gets there: on a busy machine the workers may take seconds.
  static void ServeUntil(const std::function<bool()>& done) {
    if (!PollUntil(done, [] { RuZiv::AsyncJob_ServiceMainThread(); })) FAIL() << "the loader did not get there";
  }

  // Waits without serving the main thread.
  static void WaitUntil(const std::function<bool()>& done) {
    if (!PollUntil(done, [] {})) FAIL() << "the workers did not get there";
  }

 private:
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
