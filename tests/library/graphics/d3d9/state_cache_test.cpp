// The Direct3D 9 state cache on a recording device: a value the cache holds
// costs no device call and no flush of the batch, the force flag sends it
// anyway without flushing, and a new device gets the cached state (the
// shader constants included) back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using d3d9::DWORD;

class D3D9StateCacheTest : public GraphicsTest {
 protected:
  D3D9StateCacheTest() {
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    CallTrace_SetRecording(true);
    CallTrace_Clear();
  }
  ~D3D9StateCacheTest() override {
    CallTrace_SetRecording(false);
    g_D3D9StateForceSet = 0;
  }

  static d3d9::DeviceRecord Sent() { return d3d9::RecordOf(g_D3D9Device); }
  // How often the render state or sampler state was sent so far.
  static int RenderStateCalls(DWORD state) {
    const auto calls = Sent().stateCalls;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::vector<DWORD>& call) {
      return call[0] == 0 && call[1] == state;
    }));
  }
  static int SamplerCalls(DWORD type) {
    const auto calls = Sent().stateCalls;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::vector<DWORD>& call) {
      return call[0] != 0 && call[1] == type;
    }));
  }
  static int Flushes() {
    const auto names = CallTrace_Get();
    return static_cast<int>(std::count(names.begin(), names.end(), std::string("Graphics_D3D9_FlushBatch")));
  }
};

// Each setter: a new value is flushed and sent once, the same value again
// is neither, and with the force flag it is sent again without a flush.
TEST_F(D3D9StateCacheTest, ARenderStateReachesTheDeviceOncePerChange) {
  struct Case {
    const char* name;
    int (*set)(int);
    DWORD state;
    int value;
    DWORD deviceValue;
  } const cases[] = {
      // The default state leaves depth enabled (1).
      {"depth enable 0", Graphics_D3D9_StateCache_SetDepthEnable, 7, 0, 0},
      {"depth enable 2 is off", Graphics_D3D9_StateCache_SetDepthEnable, 7, 2, 0},
      {"depth enable 1", Graphics_D3D9_StateCache_SetDepthEnable, 7, 1, 1},
      {"depth write", Graphics_D3D9_StateCache_SetDepthWriteEnable, 14, 1, 1},
      {"depth function", Graphics_D3D9_StateCache_SetDepthFunc, 23, 2, 2},
      {"depth bias", Graphics_D3D9_StateCache_SetDepthBias, 195, 7, 7},
      {"fill mode", Graphics_D3D9_StateCache_SetFillMode, 8, 2, 2},
      {"specular", Graphics_D3D9_StateCache_SetSpecularEnable, 29, 0, 0},
      {"shade mode", Graphics_D3D9_StateCache_SetShadeMode, 9, 2, 2},
      {"cull 2 clockwise", Graphics_D3D9_StateCache_SetCullMode, 22, 2, 2},
      {"cull 1 counter-clockwise", Graphics_D3D9_StateCache_SetCullMode, 22, 1, 3},
      {"cull 0 none", Graphics_D3D9_StateCache_SetCullMode, 22, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int calls = RenderStateCalls(c.state);
    const int flushes = Flushes();
    EXPECT_EQ(c.set(c.value), 0);
    EXPECT_EQ(c.set(c.value), 0);
    EXPECT_EQ(RenderStateCalls(c.state), calls + 1);
    EXPECT_EQ(Flushes(), flushes + 1);
    EXPECT_EQ(Sent().renderStates.at(c.state), c.deviceValue);

    g_D3D9StateForceSet = 1;
    EXPECT_EQ(c.set(c.value), 0);
    g_D3D9StateForceSet = 0;
    EXPECT_EQ(RenderStateCalls(c.state), calls + 2);
    EXPECT_EQ(Flushes(), flushes + 1);
  }
}

TEST_F(D3D9StateCacheTest, AddressModesOfOneSamplerOrAllAreSentOnlyWhereTheyChange) {
  constexpr DWORD kU = 1;
  constexpr DWORD kV = 2;
  constexpr DWORD kWrap = 1;
  constexpr DWORD kClamp = 3;
  // The default state clamps every sampler.
  int u = SamplerCalls(kU);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(kClamp, -1), 0);
  EXPECT_EQ(SamplerCalls(kU), u);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(kWrap, 3), 0);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(kWrap, 3), 0);
  EXPECT_EQ(SamplerCalls(kU), u + 1);
  EXPECT_EQ(Sent().samplerStates.at({3, kU}), kWrap);
  // All samplers: one differs, so all 16 are sent.
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(kClamp, -1), 0);
  EXPECT_EQ(SamplerCalls(kU), u + 1 + 16);
  EXPECT_EQ(Sent().samplerStates.at({3, kU}), kClamp);
  // Sampler 16 is refused and nothing is sent.
  u = SamplerCalls(kU);
  const std::size_t all = Sent().stateCalls.size();
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(kWrap, 16), -1);
  EXPECT_EQ(Sent().stateCalls.size(), all);
  // U, V and W together: skipped only when all three hold the mode, so U
  // alone holding it is not enough.
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(kWrap, 6), 0);
  const int v = SamplerCalls(kV);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddress(kWrap, 6), 0);
  EXPECT_EQ(Sent().stateCalls.size(), all + 1 + 3);
  EXPECT_EQ(SamplerCalls(kV), v + 1);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetTextureAddress(kWrap, 6), 0);
  EXPECT_EQ(Sent().stateCalls.size(), all + 1 + 3);
}

