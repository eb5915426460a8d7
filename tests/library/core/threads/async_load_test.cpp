#include "library/core/threads/RzASyncLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/core/threads/RzASyncLoad_State.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/window/RzWindow.h"
#include "library/core/winapi/RzWinApi.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"
#include "tests/support/process_threads.h"

namespace {

using namespace RuZiv;

// What the test jobs saw: their ids in the order they ran, and where.
struct Journal {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::uint32_t> threads;
};

Journal g_journal;
std::atomic<bool> g_gateOpen{false};
std::atomic<int> g_inGate{0};

void RecordingJob(AsyncJob* job) {
  int offset = 0;
  const int id = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset);
  const bool gated = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset) != 0;
  if (gated) {
    ++g_inGate;
    if (!test_support::SpinUntil([] { return g_gateOpen.load(); })) ADD_FAILURE() << "the gate never opened";
  }
  std::lock_guard lock(g_journal.mutex);
  g_journal.order.push_back(id);
  g_journal.threads.push_back(SysThread_GetCurrentId());
}

AsyncJob* NewRecordingJob(int id, bool gated = false) {
  int size = 0;
  AsyncParams_PutInt(nullptr, &size, id);
  AsyncParams_PutInt(nullptr, &size, gated ? 1 : 0);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  job->callback = RecordingJob;
  int offset = 0;
  AsyncParams_PutInt(AsyncJob_GetParams(job), &offset, id);
  AsyncParams_PutInt(AsyncJob_GetParams(job), &offset, gated ? 1 : 0);
  return job;
}

class AsyncLoadTest : public core_test::LoaderTest {
 protected:
  AsyncLoadTest() {
    std::lock_guard lock(g_journal.mutex);
    g_journal.order.clear();
    g_journal.threads.clear();
    g_gateOpen = false;
    g_inGate = 0;
  }
  ~AsyncLoadTest() override { g_gateOpen = true; }

  // A gated job that keeps one worker busy until the gate opens.
  int OccupyAWorker(int id = 0) {
    const int before = g_inGate.load();
    const int index = AsyncJob_Add(NewRecordingJob(id, true));
    ServeUntil([&] { return g_inGate.load() > before; });
    return index;
  }

  static std::vector<int> Order() {
    std::lock_guard lock(g_journal.mutex);
    return g_journal.order;
  }

  static std::vector<std::uint32_t> Threads() {
    std::lock_guard lock(g_journal.mutex);
    return g_journal.threads;
  }
};

// With one worker allowed: the jobs run oldest first, among jobs of the
// same millisecond the one in the higher slot first; a full table puts new
// jobs into the lowest free slot; jobs deleted before they start never run.
TEST_F(AsyncLoadTest, JobsRunOldestFirstOnTheWorkerThreads) {
  StartLoader(1);
  test_support::FakeClock clock;
  const std::int32_t allocationsBefore = Memory_GetAllocCount();

  ASSERT_EQ(OccupyAWorker(0), 0);
  // Fill the table: slots 1 .. 32767.
  std::vector<AsyncJob*> fillers(kAsyncJobTableSize);
  for (int slot = 1; slot < kAsyncJobTableSize; ++slot) {
    fillers[slot] = NewRecordingJob(1000 + slot);
    ASSERT_EQ(AsyncJob_Add(fillers[slot]), slot);
  }
  EXPECT_EQ(AsyncJob_GetCount(), kAsyncJobTableSize);
  AsyncJob* tooMany = NewRecordingJob(-1);
  EXPECT_EQ(AsyncJob_Add(tooMany), -1);
  Memory_Free(tooMany);
  EXPECT_NE(Log_GetMemoryText().find(u"非同期読み込みデータの数が許容量を越えました終了します\n"),
            std::u16string::npos);

  // Cancel all but the last filler; the table end stays at its end.
  std::int32_t cancelled = 0;
  fillers[1]->doneNotify = &cancelled;
  for (int slot = 1; slot < kAsyncJobTableSize - 1; ++slot) ASSERT_EQ(AsyncJob_Delete(slot, 1), 0);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(AsyncJob_Delete(1, 1), -1);
  EXPECT_EQ(AsyncJob_GetCount(), 2);
  // The running job cannot be deleted, whatever the flag.
  EXPECT_EQ(AsyncJob_Delete(0, 1), -2);
  EXPECT_EQ(AsyncJob_Delete(0, 0), -2);

  clock.AdvanceMilliseconds(5);
  EXPECT_EQ(AsyncJob_Add(NewRecordingJob(1)), 1);  // lowest free slot
  EXPECT_EQ(AsyncJob_Add(NewRecordingJob(2)), 2);  // same millisecond, higher slot
  clock.AdvanceMilliseconds(5);
  EXPECT_EQ(AsyncJob_Add(NewRecordingJob(3)), 3);

  g_gateOpen = true;
  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  const int last = 1000 + kAsyncJobTableSize - 1;
  EXPECT_EQ(Order(), (std::vector<int>{0, last, 2, 1, 3}));
  for (std::uint32_t thread : Threads()) {
    EXPECT_EQ(thread, Threads().front());
    EXPECT_NE(thread, SysThread_GetCurrentId());
  }
  EXPECT_EQ(Memory_GetAllocCount(), allocationsBefore);
}

