// What a Direct3D 11 device reset (the back end's screen-mode change) does
// with the handles that own device objects: shadow maps, vertex and index
// buffers and shaders are made again on the new device and work as
// before; what the change does with the input devices and the mask
// screen; and a swap chain made full screen, presented on the OpenGL
// device without a window system.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/hardware3d/RzGraphicsUserBuffer.h"
#include "library/graphics/hardware3d/RzGraphicsUserShader.h"
#include "library/graphics/screen/RzGraphicsPresent.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/hardware3d/user_handles_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D11DeviceResetTest : public UserHandlesTest {
 protected:
  static std::uint16_t DrawIntoShadowMap(ObjectHandle handle, int red) { return DrawIntoD3D11ShadowMap(handle, red); }
  static const BufferHandleEntry* Buffer(ObjectHandle handle) {
    return reinterpret_cast<const BufferHandleEntry*>(Handle_Lookup(handle));
  }
};

TEST_F(D3D11DeviceResetTest, ShadowMapsBuffersAndShadersMadeBeforeAResetWorkTheSameAfterIt) {
  StartFrontEnd();
  const ObjectHandle vertices = MakeBuffer(kHandleType_VertexBuffer, 12, 40, 0);
  const ObjectHandle indices = MakeBuffer(kHandleType_IndexBuffer, 2, 30, 0);
  ASSERT_GT(vertices, 0);
  ASSERT_GT(indices, 0);
  BufferPatterns patterns;
  ASSERT_NO_FATAL_FAILURE(UploadBufferPatterns(vertices, indices, &patterns));
  const std::vector<std::uint8_t>& vertexBytes = patterns.vertexBytes;
  const std::vector<std::uint8_t>& indexBytes = patterns.indexBytes;
  // A buffer whose device buffer cannot be made (no elements) stays without.
  const ObjectHandle empty = Handle_Create(kHandleType_VertexBuffer, 0, -1);
  ASSERT_GT(empty, 0);

  const ObjectHandle map = MakeShadowMap(32, 16);
  ASSERT_GT(map, 0);
  const ObjectHandle shader = Graphics_Shader_CreatePixel(TransferPixelCode().code, TransferPixelCode().size);
  ASSERT_GT(shader, 0);

  const std::uint16_t drawnBefore = DrawIntoShadowMap(map, 255);
  EXPECT_EQ(drawnBefore, 0x3C00);  // 1.0
  ASSERT_EQ(DeviceBytes(Buffer(vertices)), vertexBytes);
  ASSERT_EQ(DeviceBytes(Buffer(indices)), indexBytes);
  const void* deviceBefore = g_D3D11Device;
  const void* textureBefore = Graphics_ShadowMap_Lookup(map, 0)->texture;
  Log_ClearMemoryText();

  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0);
  ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
  (void)deviceBefore;

  // The buffers hold their elements on the new device.
  EXPECT_EQ(DeviceBytes(Buffer(vertices)), vertexBytes);
  EXPECT_EQ(DeviceBytes(Buffer(indices)), indexBytes);
  EXPECT_EQ(Buffer(empty)->buffer, nullptr);
  EXPECT_TRUE(LogHas(u"頂点バッファハンドル用の頂点バッファの作成に失敗しました\n"));

  // The shadow map has all five objects again and draws as before.
  const ShadowMapEntry* after = Graphics_ShadowMap_Lookup(map, 0);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after->texture, nullptr);
  EXPECT_NE(after->resourceView, nullptr);
  EXPECT_NE(after->targetView, nullptr);
  EXPECT_NE(after->depthTexture, nullptr);
  EXPECT_NE(after->depthView, nullptr);
  (void)textureBefore;
  EXPECT_EQ(DrawIntoShadowMap(map, 255), drawnBefore);
  EXPECT_EQ(DrawIntoShadowMap(map, 0), 0x0000);

  // The shader has its object again, and binds.
  const ShaderHandleEntry* made = Graphics_Shader_Lookup(shader, 0);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->deviceShader, nullptr);
  ASSERT_EQ(Graphics_D3D11_Shader_SetPixelShaderHandle(shader), 0);
  EXPECT_EQ(static_cast<const void*>(g_D3D11StateCache.pixelShader), made->deviceShader);
}