TEST_F(D3D9StateCacheTest, AnisotropyIsClampedToTheDeviceAndSentWhereItDiffers) {
  constexpr DWORD kMaxAnisotropy = 10;
  // The recording device allows 16.
  struct Case {
    const char* name;
    int value;
    int sampler;
    int newCalls;
    DWORD deviceValue;
  } const cases[] = {
      {"below 1 is 1, which the sampler holds", -1, 0, 0, 1},
      {"one sampler", 4, 0, 1, 4},
      {"the same again", 4, 0, 0, 4},
      {"above the maximum", 100, 0, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int calls = SamplerCalls(kMaxAnisotropy);
    EXPECT_EQ(Graphics_D3D9_StateCache_SetMaxAnisotropy(c.value, c.sampler), 0);
    EXPECT_EQ(SamplerCalls(kMaxAnisotropy), calls + c.newCalls);
    if (c.newCalls > 0) {
      EXPECT_EQ(Sent().samplerStates.at({static_cast<DWORD>(c.sampler), kMaxAnisotropy}), c.deviceValue);
    }
  }
  // All samplers: the first four, each only where it differs (sampler 0
  // holds 16 already).
  const int calls = SamplerCalls(kMaxAnisotropy);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetMaxAnisotropy(16, -1), 0);
  EXPECT_EQ(SamplerCalls(kMaxAnisotropy), calls + 3);
  for (DWORD sampler = 1; sampler < 4; ++sampler)
    EXPECT_EQ(Sent().samplerStates.at({sampler, kMaxAnisotropy}), 16u);
  EXPECT_EQ(Sent().samplerStates.count({4, kMaxAnisotropy}), 0u);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetMaxAnisotropy(16, -1), 0);
  EXPECT_EQ(SamplerCalls(kMaxAnisotropy), calls + 3);
}

// Stand-ins for device objects: only their addresses are compared.
alignas(16) unsigned char g_objects[4][64];
auto* const kShader = reinterpret_cast<d3d9::IDirect3DVertexShader9*>(g_objects[0]);
auto* const kPixelShaderObject = reinterpret_cast<d3d9::IDirect3DPixelShader9*>(g_objects[1]);
auto* const kDeclaration = reinterpret_cast<d3d9::IDirect3DVertexDeclaration9*>(g_objects[2]);
auto* const kBuffer = reinterpret_cast<d3d9::IDirect3DVertexBuffer9*>(g_objects[3]);