// While it lives, the first `count` resumes find the thread not suspended
// yet, as for a worker that has marked itself suspended and not reached its
// suspension.
class EarlyResumes {
 public:
  explicit EarlyResumes(int count) {
    realResume = g_WinApi.ResumeThread;
    left = count;
    g_WinApi.ResumeThread = &Resume;
  }
  EarlyResumes(const EarlyResumes&) = delete;
  EarlyResumes& operator=(const EarlyResumes&) = delete;
  ~EarlyResumes() { g_WinApi.ResumeThread = realResume; }

  static inline std::atomic<int> left{0};

 private:
  static win32::DWORD Resume(win32::HANDLE thread) {
    if (left > 0) {
      --left;
      return 0;
    }
    return realResume(thread);
  }
  static inline decltype(g_WinApi.ResumeThread) realResume = nullptr;
};

// An added job whose worker had not suspended yet is tried three times and
// then left to the main thread, whose service starts it; waiting without
// that service would never see it run.
TEST_F(AsyncLoadTest, AJobWhoseWorkerHadNotSuspendedYetStartsAtTheMainThreadsService) {
  StartLoader(2);
  const EarlyResumes early(4);
  const int index = AsyncJob_Add(NewRecordingJob(5));
  ASSERT_GE(index, 0);
  EXPECT_EQ(EarlyResumes::left.load(), 1);
  SysLock_Enter(&g_AsyncLoader.lock, __FILE__, __LINE__);
  EXPECT_EQ(g_AsyncLoader.table[index]->running, 0);
  EXPECT_EQ(g_AsyncLoader.runningWorkers, 0);
  SysLock_Leave(&g_AsyncLoader.lock);
  StartWorkersUntil([] { return AsyncJob_GetCount() == 0; });
  EXPECT_EQ(Order(), std::vector<int>{5});
}

TEST_F(AsyncLoadTest, WaitRunsAPendingJobAtOnceOnTheExtraThread) {
  StartLoader(1);
  OccupyAWorker(0);
  const int pending = AsyncJob_Add(NewRecordingJob(7));
  ASSERT_GE(pending, 0);
  EXPECT_EQ(AsyncJob_Wait(pending), 0);
  EXPECT_EQ(Order(), std::vector<int>{7});
  EXPECT_EQ(AsyncJob_GetCount(), 1);
  EXPECT_EQ(AsyncJob_Wait(pending), -1);  // gone
  g_gateOpen = true;
  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  const std::vector<std::uint32_t> threads = Threads();
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_NE(threads[0], threads[1]);
  EXPECT_NE(threads[0], SysThread_GetCurrentId());
}

TEST_F(AsyncLoadTest, WaitForARunningJobReturnsOnceItHasRun) {
  StartLoader(2);
  const int running = OccupyAWorker(5);
  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_gateOpen = true;
  });
  EXPECT_EQ(AsyncJob_Wait(running), 0);
  EXPECT_EQ(Order(), std::vector<int>{5});
  opener.join();
}

