// The state a freshly started device is put into, as the recording
// devices received it, against the values of the default-state tables
// (written out here in the Direct3D numbering, not taken from the code).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using d3d9::DWORD;

constexpr float kFloatMax = 3.402823466e38f;

class DefaultStateTest : public GraphicsTest {
 protected:
  // A texture address mode the game set before start-up (stage 2, V: mirror).
  void StartWith(directx::Interface api) {
    directx::SetAvailable(api, true);
    g_GraphicsState.textureAddressModes[2][1] = 2;
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  }
  static void ExpectAddressModesClampedExceptTheSetOne() {
    for (int stage = 0; stage < 16; ++stage)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(g_GraphicsState.textureAddressModes[stage][axis], stage == 2 && axis == 1 ? 2 : 3);
  }
};

TEST_F(DefaultStateTest, Direct3D11DeviceReceivesTheDefaultTable) {
  StartWith(directx::Interface::Direct3D11);
  const d3d11::ContextRecord sent = d3d11::RecordOf(g_D3D11DeviceContext);

  ASSERT_TRUE(sent.hasRasterizer);
  const d3d11::D3D11_RASTERIZER_DESC& r = sent.rasterizer;
  EXPECT_EQ(r.FillMode, 3);  // solid
  EXPECT_EQ(r.CullMode, 1);  // none
  EXPECT_EQ(r.FrontCounterClockwise, 0);
  EXPECT_EQ(r.DepthBias, 0);
  EXPECT_EQ(r.DepthBiasClamp, 0.0f);
  EXPECT_EQ(r.SlopeScaledDepthBias, 0.0f);
  EXPECT_EQ(r.DepthClipEnable, 1);
  EXPECT_EQ(r.ScissorEnable, 0);
  EXPECT_EQ(r.MultisampleEnable, 1);
  EXPECT_EQ(r.AntialiasedLineEnable, 0);

  ASSERT_TRUE(sent.hasDepthStencil);
  const d3d11::D3D11_DEPTH_STENCIL_DESC& d = sent.depthStencil;
  EXPECT_EQ(d.DepthEnable, 0);
  EXPECT_EQ(d.DepthWriteMask, 0);
  EXPECT_EQ(d.DepthFunc, 4);  // less-equal
  EXPECT_EQ(d.StencilEnable, 0);
  EXPECT_EQ(d.StencilReadMask, 0xFF);
  EXPECT_EQ(d.StencilWriteMask, 0xFF);
  for (const d3d11::D3D11_DEPTH_STENCILOP_DESC& face : {d.FrontFace, d.BackFace}) {
    EXPECT_EQ(face.StencilFailOp, 1);  // keep
    EXPECT_EQ(face.StencilDepthFailOp, 1);
    EXPECT_EQ(face.StencilPassOp, 1);
    EXPECT_EQ(face.StencilFunc, 8);  // always
  }

  ASSERT_TRUE(sent.hasBlend);
  EXPECT_EQ(sent.blend.AlphaToCoverageEnable, 0);
  EXPECT_EQ(sent.blend.IndependentBlendEnable, 0);
  for (const d3d11::D3D11_RENDER_TARGET_BLEND_DESC& target : sent.blend.RenderTarget) {
    EXPECT_EQ(target.BlendEnable, 0);
    EXPECT_EQ(target.SrcBlend, 2);   // one
    EXPECT_EQ(target.DestBlend, 1);  // zero
    EXPECT_EQ(target.BlendOp, 1);    // add
    EXPECT_EQ(target.SrcBlendAlpha, 2);
    EXPECT_EQ(target.DestBlendAlpha, 1);
    EXPECT_EQ(target.BlendOpAlpha, 1);
    EXPECT_EQ(target.RenderTargetWriteMask, 0xF);
  }

  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(sent.hasSampler[i]) << i;
    const d3d11::D3D11_SAMPLER_DESC& s = sent.samplers[i];
    EXPECT_EQ(s.Filter, 0);  // min-mag-mip point
    EXPECT_EQ(s.AddressU, 3);
    EXPECT_EQ(s.AddressV, 3);
    EXPECT_EQ(s.AddressW, 3);
    EXPECT_EQ(s.MipLODBias, 0.0f);
    EXPECT_EQ(s.MaxAnisotropy, 16u);
    EXPECT_EQ(s.ComparisonFunc, 8);
    for (float component : s.BorderColor) EXPECT_EQ(component, 0.0f);
    EXPECT_EQ(s.MinLOD, -kFloatMax);
    EXPECT_EQ(s.MaxLOD, kFloatMax);
  }

  ASSERT_EQ(sent.viewports.size(), 1u);
  const d3d11::D3D11_VIEWPORT& v = sent.viewports[0];
  EXPECT_EQ(v.TopLeftX, 0.0f);
  EXPECT_EQ(v.TopLeftY, 0.0f);
  EXPECT_EQ(v.Width, 640.0f);
  EXPECT_EQ(v.Height, 480.0f);
  EXPECT_EQ(v.MinDepth, 0.0f);
  EXPECT_EQ(v.MaxDepth, 1.0f);
  // All eight target slots go out together.
  EXPECT_EQ(sent.renderTargetCount, 8u);
  EXPECT_EQ(sent.topology, 4);  // triangle list
  EXPECT_EQ(sent.inputLayout, nullptr);
  EXPECT_EQ(sent.vertexShader, nullptr);
  EXPECT_EQ(sent.shaderResources[0], nullptr);
  EXPECT_EQ(sent.shaderResources[1], nullptr);
  // The 2D batch: the dynamic buffer mapped with discard.
  EXPECT_EQ(sent.mapCount, 1);
  EXPECT_EQ(sent.lastMapType, 4);
  EXPECT_TRUE(sent.mapped);
  EXPECT_EQ(sent.lastMapped, g_D3D11DrawVertexBuffer);

  const D3D11StateCache& cache = g_D3D11StateCache;
  EXPECT_EQ(g_D3D11StateForceSet, 0);
  EXPECT_EQ(g_D3D11DrawBatch.drawColour, 0xFFFFFFFFu);
  EXPECT_NE(g_D3D11DrawBatch.start, nullptr);
  EXPECT_EQ(g_D3D11DrawBatch.write, g_D3D11DrawBatch.start);
  EXPECT_EQ(cache.textureTransformOn, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cache.textureTransform.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const float specular[4] = {0.8f, 0.8f, 0.8f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cache.material.diffuse[i], diffuse[i]);
    EXPECT_EQ(cache.material.ambient[i], 0.0f);
    EXPECT_EQ(cache.material.specular[i], specular[i]);
    EXPECT_EQ(cache.material.emissive[i], 0.0f);
    EXPECT_EQ(cache.globalAmbient[i], 0.0f);
  }
  EXPECT_EQ(cache.material.power, 20.0f);
  EXPECT_EQ(cache.fogOn, 0);
  EXPECT_EQ(cache.fogColour, 0u);
  EXPECT_EQ(cache.fogKind, 0);
  EXPECT_EQ(cache.fogStart, 0.0f);
  EXPECT_EQ(cache.fogEnd, 1.0f);
  EXPECT_EQ(cache.fogDensity, 1.0f);
  EXPECT_EQ(cache.drawFilterKind, 0);
  ExpectAddressModesClampedExceptTheSetOne();
}

DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_F(DefaultStateTest, Direct3D9DeviceReceivesTheDefaultTable) {
  StartWith(directx::Interface::Direct3D9);
  const d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);

  // Samplers 0-15: the front end's address modes, point filtering (the
  // cached filter mode is 0 at program start).
  for (DWORD stage = 0; stage < 16; ++stage) {
    EXPECT_EQ(sent.samplerStates.at({stage, 1}), 3u) << stage;
    EXPECT_EQ(sent.samplerStates.at({stage, 2}), stage == 2 ? 2u : 3u) << stage;
    EXPECT_EQ(sent.samplerStates.at({stage, 3}), 3u) << stage;
    EXPECT_EQ(sent.samplerStates.at({stage, 5}), 1u) << stage;
    EXPECT_EQ(sent.samplerStates.at({stage, 6}), 1u) << stage;
    EXPECT_EQ(sent.samplerStates.at({stage, 7}), 1u) << stage;
  }
  for (DWORD sampler = 257; sampler <= 260; ++sampler) {
    for (DWORD type = 1; type <= 3; ++type) EXPECT_EQ(sent.samplerStates.at({sampler, type}), 3u);
    EXPECT_EQ(sent.samplerStates.at({sampler, 5}), 1u);
    EXPECT_EQ(sent.samplerStates.at({sampler, 6}), 1u);
    EXPECT_EQ(sent.samplerStates.at({sampler, 7}), 0u);
  }

  // The twelve render states, first sent in the table's order.
  const std::vector<std::vector<DWORD>> table = {
      {0, 22, 1},  {0, 137, 1}, {0, 9, 1},  {0, 26, 0},  {0, 29, 1},  {0, 147, 0},
      {0, 143, 1}, {0, 28, 0},  {0, 140, 0}, {0, 34, 0}, {0, 36, FloatBits(0.0f)}, {0, 37, FloatBits(1.0f)}};
  // Before them, the device's creation switched the Z buffer on for its
  // first clears.
  ASSERT_FALSE(sent.stateCalls.empty());
  EXPECT_EQ(sent.stateCalls.front(), (std::vector<DWORD>{0, 7, 1}));
  std::vector<std::vector<DWORD>> firstRenderStates;
  for (std::size_t i = 1; i < sent.stateCalls.size(); ++i) {
    const auto& call = sent.stateCalls[i];
    if (call[0] == 0 && firstRenderStates.size() < table.size()) firstRenderStates.push_back(call);
  }
  EXPECT_EQ(firstRenderStates, table);
  for (const auto& row : table) EXPECT_EQ(sent.renderStates.at(row[1]), row[2]) << row[1];

  EXPECT_EQ(sent.viewport.X, 0u);
  EXPECT_EQ(sent.viewport.Y, 0u);
  EXPECT_EQ(sent.viewport.Width, 640u);
  EXPECT_EQ(sent.viewport.Height, 480u);
  EXPECT_EQ(sent.viewport.MinZ, 0.0f);
  EXPECT_EQ(sent.viewport.MaxZ, 1.0f);
  EXPECT_EQ(sent.renderTarget0, sent.backBuffer);
  EXPECT_EQ(sent.beginScenes, 1);
  EXPECT_TRUE(sent.sceneOpen);
  EXPECT_EQ(g_D3D9SceneBegun, 1);

  const D3D9StateCache& cache = g_D3D9StateCache;
  EXPECT_EQ(cache.filterMode, 3);
  EXPECT_EQ(cache.drawColour, 0xFFFFFFFFu);
  EXPECT_EQ(cache.fogStart, 0.0f);
  EXPECT_EQ(cache.fogEnd, 1.0f);
  EXPECT_EQ(std::memcmp(&cache.material, &sent.material, sizeof cache.material), 0);
  for (bool enabled : cache.lightEnabled) EXPECT_FALSE(enabled);
  // The batch arrays: z 0.0, rhw 1.0, and the wide kind's second colour.
  const int sizes[3] = {20, 28, 40};
  const int counts[3] = {3225, 2340, 1638};
  for (int kind = 0; kind < 3; ++kind) {
    const unsigned char* last = cache.vertexKindStart[kind] + (counts[kind] - 1) * sizes[kind];
    float z = -1.0f;
    float rhw = -1.0f;
    std::memcpy(&z, last + 8, 4);
    std::memcpy(&rhw, last + 12, 4);
    EXPECT_EQ(z, 0.0f) << kind;
    EXPECT_EQ(rhw, 1.0f) << kind;
  }
  std::uint32_t secondColour = 0;
  std::memcpy(&secondColour, cache.vertexKindStart[2] + 20, 4);
  EXPECT_EQ(secondColour, 0xFFFFFFFFu);
  ExpectAddressModesClampedExceptTheSetOne();
}