TEST_F(D3D9StateCacheTest, ShadersDeclarationsAndBuffersAreBoundOncePerChange) {
  using Calls = std::vector<std::string>;
  struct Step {
    const char* name;
    int (*run)();
    Calls sent;
  } const steps[] = {
      {"vertex shader",
       [] { return Graphics_D3D9_StateCache_SetVertexShader(kShader, 1); },
       {"SetVertexShader"}},
      {"the same shader", [] { return Graphics_D3D9_StateCache_SetVertexShader(kShader, 1); }, {}},
      {"a library shader is kept", [] { return Graphics_D3D9_StateCache_ResetVertexShader(1); }, {}},
      {"declaration",
       [] { return Graphics_D3D9_StateCache_SetVertexDeclaration(kDeclaration); },
       {"SetVertexDeclaration"}},
      {"a format clears the declaration",
       [] { return Graphics_D3D9_StateCache_SetFVF(0x44); },
       {"SetVertexDeclaration null", "SetFVF null"}},
      {"the same format", [] { return Graphics_D3D9_StateCache_SetFVF(0x44); }, {}},
      {"reset unbinds only the shader",
       [] { return Graphics_D3D9_StateCache_ResetVertexShader(0); },
       {"SetVertexShader null"}},
      {"nothing left to reset", [] { return Graphics_D3D9_StateCache_ResetVertexShader(0); }, {}},
      {"pixel shader",
       [] { return Graphics_D3D9_StateCache_SetPixelShader(kPixelShaderObject, 0); },
       {"SetPixelShader"}},
      {"pixel reset", [] { return Graphics_D3D9_StateCache_ResetPixelShader(1); }, {"SetPixelShader null"}},
      {"vertex buffer",
       [] { return Graphics_D3D9_StateCache_SetVertexBuffer(kBuffer, 20); },
       {"SetStreamSource"}},
      {"the same buffer", [] { return Graphics_D3D9_StateCache_SetVertexBuffer(kBuffer, 20); }, {}},
      {"no buffer is only remembered",
       [] { return Graphics_D3D9_StateCache_SetVertexBuffer(nullptr, 0); },
       {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t before = Sent().pipelineCalls.size();
    EXPECT_EQ(step.run(), 0);
    const auto calls = Sent().pipelineCalls;
    Calls sent;
    for (std::size_t i = before; i < calls.size(); ++i)
      sent.push_back(calls[i].method + (calls[i].object == nullptr ? " null" : ""));
    EXPECT_EQ(sent, step.sent);
  }
  EXPECT_EQ(g_D3D9StateCache.vertexBuffer, nullptr);
}

TEST_F(D3D9StateCacheTest, ViewportScissorAndSceneAreSentOnce) {
  ASSERT_EQ(Graphics_D3D9_BeginScene(), 0);
  EXPECT_EQ(Graphics_D3D9_BeginScene(), 0);
  EXPECT_EQ(Sent().beginScenes, 1);

  const int viewports = Sent().viewportSets;
  EXPECT_EQ(Graphics_D3D9_StateCache_SetViewportRect(10, 20, 110, 220), 0);
  // An open scene is ended before the viewport changes.
  EXPECT_EQ(Sent().endScenes, 1);
  EXPECT_FALSE(Sent().sceneOpen);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetViewportRect(10, 20, 110, 220), 0);
  EXPECT_EQ(Sent().viewportSets, viewports + 1);
  EXPECT_EQ(Sent().viewport.Width, 100u);
  EXPECT_EQ(Sent().viewport.Height, 200u);

  const win32::RECT scissor = {1, 2, 30, 40};
  EXPECT_EQ(Graphics_D3D9_StateCache_SetScissorRect(&scissor), 0);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetScissorRect(&scissor), 0);
  EXPECT_EQ(Sent().scissorSets, 1);
  EXPECT_EQ(Sent().scissorRect.right, 30);
  EXPECT_EQ(Flushes(), 2);

  EXPECT_EQ(Graphics_D3D9_StateCache_SetRenderTarget(nullptr, 8), -1);
}