// A second wait on a running job from inside the first: the inner one runs
// from the outer one's pause between its looks, as work that the outer wait
// pumps would, and the job's gate opens while the inner one waits. Once the
// job has ended the outer wait must end at its next look; if it pauses
// again instead, it has missed the end and would wait for ever, and the
// pause leaves by an exception.
struct NestedWait {
  struct MissedTheEnd {};
  static inline decltype(g_WinApi.Sleep) realSleep = nullptr;
  static inline int index = -1;
  // 0: the outer wait only; 1: the inner one waiting; 2: the inner one ended.
  static inline int stage = 0;
  static inline int innerResult = -99;
  static void Sleep(win32::DWORD milliseconds) {
    if (AsyncJob_IsMainThread() == 0) return realSleep(milliseconds);
    switch (stage) {
      case 0:
        stage = 1;
        innerResult = AsyncJob_Wait(index);
        stage = 2;
        return;
      case 1:
        g_gateOpen = true;
        return realSleep(milliseconds);
      default:
        throw MissedTheEnd{};
    }
  }
};

TEST_F(AsyncLoadTest, NestedWaitsOnARunningJobBothEndWithIt) {
  StartLoader(2);
  NestedWait::index = OccupyAWorker(6);
  NestedWait::stage = 0;
  NestedWait::innerResult = -99;
  NestedWait::realSleep = g_WinApi.Sleep;
  g_WinApi.Sleep = &NestedWait::Sleep;
  int outerResult = -99;
  bool missed = false;
  try {
    outerResult = AsyncJob_Wait(NestedWait::index);
  } catch (const NestedWait::MissedTheEnd&) {
    missed = true;
  }
  g_WinApi.Sleep = NestedWait::realSleep;
  EXPECT_FALSE(missed) << "the outer wait went on after the job had ended";
  EXPECT_EQ(NestedWait::stage, 2);
  EXPECT_EQ(NestedWait::innerResult, 0);
  EXPECT_EQ(outerResult, 0);
  EXPECT_EQ(Order(), std::vector<int>{6});
}

TEST_F(AsyncLoadTest, WaitIsForTheMainThreadOnly) {
  StartLoader(1);
  const int index = OccupyAWorker(0);
  int result = 0;
  std::thread other([&] { result = AsyncJob_Wait(index); });
  other.join();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(AsyncJob_Wait(-1), -1);
  EXPECT_EQ(AsyncJob_Wait(kAsyncJobTableSize), -1);
  EXPECT_EQ(AsyncJob_Wait(100), -1);
}

// Requests posted by workers, each taking 1 ms of the main thread's time:
// one service call starts requests until more than 2 ms have passed, in
// the order they were posted; the next call serves the rest.
struct TimedRequest : MainThreadRequest {
  int id;
  test_support::FakeClock* clock;
};

std::atomic<bool> g_requestGates[4];
std::atomic<int> g_requestsStarted{0};
std::vector<int> g_served;  // main thread only
std::vector<std::uint32_t> g_servedOn;
std::atomic<int> g_results[4];
test_support::FakeClock* g_clock = nullptr;

std::int32_t TakesOneMillisecond(MainThreadRequest* request) {
  auto* timed = static_cast<TimedRequest*>(request);
  g_served.push_back(timed->id);
  g_servedOn.push_back(SysThread_GetCurrentId());
  timed->clock->AdvanceMilliseconds(1);
  return timed->id * 10;
}

void PostsARequest(AsyncJob* job) {
  int offset = 0;
  const int id = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset);
  ++g_requestsStarted;
  if (!test_support::SpinUntil([id] { return g_requestGates[id].load(); }))
    ADD_FAILURE() << "the request gate never opened";
  TimedRequest request{};
  request.callback = TakesOneMillisecond;
  request.id = id;
  request.clock = g_clock;
  g_results[id] = AsyncJob_RequestOnMainThread(&request);
}

