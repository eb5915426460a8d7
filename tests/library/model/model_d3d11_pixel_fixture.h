#pragma once
// The Direct3D 11 model renderer on the OpenGL device (llvmpipe) drawing
// into a small render target, with the hand-built model at hand, and the
// pieces of a per-pixel reference: which pixel centres a transformed
// triangle covers, and a picture's pixels equal / within 2 per channel /
// beyond against the expected ones.

#include <cstring>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/model/d3d11/RzModelD3D11_ShaderNumbering.h"
#include "library/model/d3d11/RzModelD3D11_Textures.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_fixture.h"
#include "tests/library/model/model_pixel_reference.h"

namespace model_test {

// The tests of the model renderer's pictures name the layer's types
// unqualified.
using namespace RuZiv;

// The model layer's table builders, used from a graphics test, on the
// back end `api`.
class ModelBuilder : public ModelLayerTest {
 public:
  explicit ModelBuilder(int api = kGraphicsApiD3D11) : ModelLayerTest(api) {}
  void TestBody() override {}
  using ModelLayerTest::Base;
  using ModelLayerTest::MakeBase;
  using ModelLayerTest::MakeModel;
  using ModelLayerTest::Model;
};

class ModelD3D11Pixels : public graphics_test::GraphTest {
 protected:
  void SetUp() override {
    // Made first: the layer's blocks are counted from here.
    builder_ = std::make_unique<ModelBuilder>();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(false);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D11)
      GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    const d3d11::D3D11_TEXTURE2D_DESC desc = {kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
                                              0, 0};
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &target_), win32::S_OK);
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target_, nullptr, &view_), win32::S_OK);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(target_, view_, 0), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    ASSERT_EQ(SendPixelProjection(1.0f), 0);
    // The view is the identity.
    Matrix4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[5 * i] = 1.0f;
    ASSERT_EQ(Graphics_D3D11_SetViewMatrix(&identity), 0);
    // Unlit: the model draw takes the front end's lighting switch.
    Graphics_DrawState_SwitchLighting(0);
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(view_, background);
  }
  void TearDown() override {
    if (builder_ != nullptr) {
      Model_DeleteAll();
      Model_DeleteAllBases();
    }
    if (view_ != nullptr) view_->Release();
    if (target_ != nullptr) target_->Release();
    view_ = nullptr;
    target_ = nullptr;
    Graphics_Graph_DeleteAll();
    Graphics_Hardware_Terminate();
    builder_.reset();
    d3d11::RestoreDeviceSwitches();
  }

  // Pixels to device: x' = 2x / W - 1, y' = 1 - 2y / H, depth z' = z x
  // `depthScale`. 0, or the back end's failure.
  static int SendPixelProjection(float depthScale) {
    Matrix4 projection{};
    projection.m[0] = 2.0f / kWidth;
    projection.m[5] = -2.0f / kHeight;
    projection.m[10] = depthScale;
    projection.m[12] = -1.0f;
    projection.m[13] = 1.0f;
    projection.m[15] = 1.0f;
    return Graphics_D3D11_StateCache_SetProjectionMatrix(&projection);
  }

  // The draw's start, with the view and projection placed above standing
  // for the front end's: they count as on the device already.
  static void BeginDraw(ModelHandleData* model) {
    g_GraphicsState.transforms3DSent = 1;
    ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  }

  // A model of the hand-built base, the base's buffers built.
  ModelHandleData* MakeHandModel() {
    const ObjectHandle base = builder_->MakeBase(HandModelLayout());
    geometry_.Attach(ModelBuilder::Base(base));
    const ObjectHandle handle = builder_->MakeModel(base);
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    return ModelBuilder::Model(handle);
  }

  std::unique_ptr<ModelBuilder> builder_;
  HandModelGeometry geometry_;
  d3d11::ID3D11Texture2D* target_ = nullptr;
  d3d11::ID3D11RenderTargetView* view_ = nullptr;
};

// A lit material's colours (RGBA each) and power, as a test sets them.
struct LitColours {
  float diffuse[4], ambient[4], specular[4], emissive[4], globalAmbient[4];
  float power;

  void ApplyTo(ModelMaterial* m) const {
    std::copy(diffuse, diffuse + 4, m->diffuse);
    std::copy(ambient, ambient + 4, m->ambient);
    std::copy(specular, specular + 4, m->specular);
    std::copy(emissive, emissive + 4, m->emissive);
    std::copy(globalAmbient, globalAmbient + 4, m->globalAmbient);
    m->power = power;
  }
};

