// Deleting a handle while a background job of it is pending.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/handles/RzHandle.h"
#include "tests/library/core/handles/handle_fixture.h"
#include "tests/support/deadline.h"

namespace {

using namespace RuZiv;

std::atomic<bool> g_loadGateOpen{false};
std::atomic<int> g_started{0};
std::atomic<int> g_loaded{0};
// What the delete callback saw of the load.
std::atomic<int> g_loadedWhenDeleted{-1};

void WaitAtGate() {
  if (!test_support::SpinUntil([] { return g_loadGateOpen.load(); }))
    ADD_FAILURE() << "the gate never opened";
}

// Keeps a worker busy until the gate opens.
void OccupyingJob(AsyncJob*) {
  ++g_started;
  WaitAtGate();
}

// A handle's load: (handle, gated) in the parameters.
void LoadJob(AsyncJob* job) {
  int offset = 0;
  const ObjectHandle handle = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset);
  const bool gated = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset) != 0;
  ++g_started;
  if (gated) WaitAtGate();
  ++g_loaded;
  Handle_EndAsync(handle);
}

std::atomic<int> g_failedLoads{0};

// A load that fails: it deletes its own handle, whose count it never ends.
// (handle, gated) in the parameters.
void FailingLoadJob(AsyncJob* job) {
  int offset = 0;
  const ObjectHandle handle = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset);
  const bool gated = AsyncParams_GetInt(AsyncJob_GetParams(job), &offset) != 0;
  ++g_started;
  if (gated) WaitAtGate();
  Handle_Delete(handle);
  ++g_failedLoads;
}

int NoteLoadOnDelete(HandleEntryHeader*) {
  g_loadedWhenDeleted = g_loaded.load();
  return 0;
}

AsyncJob* NewHandleJob(AsyncJobCallback callback, ObjectHandle handle = -1, bool gated = false) {
  int size = 0;
  AsyncParams_PutInt(nullptr, &size, handle);
  AsyncParams_PutInt(nullptr, &size, gated ? 1 : 0);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  job->callback = callback;
  int offset = 0;
  AsyncParams_PutInt(AsyncJob_GetParams(job), &offset, handle);
  AsyncParams_PutInt(AsyncJob_GetParams(job), &offset, gated ? 1 : 0);
  return job;
}

class HandleAsyncTest : public core_test::HandleTest {
 protected:
  HandleAsyncTest() {
    g_loadGateOpen = false;
    g_started = 0;
    g_loaded = 0;
    g_loadedWhenDeleted = -1;
    g_failedLoads = 0;
  }
  ~HandleAsyncTest() override { g_loadGateOpen = true; }

  // A handle with its load queued and counted, as an owner makes it.
  static ObjectHandle CreateLoading(bool gated, int* jobNumber) {
    const ObjectHandle handle = Handle_Create(kType, 0, -1);
    *jobNumber = AsyncJob_Add(NewHandleJob(LoadJob, handle, gated));
    EXPECT_GE(*jobNumber, 0);
    EXPECT_EQ(Handle_BeginAsync(handle, *jobNumber), 0);
    return handle;
  }
};

TEST_F(HandleAsyncTest, DeletingCancelsAJobThatHasNotStarted) {
  StartLoader(1);
  Register(8, nullptr, NoteLoadOnDelete);
  AsyncJob_Add(NewHandleJob(OccupyingJob));
  ServeUntil([] { return g_started.load() == 1; });

  int jobNumber = -1;
  const ObjectHandle handle = CreateLoading(false, &jobNumber);
  ASSERT_EQ(AsyncJob_GetCount(), 2);
  EXPECT_EQ(Handle_Delete(handle), 0);
  EXPECT_EQ(Handle_Lookup(handle), nullptr);
  EXPECT_EQ(g_loadedWhenDeleted.load(), 0);
  EXPECT_EQ(AsyncJob_GetCount(), 1);  // the load left the table unrun

  g_loadGateOpen = true;
  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  EXPECT_EQ(g_loaded.load(), 0);
  EXPECT_EQ(g_started.load(), 1);
}

TEST_F(HandleAsyncTest, DeletingWaitsForAJobThatRuns) {
  StartLoader(2);
  Register(8, nullptr, NoteLoadOnDelete);
  int jobNumber = -1;
  const ObjectHandle handle = CreateLoading(true, &jobNumber);
  ServeUntil([] { return g_started.load() == 1; });

  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_loadGateOpen = true;
  });
  EXPECT_EQ(Handle_Delete(handle), 0);
  opener.join();
  EXPECT_EQ(g_loadedWhenDeleted.load(), 1);  // the load ended first
  EXPECT_EQ(Handle_Lookup(handle), nullptr);
}

// Counted as the handle rules have it: the count starts with the handle,
// and the job's number is recorded once the job is queued, which may be
// after the job has started.
TEST_F(HandleAsyncTest, AJobThatFailsDeletesItsOwnHandle) {
  StartLoader(1);
  Register(8, nullptr, NoteLoadOnDelete);
  for (const bool numberFirst : {true, false}) {
    SCOPED_TRACE(numberFirst ? "number recorded before the delete" : "number recorded during the delete");
    g_started = 0;
    g_failedLoads = 0;
    g_loadGateOpen = false;
    const ObjectHandle handle = Handle_Create(kType, 1, -1);
    const int jobNumber = AsyncJob_Add(NewHandleJob(FailingLoadJob, handle, numberFirst));
    ASSERT_GE(jobNumber, 0);
    ServeUntil([] { return g_started.load() == 1; });
    // Without the gate the delete is waiting by now.
    if (!numberFirst) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Handle_BeginAsync(handle, jobNumber), 0);
    g_loadGateOpen = true;

    ServeUntil([] { return g_failedLoads.load() == 1; });
    if (g_failedLoads.load() == 0) {
      // Let a job that waits for itself go, so that the test can end.
      SysLock_Enter(&Record().lock, __FILE__, __LINE__);
      if (HandleEntryHeader* entry = Handle_Lookup(handle)) entry->asyncCount = 0;
      SysLock_Leave(&Record().lock);
    }
    EXPECT_EQ(Handle_Lookup(handle), nullptr);
    EXPECT_EQ(g_loadedWhenDeleted.load(), 0);  // the delete callback ran
    ServeUntil([] { return AsyncJob_GetCount() == 0; });
  }
}

TEST_F(HandleAsyncTest, WaitingReturnsOnceTheJobHasEnded) {
  StartLoader(2);
  Register(8);
  int jobNumber = -1;
  const ObjectHandle handle = CreateLoading(true, &jobNumber);
  ServeUntil([] { return g_started.load() == 1; });
  EXPECT_EQ(Handle_IsAsyncPending(handle), 1);

  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_loadGateOpen = true;
  });
  EXPECT_EQ(Handle_WaitAsync(handle), 0);
  opener.join();
  EXPECT_EQ(g_loaded.load(), 1);
  EXPECT_EQ(Handle_IsAsyncPending(handle), 0);
  EXPECT_NE(Handle_Lookup(handle), nullptr);
}

}  // namespace