TEST_F(AsyncLoadTest, MainThreadRequestsAreServedWithinTheTimeSlice) {
  StartLoader(8);
  test_support::FakeClock clock;
  g_clock = &clock;
  g_served.clear();
  g_servedOn.clear();
  g_requestsStarted = 0;
  for (int id = 0; id < 4; ++id) {
    g_requestGates[id] = false;
    g_results[id] = -99;
    int size = 0;
    AsyncParams_PutInt(nullptr, &size, id);
    AsyncJob* job = AsyncJob_AllocWithParams(size);
    job->callback = PostsARequest;
    int offset = 0;
    AsyncParams_PutInt(AsyncJob_GetParams(job), &offset, id);
    ASSERT_GE(AsyncJob_Add(job), 0);
  }
  ServeUntil([] { return g_requestsStarted.load() == 4; });
  for (int id = 0; id < 4; ++id) {
    g_requestGates[id] = true;
    WaitUntil([&] { return AsyncJob_GetQueuedRequestCount() == id + 1; });
  }

  ASSERT_EQ(AsyncJob_ServiceMainThread(), 0);
  EXPECT_EQ(g_served, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(AsyncJob_GetQueuedRequestCount(), 1);
  ASSERT_EQ(AsyncJob_ServiceMainThread(), 0);
  EXPECT_EQ(g_served, (std::vector<int>{0, 1, 2, 3}));
  for (std::uint32_t thread : g_servedOn) EXPECT_EQ(thread, SysThread_GetCurrentId());

  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  for (int id = 0; id < 4; ++id) EXPECT_EQ(g_results[id].load(), id * 10);
}

TEST_F(AsyncLoadTest, RequestsFromOtherThreadsAreRefused) {
  StartLoader(1);
  MainThreadRequest request{};
  request.callback = [](MainThreadRequest*) { return 1; };
  EXPECT_EQ(AsyncJob_RequestOnMainThread(&request), -1);
  EXPECT_NE(
      Log_GetMemoryText().find(u"非同期読み込みスレッド以外からメインスレッドへの処理依頼が行われました\n"),
      std::u16string::npos);
  EXPECT_EQ(AsyncJob_ServiceMainThread(), 0);
  int offMain = 0;
  std::thread other([&] { offMain = AsyncJob_ServiceMainThread(); });
  other.join();
  EXPECT_EQ(offMain, -1);
}

TEST_F(AsyncLoadTest, AllowedWorkersFollowTheProcessorCount) {
  struct Case {
    int processors;
    int allowed;
  };
  for (Case c : {Case{1, 1}, Case{2, 1}, Case{8, 7}}) {
    StartLoader(0, c.processors);
    EXPECT_EQ(AsyncJob_GetAllowedThreadCount(), c.allowed) << c.processors << " processors";
    StopLoader();
  }
  StartLoader(3, 8);
  EXPECT_EQ(AsyncJob_GetAllowedThreadCount(), 3);
  AsyncJob_SetThreadCount(100);
  EXPECT_EQ(AsyncJob_GetAllowedThreadCount(), 32);
  AsyncJob_SetThreadCount(-3);
  EXPECT_EQ(AsyncJob_GetAllowedThreadCount(), 1);
  EXPECT_EQ(AsyncJob_Start(SysThread_GetCurrentId()), -1);
  StopLoader();
  AsyncJob_SetThreadCount(0);
}

TEST_F(AsyncLoadTest, ManyJobsAllRunOnce) {
  StartLoader(4);
  constexpr int kJobs = 2000;
  for (int id = 0; id < kJobs; ++id) ASSERT_GE(AsyncJob_Add(NewRecordingJob(id)), 0);
  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  std::vector<int> order = Order();
  std::sort(order.begin(), order.end());
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kJobs));
  for (int id = 0; id < kJobs; ++id) EXPECT_EQ(order[id], id);
}

// The library's end takes the heaps down after the loader: a job still
// queued then is called off, so that it neither outlives its memory nor
// turns up after a new start.
TEST_F(AsyncLoadTest, StoppingCallsOffTheJobsThatNeverRan) {
  StartLoader(1);
  const std::int32_t allocationsBefore = Memory_GetAllocCount();
  OccupyAWorker(0);
  AsyncJob* queued = NewRecordingJob(1);
  ASSERT_EQ(AsyncJob_Add(queued), 1);
  std::int32_t calledOff = 0;
  queued->doneNotify = &calledOff;  // it waits: the one worker allowed is busy

  // The busy worker finishes its job once the stop is under way and then
  // ends without taking the queued one.
  std::thread opener([] {
    EXPECT_TRUE(test_support::SpinUntil([] {
      SysLock_Enter(&g_AsyncLoader.lock, __FILE__, __LINE__);
      const bool stopping = g_AsyncLoader.stop != 0;
      SysLock_Leave(&g_AsyncLoader.lock);
      return stopping;
    }));
    g_gateOpen = true;
  });
  AsyncJob_StopThreads();
  opener.join();
  AsyncJob_Stop();
  EXPECT_EQ(calledOff, 1);
  EXPECT_EQ(Order(), std::vector<int>{0});
  EXPECT_EQ(Memory_GetAllocCount(), allocationsBefore);

  StartLoader(1);
  EXPECT_EQ(AsyncJob_GetCount(), 0);
  ASSERT_EQ(AsyncJob_Add(NewRecordingJob(2)), 0);
  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  EXPECT_EQ(Order(), (std::vector<int>{0, 2}));
}

