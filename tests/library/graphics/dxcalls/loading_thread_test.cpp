// A loading thread's device call with the flag set runs once, on the main
// thread, while the loading thread waits; its result (and what it wrote
// through pointers into the loading thread's stack) comes back unchanged,
// and a counted creation counts once.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/library/graphics/dxcalls/answering_fakes.h"
#include "tests/library/graphics/dxcalls/answering_fakes9.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;

// The call the worker makes, and what it got back.
std::function<std::int64_t()> g_workerCall;
std::atomic<bool> g_workerDone{false};
std::int64_t g_workerResult = 0;

void CallsTheDevice(AsyncJob*) {
  g_workerResult = g_workerCall();
  g_workerDone = true;
}

class LoadingThreadTest : public core_test::LoaderTest {
 protected:
  LoadingThreadTest() {
    g_D3D11Device = &device_;
    g_D3D11DeviceContext = &context_;
  }

  // Runs `call` on a worker and checks that nothing reaches the device
  // until the main thread serves requests, and that it then ran there.
  std::int64_t RunOnWorker(std::function<std::int64_t()> call) {
    g_workerCall = std::move(call);
    g_workerDone = false;
    g_lastCall = {};
    AsyncJob* job = AsyncJob_AllocWithParams(0);
    job->callback = CallsTheDevice;
    EXPECT_GE(AsyncJob_Add(job), 0);
    StartWorkersUntil([] { return AsyncJob_GetQueuedRequestCount() == 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_lastCall.method, "") << "the call ran before the main thread served it";
    EXPECT_FALSE(g_workerDone.load()) << "the worker did not wait";
    ServeUntil([] { return g_workerDone.load(); });
    EXPECT_EQ(g_lastCall.thread, std::this_thread::get_id());
    return g_workerResult;
  }

  DxGlobalsGuard guard_;
  AnsweringDevice device_;
  AnsweringContext context_;
};

TEST_F(LoadingThreadTest, CallsRunOnceOnTheMainThreadAndTheirResultsComeBack) {
  StartLoader(2);
  struct Case {
    const char* name;
    win32::HRESULT answer;
    std::function<std::int64_t()> call;
    const char* method;
    int counted;  // the kind counted once on S_OK, -1 none
  };
  const Case cases[] = {
      {"CreateTexture2D", win32::S_OK,
       [] {
         d3d11::D3D11_TEXTURE2D_DESC desc{};
         d3d11::ID3D11Texture2D* texture = nullptr;
         return std::int64_t{GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &texture, 1)};
       },
       "CreateTexture2D", static_cast<int>(D3D11ObjectKind::Texture2D)},
      // A failure's negative HRESULT survives the hand-over.
      {"CreateBuffer", dxgi::DXGI_ERROR_DEVICE_REMOVED,
       [] {
         d3d11::D3D11_BUFFER_DESC desc{};
         d3d11::ID3D11Buffer* buffer = nullptr;
         return std::int64_t{GraphicsApi_ID3D11Device_CreateBuffer_ASync(&desc, nullptr, &buffer, 1)};
       },
       "CreateBuffer", static_cast<int>(D3D11ObjectKind::Buffer)},
      {"Map", win32::E_INVALIDARG,
       [] {
         d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
         return std::int64_t{GraphicsApi_ID3D11DeviceContext_Map_ASync(nullptr, 0, 4, 0, &mapped, 1)};
       },
       "Map", -1},
      {"Unmap", win32::E_FAIL,
       [] { return std::int64_t{GraphicsApi_ID3D11DeviceContext_Unmap_ASync(nullptr, 0, 1)}; }, "Unmap", -1},
  };
  for (const Case& c : cases) {
    g_answer = c.answer;
    auto expected = Counts();
    if (c.counted >= 0 && c.answer == win32::S_OK) ++expected[c.counted];
    const std::int64_t result = RunOnWorker(c.call);
    // Methods without a result answer 0.
    EXPECT_EQ(result, std::string(c.method) == "Unmap" ? 0 : c.answer) << c.name;
    EXPECT_EQ(g_lastCall.method, c.method) << c.name;
    EXPECT_EQ(Counts(), expected) << c.name;
  }
}

