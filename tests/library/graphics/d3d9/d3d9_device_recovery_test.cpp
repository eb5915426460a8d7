// The Direct3D 9 back end's way back from a lost device and its
// screen-mode change, with the graphics front end up: what goes before the
// old device is released (each handle's pending jobs waited for), the new
// device made rather than reset, the handles' objects and the models'
// buffers made again around the game's restore run, the cached state and
// the game's 3D view kept, and the new device drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/model/RzModelSystem.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Where the two records stood when the game's restore handler ran.
std::size_t g_lifeAtRestore = 0;
std::size_t g_callsAtRestore = 0;
int g_restoreRuns = 0;
int NotingRestoreHandler() {
  ++g_restoreRuns;
  g_lifeAtRestore = d3d9::DeviceLifeLog().size();
  g_callsAtRestore = CallTrace_Get().size();
  return Graphics_Restore_AllGraphs();
}

// Clears the back buffer to `colour` and reads its pixel (1, 1) back
// through system memory: whether the device draws.
std::uint32_t ClearAndReadBack(std::uint32_t colour) {
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, g_D3D9BackBuffer), win32::S_OK);
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, colour, 1.0f, 0),
            win32::S_OK);
  d3d9::D3DSURFACE_DESC desc{};
  EXPECT_EQ(GraphicsApi_IDirect3DSurface9_GetDesc(g_D3D9BackBuffer, &desc), win32::S_OK);
  d3d9::IDirect3DSurface9* copy = nullptr;
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                     d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr),
            win32::S_OK);
  if (copy == nullptr) return 0;
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(g_D3D9BackBuffer, copy), win32::S_OK);
  d3d9::D3DLOCKED_RECT locked{};
  std::uint32_t pixel = 0;
  if (GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
    const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + locked.Pitch;
    std::memcpy(&pixel, row + 4, 4);
    GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
  }
  GraphicsApi_IUnknown_Release(copy);
  return pixel & 0xFFFFFFu;
}

long IndexOf(const std::vector<std::string>& record, const std::string& entry, std::size_t from = 0) {
  const auto at =
      std::find(record.begin() + static_cast<long>(std::min(from, record.size())), record.end(), entry);
  return at == record.end() ? -1 : static_cast<long>(at - record.begin());
}

class D3D9DeviceRecoveryTest : public D3D9StartedTest {
 protected:
  explicit D3D9DeviceRecoveryTest(bool drawing = true) : D3D9StartedTest(640, 480, drawing) {
    g_restoreRuns = 0;
    Graphics_Restore_SetHandler(reinterpret_cast<void*>(&NotingRestoreHandler));
  }
  ~D3D9DeviceRecoveryTest() override {
    Graphics_Restore_SetHandler(nullptr);
    Model_TerminateSystem();
  }

  // A model base whose device buffers are built, as a loader leaves one.
  static ObjectHandle MakeBuiltModelBase() {
    EXPECT_EQ(Model_InitializeSystem(), 0);
    const ObjectHandle handle = Handle_Create(kHandleType_ModelBase, 0, -1);
    auto* base = reinterpret_cast<ModelBaseHandleData*>(Handle_Lookup(handle));
    EXPECT_NE(base, nullptr);
    if (base != nullptr) {
      base->referenceCount = 1;
      base->deviceBuffersBuilt = 1;
    }
    return handle;
  }
};

TEST_F(D3D9DeviceRecoveryTest, ALostDeviceIsReleasedAfterPendingJobsThenMadeAgainWithEverythingOnIt) {
  // A draw-target graph: its texture lives in the device's default pool.
  GraphCreateParams targetParams;
  Graphics_GraphCreateParams_InitRenderTarget(&targetParams, 32, 1);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&targetParams, 16, 16, 0, 0, 0, 0, 0);
  ASSERT_GT(graph, 0);
  const ObjectHandle base = MakeBuiltModelBase();
  ASSERT_TRUE(g_D3D9DeviceInfo.vertexShader20 != 0 || g_D3D9DeviceInfo.mixedVertexProcessing != 0);
  d3d9::ClearDeviceLifeLog();
  CallTrace_Clear();

  // A loader job still runs on the graph when the window is activated.
  ASSERT_EQ(Handle_BeginAsync(graph, 7), 0);
  std::atomic<std::size_t> lifeAtJobEnd{0};
  std::thread job([&] {
    SysThread_Sleep(150);
    lifeAtJobEnd = d3d9::DeviceLifeLog().size();
    Handle_EndAsync(graph);
  });
  d3d9::SetDeviceLost(g_D3D9Device, true);
  EXPECT_EQ(Graphics_Hardware_OnActivate(), 0);
  job.join();

  const std::vector<std::string> life = d3d9::DeviceLifeLog();
  const std::vector<std::string> calls = CallTrace_Get();
  // Nothing of the old device went while the job ran.
  for (std::size_t i = 0; i < lifeAtJobEnd && i < life.size(); ++i)
    EXPECT_EQ(life[i].rfind("Release", 0), std::string::npos) << life[i] << " before the job ended";
  // The old device's objects, then the old device, then a new one (never
  // a reset) with the graph's texture made again before the restore run.
  const long textureGone = IndexOf(life, "ReleaseTexture");
  const long deviceGone = IndexOf(life, "ReleaseDevice");
  const long deviceMade = IndexOf(life, "CreateDevice");
  const long textureMade = IndexOf(life, "CreateTexture", static_cast<std::size_t>(std::max(deviceMade, 0L)));
  ASSERT_GE(textureGone, 0);
  EXPECT_LT(textureGone, deviceGone);
  EXPECT_LT(deviceGone, deviceMade);
  EXPECT_LT(deviceMade, textureMade);
  EXPECT_EQ(IndexOf(life, "Reset"), -1);
  ASSERT_EQ(g_restoreRuns, 1);
  EXPECT_LT(static_cast<std::size_t>(textureMade), g_lifeAtRestore);
  // The models' buffers go before the device and are built again after
  // the restore run; the size is kept, so the input devices restart.
  const long modelsReleased = IndexOf(calls, "MDL_D3D9_ReleaseBaseBuffers");
  const long modelsBuilt = IndexOf(calls, "MDL_D3D9_CreateBaseBuffers");
  ASSERT_GE(modelsReleased, 0);
  EXPECT_LT(static_cast<std::size_t>(modelsReleased), g_callsAtRestore);
  EXPECT_GE(static_cast<std::size_t>(modelsBuilt), g_callsAtRestore);
  EXPECT_EQ(reinterpret_cast<ModelBaseHandleData*>(Handle_Lookup(base))->deviceBuffersBuilt, 1);
  EXPECT_LT(IndexOf(calls, "Input_End"), IndexOf(calls, "Input_Start"));
  EXPECT_GE(IndexOf(calls, "Input_End"), 0);

  // The new device draws.
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_TestCooperativeLevel(), 0);
  EXPECT_EQ(ClearAndReadBack(0x00306090u), 0x306090u);
  EXPECT_EQ(Graphics_D3D9_Present(), 0);
}