// Sets the loader's stop flag when the extra thread is first resumed after
// being armed: the stop then reaches the thread after a wait has handed it
// a job and before it looks at the table.
struct StopBeforeTheExtraThreadLooks {
  static inline decltype(g_WinApi.ResumeThread) realResume = nullptr;
  static inline std::atomic<bool> armed{false};
  static win32::DWORD Resume(win32::HANDLE handle) {
    if (handle == g_AsyncLoader.workers[kExtraWorker].thread.handle && armed.exchange(false)) {
      SysLock_Enter(&g_AsyncLoader.lock, __FILE__, __LINE__);
      g_AsyncLoader.stop = 1;
      SysLock_Leave(&g_AsyncLoader.lock);
    }
    return realResume(handle);
  }
};

// The game quits while a wait has handed a job to the extra thread (the
// wait ends at once) and the stop reaches the thread before it takes the
// job: the job never runs, and the stop calls it off and frees it like
// every other job that never ran.
TEST_F(AsyncLoadTest, StoppingCallsOffAJobTheExtraThreadNeverTook) {
  StartLoader(1);
  const std::int32_t allocationsBefore = Memory_GetAllocCount();
  OccupyAWorker(0);
  AsyncJob* handed = NewRecordingJob(7);
  const int index = AsyncJob_Add(handed);
  ASSERT_EQ(index, 1);
  std::int32_t calledOff = 0;
  handed->doneNotify = &calledOff;

  StopBeforeTheExtraThreadLooks::realResume = g_WinApi.ResumeThread;
  g_WinApi.ResumeThread = &StopBeforeTheExtraThreadLooks::Resume;
  StopBeforeTheExtraThreadLooks::armed = true;
  const int quitBefore = g_WindowState.quit;
  g_WindowState.quit = 1;
  EXPECT_EQ(AsyncJob_Wait(index), 0);
  g_WindowState.quit = quitBefore;
  g_WinApi.ResumeThread = StopBeforeTheExtraThreadLooks::realResume;
  EXPECT_FALSE(StopBeforeTheExtraThreadLooks::armed.load()) << "the extra thread was never resumed";

  g_gateOpen = true;
  StopLoader();
  EXPECT_EQ(calledOff, 1);
  EXPECT_EQ(Order(), std::vector<int>{0});
  EXPECT_EQ(Memory_GetAllocCount(), allocationsBefore);
  EXPECT_EQ(g_AsyncLoader.jobCount, 0);
  // Left behind, the job would turn up at the next start.
  if (g_AsyncLoader.table[index] != nullptr) AsyncJob_RemoveAt(index);
}

// With no thread left to run it (the threads never started, or they have
// stopped and the loader not yet), a wait for a queued job fails at once
// instead of waiting for ever; the job stays queued, never runs, and the
// loader's stop calls it off.
TEST_F(AsyncLoadTest, WaitWithoutThreadsFailsAndLeavesTheJobToTheStop) {
  const std::int32_t allocationsBefore = Memory_GetAllocCount();
  for (const bool threadsStarted : {false, true}) {
    SCOPED_TRACE(threadsStarted ? "threads stopped" : "threads never started");
    if (threadsStarted) {
      StartLoader(1);
      AsyncJob_StopThreads();
    } else {
      ASSERT_EQ(AsyncJob_Start(SysThread_GetCurrentId()), 0);
    }
    AsyncJob* queued = NewRecordingJob(4);
    const int index = AsyncJob_Add(queued);
    ASSERT_GE(index, 0);
    std::int32_t calledOff = 0;
    queued->doneNotify = &calledOff;
    EXPECT_EQ(AsyncJob_Wait(index), -1);
    EXPECT_EQ(AsyncJob_GetCount(), 1);
    EXPECT_EQ(calledOff, 0);
    if (threadsStarted) {
      StopLoader();
    } else {
      AsyncJob_Stop();
    }
    EXPECT_EQ(calledOff, 1);
  }
  EXPECT_TRUE(Order().empty());
  EXPECT_EQ(Memory_GetAllocCount(), allocationsBefore);
}