// Between the release and the re-creation nothing the state cache records
// as bound is one of the released objects.
TEST_F(D3D11DeviceResetTest, ReleasingTheHandlesObjectsForgetsTheirBindings) {
  StartFrontEnd();
  const ObjectHandle map = MakeShadowMap(8, 8);
  const ObjectHandle shader = Graphics_Shader_CreatePixel(TransferPixelCode().code, TransferPixelCode().size);
  ASSERT_GT(map, 0);
  ASSERT_GT(shader, 0);
  DrawIntoShadowMap(map, 10);
  const DrawTargetSwitch change{map, 0, 0, nullptr, nullptr, Graphics_ShadowMap_Lookup(map, 0), nullptr};
  ASSERT_EQ(Graphics_D3D11_SetDrawTarget(&change), 0);
  ASSERT_EQ(Graphics_D3D11_Shader_SetPixelShaderHandle(shader), 0);
  ASSERT_EQ(Graphics_D3D11_ReleaseAllHandleObjects(), 0);
  const ShadowMapEntry* released = Graphics_ShadowMap_Lookup(map, 0);
  EXPECT_EQ(released->texture, nullptr);
  EXPECT_EQ(released->depthView, nullptr);
  EXPECT_EQ(Graphics_Shader_Lookup(shader, 0)->deviceShader, nullptr);
  EXPECT_EQ(g_D3D11StateCache.targetView[0], nullptr);
  EXPECT_EQ(g_D3D11StateCache.depthView, nullptr);
  EXPECT_EQ(g_D3D11StateCache.pixelShader, nullptr);
  ASSERT_EQ(Graphics_D3D11_CreateAllHandleObjects(), 0);
  EXPECT_NE(Graphics_ShadowMap_Lookup(map, 0)->texture, nullptr);
  EXPECT_NE(Graphics_Shader_Lookup(shader, 0)->deviceShader, nullptr);
}

// The mask screen goes before the device and comes back after it; a change
// of the window itself (no size given) restarts the input devices between.
TEST_F(D3D11DeviceResetTest, AModeChangeRestartsTheMaskScreenAndForTheWindowTheInput) {
  StartFrontEnd();
  // The input devices are not started here: their restart is only recorded.
  CallTrace_SetResult("Input_Start", -1);
  struct Case {
    const char* name;
    int sizeGiven;
    int width;
    int height;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a new screen size", 1, 80, 60, {"Mask_ReleaseScreen", "Mask_Recreate"}},
      {"the window changed", 0, 0, 0, {"Mask_ReleaseScreen", "Input_End", "Input_Start", "Mask_Recreate"}},
  };
  const std::vector<std::string> watched = {"Mask_ReleaseScreen", "Input_End", "Input_Start", "Mask_Recreate"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallTrace_SetRecording(true);
    ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(c.sizeGiven, c.width, c.height, 32, 0), 0);
    CallTrace_SetRecording(false);
    std::vector<std::string> seen;
    for (const std::string& name : CallTrace_Get()) {
      if (std::find(watched.begin(), watched.end(), name) != watched.end()) seen.push_back(name);
    }
    EXPECT_EQ(seen, c.calls);
    CallTrace_Clear();
    CallTrace_SetResult("Input_Start", -1);
  }
}