// Lights the front end had before (its default light) are switched off
// while a test's own lights draw, and switched back on afterwards.
class ModelD3D11LitPixels : public ModelD3D11Pixels {
 protected:
  LightRecord savedLights_[kD3D11LightCount]{};
  int savedEnabled_[kD3D11LightCount]{};
  int savedHighest_ = 0;

  void SetUp() override {
    std::memcpy(savedLights_, g_D3D11StateCache.lights, sizeof savedLights_);
    std::memcpy(savedEnabled_, g_D3D11StateCache.lightEnabled, sizeof savedEnabled_);
    savedHighest_ = g_D3D11StateCache.highestLight;
    ModelD3D11Pixels::SetUp();
    for (FrontLight* light : g_GraphicsState.lights.entries)
      if (light != nullptr && light->enabled != 0) {
        kept_.push_back(light);
        light->enabled = 0;
      }
  }
  void TearDown() override {
    for (FrontLight* light : kept_) light->enabled = 1;
    g_GraphicsState.lightsForced = 1;
    ModelD3D11Pixels::TearDown();
    // The back end's light cache as the test found it.
    std::memcpy(g_D3D11StateCache.lights, savedLights_, sizeof savedLights_);
    std::memcpy(g_D3D11StateCache.lightEnabled, savedEnabled_, sizeof savedEnabled_);
    g_D3D11StateCache.highestLight = savedHighest_;
  }

  // `mesh` of `model` drawn over the background with the front end's
  // lighting switched as asked and `lights` as its lights for the draw
  // (they go to the device only through the model draw's start); the
  // picture read back.
  graphics_test::Picture DrawLit(ModelHandleData* model, ModelMesh* mesh, const std::vector<LightRecord>& lights,
                                 bool lightingOn) {
    std::vector<ObjectHandle> own;
    for (const LightRecord& record : lights) {
      own.push_back(Graphics_Light_Create());
      EXPECT_GT(own.back(), 0);
      if (FrontLight* light = Graphics_Light_Lookup(own.back()); light != nullptr) light->parameters = record;
    }
    g_GraphicsState.lightsForced = 1;
    Graphics_DrawState_SwitchLighting(lightingOn ? 1 : 0);
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(view_, background);
    BeginDraw(model);
    Model_Hardware_DrawMesh(mesh, -1);
    Model_Hardware_DrawEnd();
    graphics_test::Picture drawn = graphics_test::ReadBack(target_);
    for (const ObjectHandle light : own) Graphics_Light_Delete(light);
    return drawn;
  }

 private:
  std::vector<FrontLight*> kept_;
};

// Frame 0's eight bones fanned out from (x, 35): bone b turned by 0.3 b,
// scaled by 9 + b and moved to (x + 4.3 b, 35 + 2.1 b). The matrices live
// here; the model points at them.
struct BoneFan {
  BoneFan(ModelHandleData* model, float x) {
    for (int b = 0; b < 8; ++b) {
      bones[b] = TurnedBone(0.3 * b, 9.0 + b, x + 4.3f * static_cast<float>(b),
                            35.0f + 2.1f * static_cast<float>(b));
      table[b] = &bones[b];
    }
    model->skinMatrices = bones;
    model->frames[0].boneMatrices = table;
  }
  BoneFan(const BoneFan&) = delete;
  BoneFan& operator=(const BoneFan&) = delete;

  Matrix3x4 bones[8];
  Matrix3x4* table[8];
};

inline Tally Compare(const graphics_test::Picture& drawn, const std::vector<std::uint32_t>& expected) {
  return Compare(drawn.pixels, expected);
}

// Paints `colour` over `picture` where a pixel centre lies inside one of the
// triangles (index triples into `at`); the number of pixels painted.
inline int Paint(std::vector<std::uint32_t>& picture, const std::vector<Point>& at, const std::uint16_t* indices,
                 int triangles, const float colour[3]) {
  auto unorm = [](double v) { return static_cast<std::uint32_t>(std::floor(v * 255.0 + 0.5)); };
  const std::uint32_t rgb = unorm(colour[0]) << 16 | unorm(colour[1]) << 8 | unorm(colour[2]);
  return PaintEach(&picture, at, indices, triangles, 0.5, Solid(rgb));
}

// The picture the reference expects: the background, and `colour` where a
// pixel centre lies inside one of the triangles.
inline std::vector<std::uint32_t> Expected(const std::vector<Point>& at, const std::uint16_t* indices, int triangles,
                                           const float colour[3], int* covered) {
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = Paint(expected, at, indices, triangles, colour);
  return expected;
}

}  // namespace model_test
