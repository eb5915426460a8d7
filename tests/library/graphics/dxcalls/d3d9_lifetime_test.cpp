// d3d9.dll loaded and freed by the layer, and the release of the Direct3D 9
// object and device: what each lets go, in which order, and the log lines
// byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/graphics/dxcalls/answering_fakes9.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/dxcalls/log_bytes.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;

// Checks how the Direct3D 9 layer loads and frees d3d9.dll, releases its global device and object,
// and searches for a multisample type and quality. The fixture empties the memory log and the
// shared call list before a test, then frees the library and restores the module exports after it.
// In between, fakes stand in the layer's globals, and return values, call order and log text are
// compared. The search test runs outside the fixture, with its own guard and a table of cases put
// to one fake object.
class D3D9LifetimeTest : public ::testing::Test {
 protected:
  D3D9LifetimeTest() {
    Log_ClearMemoryText();
    g_callOrder.clear();
  }
  ~D3D9LifetimeTest() override {
    GraphicsApi_FreeD3D9();
    win32::RestoreModuleExports();
    // Comes last because freeing a library that is still loaded writes a log line.
    Log_ClearMemoryText();
  }

  // As a member it is destroyed after the destructor's body, so the free there runs while the
  // guard is still in place.
  DxGlobalsGuard guard_;
};

TEST_F(D3D9LifetimeTest, TheLibraryLoadsAndFreesOnceWithItsLogLines) {
  ASSERT_EQ(GraphicsApi_LoadD3D9(), 0);
  EXPECT_NE(win32::GetModuleHandleA("d3d9.dll"), nullptr);
  EXPECT_EQ(LogInCp932(), "");
  EXPECT_EQ(GraphicsApi_FreeD3D9(), 0);
  // The second free finds nothing loaded: it answers 0 again and adds no line to the log.
  EXPECT_EQ(GraphicsApi_FreeD3D9(), 0);
  EXPECT_EQ(win32::GetModuleHandleA("d3d9.dll"), nullptr);
  EXPECT_EQ(LogInCp932(), "d3d9.dll の解放 1\n");

  Log_ClearMemoryText();
  // With the module gone the load answers -1, and the free that follows has nothing to report, so
  // the failure line stands alone.
  win32::RemoveModule("d3d9.dll");
  EXPECT_EQ(GraphicsApi_LoadD3D9(), -1);
  EXPECT_EQ(GraphicsApi_FreeD3D9(), 0);
  EXPECT_EQ(LogInCp932(), "d3d9.dll の読み込みに失敗しました\n");
}

TEST_F(D3D9LifetimeTest, TheDeviceGoesAfterItsSwapChainAndTheObjectOnItsOwn) {
  AnsweringDirect3D9 object;
  AnsweringDevice9 device;
  AnsweringPlain9<d3d9::IDirect3DSwapChain9> chain;
  g_D3D9Object = &object;
  g_D3D9ObjectEx = nullptr;
  g_D3D9Device = &device;
  g_D3D9SwapChain0 = &chain;
  // A non-zero answer separates the two releases: the device's function answers 0 regardless, the
  // object's hands back 5.
  g_releaseAnswer = 5;

  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_Release(), 0);
  EXPECT_EQ(g_callOrder, (std::vector<std::string>{"Release", "Release"}));
  // Both calls are recorded as "Release", so the order shows here: the last one was made on the
  // device, hence the swap chain went first.
  EXPECT_EQ(g_lastCall.args, std::vector<std::uintptr_t>{AsArg(static_cast<void*>(&device))});
  EXPECT_EQ(g_D3D9Device, nullptr);
  EXPECT_EQ(g_D3D9SwapChain0, nullptr);
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_IsValid(), 0);
  EXPECT_EQ(LogInCp932(), "Direct3DDevice9 の解放 2\n");
  // Nothing left: nothing done, nothing logged.
  g_callOrder.clear();
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_Release(), 0);
  EXPECT_TRUE(g_callOrder.empty());
  EXPECT_EQ(LogInCp932(), "Direct3DDevice9 の解放 2\n");

  // The object's release passes Release's answer back.
  EXPECT_EQ(GraphicsApi_IDirect3D9_IsValid(), 1);
  EXPECT_EQ(GraphicsApi_IDirect3D9_Release(), 5u);
  EXPECT_EQ(GraphicsApi_IDirect3D9_IsValid(), 0);
  EXPECT_EQ(GraphicsApi_IDirect3D9_Release(), 0u);

  // Any other Direct3D 9 object: its reference count, uncounted.
  const auto counts = Counts();
  EXPECT_EQ(GraphicsApi_IUnknown_Release(&chain), 5u);
  EXPECT_EQ(GraphicsApi_IUnknown_Release_ASync(&chain, 0), 5u);
  EXPECT_EQ(Counts(), counts);
}

