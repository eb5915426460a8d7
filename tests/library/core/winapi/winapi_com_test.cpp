/*
 * Checks on which thread WinApi_CoCreateInstance runs a class factory. The fixture registers a
 * factory on the test's own thread, and the factory notes the thread that calls it in g_createdOn.
 * Each creating test then compares that note with its own thread id, once for a direct call and
 * once for a call made inside a loader job.
 */
#include "library/core/winapi/RzWinApiCom.h"

#include <gtest/gtest.h>

#include <atomic>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "tests/library/core/threads/loader_fixture.h"

namespace {

using namespace RuZiv;

constexpr win32::CLSID kGadgetClass = {0xCAFE0001, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

std::atomic<std::uint32_t> g_createdOn{0};

class Gadget final : public win32::ComObject<win32::IUnknown, win32::IID_IUnknown> {};

class GadgetFactory final : public win32::ComObject<win32::IClassFactory, win32::IID_IClassFactory> {
 public:
  // The Release gives back the reference held since new, so the caller's reference from
  // QueryInterface is the only one left, and a failed query frees the gadget.
  win32::HRESULT CreateInstance(win32::IUnknown*, const win32::IID& iid, void** object) override {
    g_createdOn = SysThread_GetCurrentId();
    auto* gadget = new Gadget;
    win32::HRESULT result = gadget->QueryInterface(iid, object);
    gadget->Release();
    return result;
  }
  win32::HRESULT LockServer(win32::BOOL) override { return win32::S_OK; }
};

class CoCreateTest : public core_test::LoaderTest {
 protected:
  // COM must be initialised before the class is registered. The registration keeps its own
  // reference to the factory, so this one can go.
  CoCreateTest() {
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    auto* factory = new GadgetFactory;
    win32::CoRegisterClassObject(kGadgetClass, factory, win32::CLSCTX_INPROC_SERVER,
                                 win32::REGCLS_MULTIPLEUSE, &cookie_);
    factory->Release();
  }
  ~CoCreateTest() override {
    win32::CoRevokeClassObject(cookie_);
    win32::CoUninitialize();
  }

 private:
  win32::DWORD cookie_ = 0;
};

TEST_F(CoCreateTest, CreatesOnTheCallingThread) {
  void* object = nullptr;
  ASSERT_EQ(
      WinApi_CoCreateInstance(kGadgetClass, nullptr, win32::CLSCTX_ALL, win32::IID_IUnknown, &object, 0),
      win32::S_OK);
  EXPECT_EQ(g_createdOn.load(), SysThread_GetCurrentId());
  static_cast<win32::IUnknown*>(object)->Release();
}

// A loader thread (which has no COM of its own) has the main thread create
// the object for it.
std::atomic<win32::HRESULT> g_workerResult{1};
std::atomic<void*> g_workerObject{nullptr};

// The job only stores what it got; the test thread checks it once the job count is zero.
void CreatesAGadget(AsyncJob*) {
  void* object = nullptr;
  g_workerResult =
      WinApi_CoCreateInstance(kGadgetClass, nullptr, win32::CLSCTX_ALL, win32::IID_IUnknown, &object, 1);
  g_workerObject = object;
}

TEST_F(CoCreateTest, LoaderThreadsCreateThroughTheMainThread) {
  StartLoader(2);
  // Clears the id an earlier test may have left, which would satisfy the check below.
  g_createdOn = 0;
  AsyncJob* job = AsyncJob_AllocWithParams(0);
  job->callback = CreatesAGadget;
  ASSERT_GE(AsyncJob_Add(job), 0);
  // The creation runs on this thread while it serves; simply blocking here would leave the job
  // waiting.
  ServeUntil([] { return AsyncJob_GetCount() == 0; });
  EXPECT_EQ(g_workerResult.load(), win32::S_OK);
  ASSERT_NE(g_workerObject.load(), nullptr);
  EXPECT_EQ(g_createdOn.load(), SysThread_GetCurrentId());
  static_cast<win32::IUnknown*>(g_workerObject.load())->Release();
}

TEST_F(CoCreateTest, PostingFromTheMainThreadItselfIsRefused) {
  StartLoader(1);
  void* object = &object;
  EXPECT_EQ(
      WinApi_CoCreateInstance(kGadgetClass, nullptr, win32::CLSCTX_ALL, win32::IID_IUnknown, &object, 1), -1);
}

}  // namespace