// What happened to the workers' thread handles while the loader stopped.
struct HandleCalls {
  static inline std::mutex mutex;
  static inline std::vector<std::pair<char, win32::HANDLE>> calls;  // 'w'ait or 'c'lose
  static inline decltype(g_WinApi.WaitForSingleObject) realWait = nullptr;
  static inline decltype(g_WinApi.CloseHandle) realClose = nullptr;
  static win32::DWORD Wait(win32::HANDLE handle, win32::DWORD milliseconds) {
    Note('w', handle);
    return realWait(handle, milliseconds);
  }
  static win32::BOOL Close(win32::HANDLE handle) {
    Note('c', handle);
    return realClose(handle);
  }
  static void Note(char call, win32::HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.emplace_back(call, handle);
  }
};

// A stop waits for each worker's thread to end before it closes its handle,
// so that no worker is still ending when the program ends right after.
TEST_F(AsyncLoadTest, StoppingWaitsForEachWorkersThreadToEndBeforeClosingIt) {
  StartLoader(2);
  std::vector<win32::HANDLE> workers;
  for (int i = 0; i <= kExtraWorker; ++i) workers.push_back(g_AsyncLoader.workers[i].thread.handle);
  HandleCalls::calls.clear();
  HandleCalls::realWait = g_WinApi.WaitForSingleObject;
  HandleCalls::realClose = g_WinApi.CloseHandle;
  g_WinApi.WaitForSingleObject = &HandleCalls::Wait;
  g_WinApi.CloseHandle = &HandleCalls::Close;
  StopLoader();
  g_WinApi.WaitForSingleObject = HandleCalls::realWait;
  g_WinApi.CloseHandle = HandleCalls::realClose;
  for (win32::HANDLE worker : workers) {
    const auto& calls = HandleCalls::calls;
    const auto wait = std::find(calls.begin(), calls.end(), std::make_pair('w', worker));
    const auto close = std::find(calls.begin(), calls.end(), std::make_pair('c', worker));
    ASSERT_NE(close, calls.end());
    EXPECT_LT(wait, close);
  }
}

// A game may start and stop the loader again and again (each start of the
// layer does): every thread a start made, the extra thread that runs the
// jobs waited for among them, has ended after the stop, whether it ran a
// job or not.
TEST_F(AsyncLoadTest, StoppingEndsEveryThreadTheStartMade) {
  const std::set<pid_t> before = test_support::ProcessThreadIds();
  for (const bool extraRan : {false, true}) {
    SCOPED_TRACE(extraRan ? "the extra thread ran a job" : "the extra thread never ran");
    StartLoader(1);
    if (extraRan) {
      OccupyAWorker(0);
      const int waited = AsyncJob_Add(NewRecordingJob(1));
      ASSERT_GE(waited, 0);
      EXPECT_EQ(AsyncJob_Wait(waited), 0);
      g_gateOpen = true;
      ServeUntil([] { return AsyncJob_GetCount() == 0; });
    }
    StopLoader();
    const std::set<pid_t> left = test_support::ThreadsSinceSettledAt(before, 0);
    EXPECT_TRUE(left.empty()) << test_support::ThreadNames(left);
  }
}

TEST_F(AsyncLoadTest, StartLogsItsLines) {
  StartLoader(1);
  EXPECT_EQ(Log_GetMemoryText(), u"非同期読み込み処理の初期化...成功\n");
}

}  // namespace