// A graph drawn last and then deleted: neither the 2D settings nor the
// bound stages keep its texture, which the old device frees with itself,
// for the new device's re-send of the cached state to bind.
TEST_F(D3D9DeviceRecoveryTest, ADeletedGraphsTextureIsNotBoundAgainOnTheNextDevice) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 16, 16, 0, 0, 0, 0, 0);
  ASSERT_GT(graph, 0);
  const void* texture = Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(graph))->texture;
  // Graph draws wait for a running system (the fixture puts it back).
  g_SystemWin.started = 1;
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  ASSERT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
  ASSERT_EQ(g_D3D9DrawSetting2D.drawTexture, texture);

  ASSERT_EQ(Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(g_D3D9DrawSetting2D.drawTexture, nullptr);
  for (const D3D9TextureStage& stage : g_D3D9DrawStateCurrent.stages) EXPECT_NE(stage.texture, texture);
  for (const D3D9TextureStageEntry& stage : g_D3D9StateCache.textureStages) EXPECT_NE(stage.texture, texture);

  // The change frees the old device with the texture; the new one draws.
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 640, 480, 32, 0), 0);
  EXPECT_EQ(ClearAndReadBack(0x00405060u), 0x405060u);
  EXPECT_EQ(Graphics_D3D9_Present(), 0);
}

class D3D9ScreenModeRecordingTest : public D3D9DeviceRecoveryTest {
 protected:
  D3D9ScreenModeRecordingTest() : D3D9DeviceRecoveryTest(false) {}
};

// A change that keeps the size: the new device gets the state the cache
// held (not the default state), and the game's camera survives the
// re-selection of the draw target, which resets it.
TEST_F(D3D9ScreenModeRecordingTest, ARefreshSendsTheCachedStateAndKeepsTheGamesView) {
  ASSERT_EQ(Graphics_D3D9_StateCache_SetCullMode(2), 0);
  const Vector3D eye{10, 20, -300};
  const Vector3D target{5, 6, 7};
  const Vector3D up{0, 1, 0};
  ASSERT_EQ(Graphics_Camera_SetEyeTarget(&eye, &target, &up), 0);
  const Matrix4D view = g_GraphicsState.view;
  const Matrix4D projection = g_GraphicsState.projection;
  d3d9::ClearDeviceLifeLog();

  ASSERT_EQ(Graphics_Screen_Refresh(), 0);
  ASSERT_NE(g_D3D9Device, nullptr);
  EXPECT_EQ(d3d9::DeviceLifeLog(), (std::vector<std::string>{"ReleaseDevice", "CreateDevice"}));
  const d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
  const auto cull = sent.renderStates.find(d3d9::D3DRS_CULLMODE);
  ASSERT_NE(cull, sent.renderStates.end());
  EXPECT_EQ(cull->second, static_cast<d3d9::DWORD>(d3d9::D3DCULL_CW));
  EXPECT_EQ(std::memcmp(&g_GraphicsState.view, &view, sizeof view), 0);
  EXPECT_EQ(std::memcmp(&g_GraphicsState.projection, &projection, sizeof projection), 0);
  EXPECT_EQ(g_GraphicsState.stateChanged, 1);
}

// A change to a new size stores it and its depth (the memory images follow
// it), keeps the input devices running, and leaves the new device's back
// buffer of that size.
TEST_F(D3D9ScreenModeRecordingTest, ANewSizeIsStoredWithItsDepthAndTheInputDevicesKeepRunning) {
  CallTrace_Clear();
  MemImgSetDefaultBits(0);
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 320, 240, 32, 60), 0);
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(g_GraphicsScreen.refreshRate, 60);
  EXPECT_EQ(g_GraphicsScreen.colorBits, 32);
  EXPECT_EQ(g_MemImgDrawState.defaultKind, 1);
  const std::vector<std::string> calls = CallTrace_Get();
  EXPECT_EQ(IndexOf(calls, "Input_End"), -1);
  EXPECT_EQ(IndexOf(calls, "Input_Start"), -1);
  d3d9::D3DSURFACE_DESC desc{};
  ASSERT_EQ(GraphicsApi_IDirect3DSurface9_GetDesc(g_D3D9BackBuffer, &desc), win32::S_OK);
  EXPECT_EQ(desc.Width, 320u);
  EXPECT_EQ(desc.Height, 240u);
}

}  // namespace
}  // namespace graphics_test