TEST_F(DefaultStateTest, Direct3D9FirstFilterSettingSendsWhatTheSamplersLack) {
  StartWith(directx::Interface::Direct3D9);
  const int startFilterMode = g_D3D9StateCache.filterMode;
  auto calls = [] { return d3d9::RecordOf(g_D3D9Device).stateCalls.size(); };
  // Point filtering is already on the device while the cache holds no
  // filter mode: the first setting is not skipped, but sends only what a
  // sampler lacks, here the one filter set on its own.
  const std::size_t before = calls();
  EXPECT_EQ(Graphics_D3D9_StateCache_SetSampleFilter(5, 16, 2), 0);
  EXPECT_EQ(calls() - before, 1u);
  EXPECT_EQ(Graphics_Hardware_SetFilter(0), 0);
  EXPECT_EQ(calls() - before, 2u);
  EXPECT_EQ(d3d9::RecordOf(g_D3D9Device).samplerStates.at({5, 5}), 1u);
  EXPECT_EQ(Graphics_Hardware_SetFilter(0), 0);
  EXPECT_EQ(calls() - before, 2u);
  EXPECT_EQ(Graphics_Hardware_SetFilter(2), 0);
  EXPECT_EQ(calls() - before, 2u + 16u * 3u);
  const d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
  EXPECT_EQ(sent.samplerStates.at({15, 5}), 3u);
  EXPECT_EQ(sent.samplerStates.at({15, 6}), 3u);
  EXPECT_EQ(sent.samplerStates.at({15, 7}), 2u);
  // The state cache outlives the device and the next start sends its
  // filter mode: point filtering back, and the mode as the start left it.
  EXPECT_EQ(Graphics_Hardware_SetFilter(0), 0);
  g_D3D9StateCache.filterMode = startFilterMode;
}

TEST_F(DefaultStateTest, Direct3D11FilterCodesReachEverySampler) {
  StartWith(directx::Interface::Direct3D11);
  const int codes[3] = {0, 0x15, 0x55};
  for (int filter : {1, 2, 0}) {
    EXPECT_EQ(Graphics_Hardware_SetFilter(filter), 0);
    // Sampler objects are made and bound before the next draw.
    EXPECT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    const d3d11::ContextRecord sent = d3d11::RecordOf(g_D3D11DeviceContext);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(sent.samplers[i].Filter, codes[filter]) << filter;
  }
  EXPECT_EQ(Graphics_Hardware_SetFilter(3), -1);
}

}  // namespace
}  // namespace graphics_test