namespace {

std::atomic<int> g_extraRequestResult{-99};
std::atomic<int> g_extraRequestsServed{0};

void AsksTheMainThread(AsyncJob*) {
  MainThreadRequest request{};
  request.callback = [](MainThreadRequest*) {
    ++g_extraRequestsServed;
    return 7;
  };
  g_extraRequestResult = AsyncJob_RequestOnMainThread(&request);
}

// Serving requests is held off until well after the stop has reached the
// extra thread (the last regular worker's thread closed, then 100 ms), so
// that a stop that woke the extra thread with its request still queued
// would let the job go on before any answer. The releaser is started
// before the stop with a deadline of its own: should the last regular
// worker's thread never close, it fails the test and lets serving go on
// rather than leave the stop waiting for ever.
struct HoldServingUntilTheExtraThread {
  static inline win32::HANDLE lastRegularWorker = nullptr;
  static inline decltype(g_WinApi.CloseHandle) realClose = nullptr;
  static inline std::thread releaser;
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool workerClosed = false;
  static inline bool stopReturned = false;
  static win32::BOOL Close(win32::HANDLE handle) {
    if (handle == lastRegularWorker) {
      {
        std::lock_guard lock(mutex);
        workerClosed = true;
      }
      changed.notify_all();
    }
    return realClose(handle);
  }
  static void StartReleaser() {
    workerClosed = false;
    stopReturned = false;
    releaser = std::thread([] {
      std::unique_lock lock(mutex);
      if (!changed.wait_for(lock, std::chrono::milliseconds(test_support::kWaitLimitMs),
                            [] { return workerClosed || stopReturned; })) {
        ADD_FAILURE() << "the last regular worker's thread was never closed";
      } else if (stopReturned ||
                 changed.wait_for(lock, std::chrono::milliseconds(100), [] { return stopReturned; })) {
        // A stop that returned without the answer is the fault; the
        // loader is then stopped and its lock not to be touched.
        return;
      }
      SysLock_Enter(&g_AsyncLoader.lock, __FILE__, __LINE__);
      g_AsyncLoader.serving = 0;
      SysLock_Leave(&g_AsyncLoader.lock);
    });
  }
  static void StopReturned() {
    {
      std::lock_guard lock(mutex);
      stopReturned = true;
    }
    changed.notify_all();
    if (releaser.joinable()) releaser.join();
  }
};

// A job that a wait handed to the extra thread may still be asking the main
// thread for something when the loader stops (the wait ends early when the
// game quits): the stop serves the request and lets the job finish with its
// answer, rather than waking the thread with the request still queued.
TEST_F(AsyncLoadTest, StoppingAnswersTheExtraThreadsRequestBeforeItGoesOn) {
  StartLoader(1);
  g_extraRequestResult = -99;
  g_extraRequestsServed = 0;
  OccupyAWorker(0);
  AsyncJob* asking = AsyncJob_AllocWithParams(0);
  asking->callback = AsksTheMainThread;
  const int index = AsyncJob_Add(asking);
  ASSERT_GE(index, 0);
  const int quitBefore = g_WindowState.quit;
  g_WindowState.quit = 1;
  EXPECT_EQ(AsyncJob_Wait(index), 0);  // the quit ends the wait at once
  g_WindowState.quit = quitBefore;
  WaitUntil([] { return AsyncJob_GetQueuedRequestCount() == 1; });
  g_gateOpen = true;
  WaitUntil([] { return AsyncJob_GetCount() == 1; });

  SysLock_Enter(&g_AsyncLoader.lock, __FILE__, __LINE__);
  g_AsyncLoader.serving = 1;
  SysLock_Leave(&g_AsyncLoader.lock);
  HoldServingUntilTheExtraThread::lastRegularWorker = g_AsyncLoader.workers[kExtraWorker - 1].thread.handle;
  HoldServingUntilTheExtraThread::realClose = g_WinApi.CloseHandle;
  g_WinApi.CloseHandle = &HoldServingUntilTheExtraThread::Close;
  HoldServingUntilTheExtraThread::StartReleaser();
  AsyncJob_StopThreads();
  HoldServingUntilTheExtraThread::StopReturned();
  g_WinApi.CloseHandle = HoldServingUntilTheExtraThread::realClose;
  StopLoader();

  EXPECT_EQ(g_extraRequestsServed.load(), 1);
  EXPECT_EQ(g_extraRequestResult.load(), 7);
}

}  // namespace
