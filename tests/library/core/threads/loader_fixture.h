#pragma once
// A fixture that starts the asynchronous loader with the test's thread as
// the main thread, and stops it afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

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
  // fails the test after about ten seconds.
  static void ServeUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
      if (done()) return;
      RuZiv::AsyncJob_ServiceMainThread();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the loader did not get there";
  }

  // Waits without serving the main thread.
  static void WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
      if (done()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the workers did not get there";
  }

 private:
  bool started_ = false;
};

}  // namespace core_test