TEST_F(D3D9StateCacheTest, TheCachedStateAndConstantsReachANewDevice) {
  ASSERT_EQ(Graphics_D3D9_StateCache_SetDepthWriteEnable(1), 0);
  ASSERT_EQ(Graphics_D3D9_StateCache_SetDepthFunc(2), 0);
  ASSERT_EQ(Graphics_D3D9_StateCache_SetDepthBias(5), 0);
  ASSERT_EQ(Graphics_D3D9_StateCache_SetFillMode(2), 0);
  ASSERT_EQ(Graphics_D3D9_StateCache_SetCullMode(2), 0);
  ASSERT_EQ(Graphics_D3D9_StateCache_SetTextureAddressU(1, 4), 0);
  ASSERT_EQ(Graphics_D3D9_SetFilter(1), 0);
  D3D9ShaderConstantCache& constants = g_D3D9ShaderConstantCache;
  const auto saved = std::make_unique<D3D9ShaderConstantCache>(constants);
  struct Restore {
    const D3D9ShaderConstantCache& from;
    ~Restore() { g_D3D9ShaderConstantCache = from; }
  } restore{*saved};
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_Initialize(&constants), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(&constants, 1), 0);
  const float registers[8] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_Set(&constants, 3, 0, 222, registers, 2, 1), 0);
  g_GraphicsState.drawArea = {8, 16, 328, 256};

  // A new device: nothing of the old state is on it.
  GraphicsApi_IUnknown_Release(g_D3D9BackBuffer);
  g_D3D9BackBuffer = nullptr;
  GraphicsApi_IDirect3DDevice9_Release();
  ASSERT_EQ(GraphicsApi_Direct3DDevice9_Create(), 0);
  // Only the Z enable its creation sets for the first clears.
  ASSERT_EQ(Sent().renderStates, (std::map<DWORD, DWORD>{{7, 1}}));
  ASSERT_EQ(Graphics_D3D9_ApplyCachedState(), 0);
  EXPECT_EQ(g_D3D9StateForceSet, 0);

  const d3d9::DeviceRecord sent = Sent();
  const std::pair<DWORD, DWORD> renderStates[] = {{14, 1}, {23, 2}, {195, 5}, {8, 2},
                                                  {22, 2}, {7, 1},  {29, 1},  {9, 1}};
  for (const auto& [state, value] : renderStates) EXPECT_EQ(sent.renderStates.at(state), value) << state;
  EXPECT_EQ(sent.samplerStates.at({4, 1}), 1u);
  EXPECT_EQ(sent.samplerStates.at({3, 1}), 3u);
  for (DWORD type = 5; type <= 7; ++type) EXPECT_EQ(sent.samplerStates.at({9, type}), 2u) << type;
  EXPECT_EQ(sent.viewport.X, 8u);
  EXPECT_EQ(sent.viewport.Y, 16u);
  EXPECT_EQ(sent.viewport.Width, 320u);
  EXPECT_EQ(sent.viewport.Height, 240u);
  EXPECT_EQ(sent.scissorRect.bottom, 256);
  ASSERT_EQ(sent.constants[3].size(), 224u * 16u);
  std::vector<std::uint8_t> expected(224 * 16, 0);
  std::memcpy(expected.data() + 222 * 16, registers, sizeof registers);
  // The 2D base state's constant 0 and the 2D draw's texture factor
  // (white, blue green red alpha) in register 5 go with them.
  const float base[4] = {0.0f, 0.5f, 1.0f, 2.0f};
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::memcpy(expected.data(), base, sizeof base);
  std::memcpy(expected.data() + 5 * 16, white, sizeof white);
  // The 3D state is sent again too: the fog colour register of black fog
  // and the view-space positions of lights 0-5 (at the origin) are
  // (0, 0, 0, 1); the rest of the 3D registers are zero for this state.
  const float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int r : {8, 32, 39, 46, 53, 60, 67}) std::memcpy(expected.data() + r * 16, point, sizeof point);
  for (int r = 0; r < 224; ++r)
    EXPECT_EQ(std::memcmp(sent.constants[3].data() + r * 16, expected.data() + r * 16, 16), 0) << "register " << r;
  // Nothing was flushed: the state was forced.
  EXPECT_EQ(Flushes(), 7);
}

}  // namespace
}  // namespace graphics_test