// Started full screen: the swap chain is made non-windowed at the chosen
// mode's size, and what is drawn into render target 0 reaches its buffer
// through the present.
TEST_F(D3D11DeviceResetTest, AFullScreenSwapChainIsMadeAndPresented) {
  g_WindowState.windowMode = 0;
  g_GraphicsScreen.scaleModeActive = 1;
  g_GraphicsScreen.noVSyncWait = 1;
  Graphics_Screen_SetSize(64, 48);
  Start();
  ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  const D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->chain, nullptr);
  EXPECT_EQ(main->fullScreen, 1);
  EXPECT_EQ(main->desc.Windowed, 0);
  EXPECT_EQ(g_D3D11Screen.fullScreenState, 1);
  int width = 0;
  int height = 0;
  Graphics_Display_GetChosenModeSize(&width, &height);
  ASSERT_GT(width, 0);
  EXPECT_EQ(main->bufferDesc.Width, static_cast<unsigned>(width));
  EXPECT_EQ(main->bufferDesc.Height, static_cast<unsigned>(height));

  d3d11::ID3D11RenderTargetView* target = g_D3D11StateCache.targetView[0];
  ASSERT_NE(target, nullptr);
  const float colour[4] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f};
  g_D3D11DeviceContext->ClearRenderTargetView(target, colour);
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  EXPECT_EQ(dxgi::RecordOf(main->chain).presents.size(), 1u);
  const Picture shown = ReadBack(main->bufferTexture);
  ASSERT_FALSE(shown.pixels.empty());
  // At an integer multiple the screen sits in the middle of the mode.
  const int left = (width - 64) / 2;
  const int top = (height - 48) / 2;
  EXPECT_EQ(shown.At(left + 1, top + 1), 0x336699u);
  EXPECT_EQ(shown.At(left + 62, top + 46), 0x336699u);

  // The full release puts the chain back to windowed.
  Graphics_Hardware_Terminate();
  EXPECT_EQ(g_D3D11Screen.fullScreenState, 0);
}

// The front end sends its fog kind and colour only when they change, so
// after a mode change the back end must hold them as before: 3D and model
// drawing with fog on takes its kind, colour and range from the back end.
TEST_F(D3D11DeviceResetTest, AModeChangeKeepsTheFrontEndsFogOnTheBackEnd) {
  StartFrontEnd();
  const FogSettings& fog = g_GraphicsState.fog;
  ASSERT_EQ(Graphics_DrawState_SetFogRange(2.0f, 30.0f), 0);
  ASSERT_EQ(Graphics_DrawState_SwitchFog(1), 0);
  const D3D11StateCache& cache = g_D3D11StateCache;
  for (const char* when : {"before", "after"}) {
    SCOPED_TRACE(when);
    EXPECT_EQ(cache.fogKind, fog.kind);
    EXPECT_EQ(cache.fogKind, 3);
    EXPECT_EQ(cache.fogColour, static_cast<unsigned int>(fog.colour));
    EXPECT_EQ(cache.fogStart, 2.0f);
    EXPECT_EQ(cache.fogEnd, 30.0f);
    EXPECT_EQ(cache.fogOn, 1);
    if (when[0] == 'b') {
      ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0);
    }
  }
}

// The back end's default state, which the mode change sets again, switches
// every light slot off; the front end sends its lights only when they
// change, so its next hand-over must send them all again: 3D and model
// drawing are lit by the same lights before and after.
TEST_F(D3D11DeviceResetTest, AModeChangeKeepsTheFrontEndsLightsOnTheBackEnd) {
  StartFrontEnd();
  const ObjectHandle point = Graphics_Light_Create();
  FrontLight* front = Graphics_Light_Lookup(point);
  ASSERT_NE(front, nullptr);
  front->parameters.diffuse[0] = 0.25f;
  ASSERT_EQ(Graphics_DrawState_SwitchLighting(1), 0);
  const D3D11StateCache& cache = g_D3D11StateCache;
  for (const char* when : {"before", "after"}) {
    SCOPED_TRACE(when);
    ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
    // Directional lights first: the default light in slot 0, the point
    // light in slot 1.
    EXPECT_EQ(cache.lightingOn, 1);
    EXPECT_EQ(cache.lightEnabled[0], 1);
    EXPECT_EQ(cache.lights[0].kind, kLightKindDirectional);
    EXPECT_EQ(cache.lightEnabled[1], 1);
    EXPECT_EQ(cache.lights[1].kind, kLightKindPoint);
    EXPECT_EQ(cache.lights[1].diffuse[0], 0.25f);
    if (when[0] == 'b') {
      ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0);
      EXPECT_EQ(cache.lightEnabled[0], 0);
      EXPECT_EQ(cache.lightEnabled[1], 0);
    }
  }
  EXPECT_EQ(Graphics_Light_Delete(point), 0);
  EXPECT_EQ(Graphics_DrawState_SwitchLighting(0), 0);
}

}  // namespace
}  // namespace graphics_test