TEST_F(LoadingThreadTest, PointersIntoTheLoadingThreadsStackStayValidForTheCall) {
  StartLoader(2);
  // The colour lives on the worker's stack; the main thread clears with it.
  EXPECT_EQ(
      RunOnWorker([] {
        const float colour[4] = {0.125f, 0.25f, 0.5f, 1.0f};
        return std::int64_t{GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(nullptr, colour, 1)};
      }),
      0);
  EXPECT_EQ(g_lastCall.args,
            (std::vector<std::uintptr_t>{0, AsArg(0.125f), AsArg(0.25f), AsArg(0.5f), AsArg(1.0f)}));

  // The search writes the count and quality back into the worker's stack.
  g_answer = win32::S_OK;
  device_.levels = {{87, {0, 1, 1, 1, 3}}, {55, {0, 1, 1, 1, 2}}};
  std::atomic<win32::UINT> samples{0};
  std::atomic<win32::UINT> quality{0};
  EXPECT_EQ(RunOnWorker([&] {
              win32::UINT count = 8;
              win32::UINT level = 5;
              const int result =
                  GraphicsApi_ID3D11Device_FindMultisampleQuality_ASync(87, &count, &level, 0, 1);
              samples = count;
              quality = level;
              return std::int64_t{result};
            }),
            0);
  EXPECT_EQ(samples.load(), 4u);
  EXPECT_EQ(quality.load(), 1u);
}

TEST_F(LoadingThreadTest, ReleasesCountOnceAndGiveTheReferenceCountBack) {
  StartLoader(2);
  AnsweringTexture texture;
  g_releaseAnswer = 4;
  auto expected = Counts();
  --expected[static_cast<int>(D3D11ObjectKind::Texture2D)];
  EXPECT_EQ(RunOnWorker([&] { return std::int64_t{GraphicsApi_ID3D11Texture2D_Release_ASync(&texture, 1)}; }),
            4);
  EXPECT_EQ(g_lastCall.method, "Release");
  EXPECT_EQ(Counts(), expected);
}

TEST_F(LoadingThreadTest, Direct3D9CallsGoToTheMainThreadToo) {
  StartLoader(2);
  AnsweringDevice9 device;
  AnsweringTexture9 texture;
  g_D3D9Device = &device;
  g_answer = d3d9::D3DERR_INVALIDCALL;
  EXPECT_EQ(RunOnWorker([] {
              d3d9::IDirect3DTexture9* made = nullptr;
              return std::int64_t{
                  GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(8, 8, 1, 0, 21, 1, &made, nullptr, 1)};
            }),
            d3d9::D3DERR_INVALIDCALL);
  EXPECT_EQ(g_lastCall.method, "CreateTexture");
  g_releaseAnswer = 2;
  EXPECT_EQ(RunOnWorker([&] { return std::int64_t{GraphicsApi_IUnknown_Release_ASync(&texture, 1)}; }), 2);
  EXPECT_EQ(g_lastCall.method, "Release");
}

// The Direct3D 9 search goes to the main thread only for a flag of exactly
// 1; any other flag searches at once, on the calling thread.
TEST_F(LoadingThreadTest, TheDirect3D9SearchHandsOverOnlyForAFlagOfOne) {
  StartLoader(2);
  AnsweringDirect3D9 object;
  object.levels = {{{22, 2}, 3}, {{80, 2}, 3}};
  g_D3D9Object = &object;
  g_answer = d3d9::D3DERR_NOTAVAILABLE;
  std::atomic<int> typeFound{0};
  EXPECT_EQ(RunOnWorker([&] {
              int type = 4;
              win32::DWORD quality = 7;
              const int result =
                  GraphicsApi_IDirect3D9_FindMultisampleQuality_ASync(22, &type, &quality, 0, 1);
              typeFound = type;
              return std::int64_t{result * 100 + static_cast<int>(quality)};
            }),
            2);
  EXPECT_EQ(typeFound.load(), 2);

  g_workerDone = false;
  g_lastCall = {};
  std::thread::id searchedOn;
  g_workerCall = [&] {
    int type = 2;
    win32::DWORD quality = 0;
    const int result = GraphicsApi_IDirect3D9_FindMultisampleQuality_ASync(22, &type, &quality, 0, 2);
    searchedOn = g_lastCall.thread;
    return std::int64_t{result};
  };
  AsyncJob* job = AsyncJob_AllocWithParams(0);
  job->callback = CallsTheDevice;
  ASSERT_GE(AsyncJob_Add(job), 0);
  // Requests held back: the worker finishes all the same.
  StartWorkersUntil([] { return g_workerDone.load(); });
  EXPECT_EQ(g_workerResult, 0);
  EXPECT_NE(searchedOn, std::this_thread::get_id());
  EXPECT_NE(searchedOn, std::thread::id{});
}

}  // namespace
}  // namespace dxcalls_test