// The search on the Direct3D 9 object, against levels set per format and
// type; the expected results are worked out by hand from the rules.
TEST(D3D9MultisampleSearch, LowersTheTypeAndQualityToWhatColourAndDepthBothTake) {
  DxGlobalsGuard guard;
  AnsweringDirect3D9 object;
  g_D3D9Object = &object;
  g_answer = d3d9::D3DERR_NOTAVAILABLE;
  constexpr int kColour = d3d9::D3DFMT_X8R8G8B8;
  constexpr int kDepth = d3d9::D3DFMT_D16;
  struct Case {
    const char* name;
    std::map<std::pair<int, int>, win32::DWORD> levels;
    int type;
    win32::DWORD quality;
    int exact;
    int result;
    int typeAfter;
    win32::DWORD qualityAfter;
    std::vector<std::pair<int, int>> checks;  // (format, type)
  };
  // Levels are counts, so the highest quality is one less than the smaller count. Eight asked:
  // colour refuses 8 to 5 and takes 4 with 3 levels, depth takes 4 with 6, and quality 9 drops to
  // min(3, 6) - 1 = 2. An exact search stops at the first refusal with -1, the type kept and the
  // quality 0.
  const Case cases[] = {
      {"none asked: one check, no search",
       {{{kColour, 0}, 1}, {{kDepth, 0}, 1}},
       0,
       4,
       0,
       0,
       0,
       0,
       {{kColour, 0}}},
      {"eight asked, four taken",
       {{{kColour, 4}, 3}, {{kDepth, 4}, 6}},
       8,
       9,
       0,
       0,
       4,
       2,
       {{kColour, 8}, {kColour, 7}, {kColour, 6}, {kColour, 5}, {kColour, 4}, {kDepth, 4}}},
      {"a quality below both stays",
       {{{kColour, 2}, 5}, {{kDepth, 2}, 5}},
       2,
       3,
       0,
       0,
       2,
       3,
       {{kColour, 2}, {kDepth, 2}}},
      {"depth lowers the type further; the colour levels stay those found first",
       {{{kColour, 4}, 4}, {{kDepth, 2}, 3}},
       4,
       9,
       0,
       0,
       2,
       2,
       {{kColour, 4}, {kDepth, 4}, {kDepth, 3}, {kDepth, 2}}},
      {"colour down to none", {}, 2, 3, 0, 0, 0, 0, {{kColour, 2}, {kColour, 1}}},
      {"depth down to none", {{{kColour, 2}, 2}}, 2, 3, 0, 0, 0, 0, {{kColour, 2}, {kDepth, 2}, {kDepth, 1}}},
      {"exact: the colour refusing fails", {}, 4, 3, 1, -1, 4, 0, {{kColour, 4}}},
      {"exact: the depth refusing fails",
       {{{kColour, 4}, 2}},
       4,
       3,
       1,
       -1,
       4,
       0,
       {{kColour, 4}, {kDepth, 4}}},
  };
  for (const Case& c : cases) {
    object.levels = c.levels;
    // The cases share one fake, so checks from the case before must go.
    object.checks.clear();
    int type = c.type;
    win32::DWORD quality = c.quality;
    EXPECT_EQ(GraphicsApi_IDirect3D9_FindMultisampleQuality(kColour, &type, &quality, c.exact), c.result)
        << c.name;
    EXPECT_EQ(type, c.typeAfter) << c.name;
    EXPECT_EQ(quality, c.qualityAfter) << c.name;
    std::vector<std::pair<int, int>> checks;
    for (auto [format, checkedType, windowed] : object.checks) {
      checks.emplace_back(format, checkedType);
      EXPECT_EQ(windowed, Window_IsWindowed() != 0 ? 1 : 0) << c.name;
    }
    EXPECT_EQ(checks, c.checks) << c.name;
  }
}

}  // namespace
}  // namespace dxcalls_test
