// The hand-built model drawn on llvmpipe through the whole model draw of
// each back end — Direct3D 9 (device buffers built, the lists drawn from
// their chunks through the model shaders, or through the fixed-function
// path on a card without them) and Direct3D 11 — beside each other and
// against a reference worked out here from the renderer's math for a
// flat-shaded mesh: the rigid records through the frame's world rows, the
// skinned records through their weighted bones, and a pixel projection; a
// pixel painted where its centre lies inside one of the list's triangles.
// The two back ends put pixel centres half a pixel apart (whole
// coordinates on Direct3D 9, half coordinates on Direct3D 11), so their
// pictures may differ only where the two references do. The quad also
// draws in fog, as each special type, textured (scaled, transformed, with
// a second layer by each blend) and lit by a directional light (plain,
// normal-mapped, with a shadow map over part of the quad, under a
// highlight and as the toon types), by four lights or by a spot light: the
// cases whose pixels both back ends define alike. Lit, Direct3D 9's
// ordinary pair of model shaders is also set beside its fixed-function
// path, which lights each vertex as that pair does, and every path is lit
// under a frame that is no similarity as the fixed-function path lights
// it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/base/RzBaseImage.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_d3d9_device_fixture.h"
#include "tests/library/model/model_d3d9_shadow_map.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"
#include "tests/library/model/model_d3d11_shadow_map.h"
#include "tests/library/model/model_fixture.h"
#include "tests/library/model/model_pixel_camera.h"
#include "tests/library/model/model_shading_reference.h"

namespace model_test {
namespace d3d9_pixels {
namespace {

using namespace RuZiv;

// The quad's colour, as material diffuse (Direct3D 11 draws it) and as
// vertex colour bytes blue, green, red, alpha (the fixed path, unlit).
constexpr float kDiffuse[4] = {0.8f, 0.4f, 0.2f, 1.0f};
constexpr std::uint8_t kVertexColour[4] = {0x33, 0x66, 0xCC, 0xFF};
constexpr std::uint32_t kRgb = 0xCC6633;
// Turned, sheared and moved off the pixel grid.
constexpr float kWorld[3][4] = {{8.0f, -3.0f, 0, 48.37f}, {2.0f, 7.0f, 0, 40.21f}, {0, 0, 1.0f, 0}};
// With the skinned triangle beside it, the quad moves left.
constexpr float kWorldBeside[3][4] = {{8.0f, -3.0f, 0, 28.37f}, {2.0f, 7.0f, 0, 30.21f}, {0, 0, 1.0f, 0}};
// The four-bone triangle's colour, both ways.
constexpr float kTriangleDiffuse[4] = {0.2f, 0.6f, 0.4f, 1.0f};
constexpr std::uint8_t kTriangleVertexColour[4] = {0x66, 0x99, 0x33, 0xFF};
constexpr std::uint32_t kTriangleRgb = 0x339966;

// The fogged scene's linear fog: its colour and its range of view depth
// (the quad lies from depth 0.5 to 1, so the fog covers 25 to 50 %).
constexpr std::uint32_t kFogRgb = 0xE0C0A0;
constexpr float kFogStart = 0.0f, kFogEnd = 2.0f;

// The quad's list vertex i takes these first coordinates (the second set
// is twice them); its model has room for the cases' textures.
constexpr float kCornerU[4] = {0, 1, 1, 0}, kCornerV[4] = {0, 0, 1, 1};
constexpr int kTextureSlots = 4;
constexpr int kAddressWrap = 1;

// Small textures whose neighbouring texels (wrapping round too) differ by
// little, so that the half pixel between the back ends' pixel centres
// moves a sampled colour by less than the comparison allows.
ReferenceTexture GentleTexture(int alphaStep) {
  ReferenceTexture t;
  t.width = t.height = 4;
  t.wrap = true;
  t.argb.clear();
  constexpr int kRamp[4] = {0, 1, 2, 1};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      t.argb.push_back(static_cast<std::uint32_t>(255 - alphaStep * kRamp[(x + y) % 4]) << 24 |
                       static_cast<std::uint32_t>(200 - 22 * kRamp[x]) << 16 |
                       static_cast<std::uint32_t>(150 + 22 * kRamp[y]) << 8 |
                       static_cast<std::uint32_t>(120 + 22 * kRamp[(x + 2 * y) % 4]));
  return t;
}
const ReferenceTexture kGentle = GentleTexture(0);
const ReferenceTexture kGentleLayer = GentleTexture(40);
// Mostly see-through: a ramp that lets what it lies over show.
const ReferenceTexture kGentleRamp = GentleTexture(100);
// Normals leaning a little about the flat one, as a normal map stores
// them.
ReferenceTexture GentleNormals() {
  ReferenceTexture t = GentleTexture(0);
  constexpr int kLean[4] = {-1, 0, 1, 0};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      t.argb[static_cast<std::size_t>(y) * 4 + x] = 0xFF000000u | static_cast<std::uint32_t>(128 + 14 * kLean[x]) << 16 |
                                                    static_cast<std::uint32_t>(128 + 14 * kLean[y]) << 8 | 0xF0u;
  return t;
}
const ReferenceTexture kGentleNormals = GentleNormals();
// Every texel the normal (0, 0, 1) of the tangent frame, as near as a
// normal map's bytes come to it.
const ReferenceTexture kFlatNormals = {4, 4, std::vector<std::uint32_t>(16, 0xFF8080FFu), true};

// The lit cases' directional light, towards the quad's face.
const LightRecord kLight = {kLightKindDirectional, {0.7f, 0.6f, 0.5f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f},
                            {0.2f, 0.2f, 0.25f, 1.0f}, {0, 0, 0}, {-0.3f, 0.2f, 0.9f}, 500.0f, 0, 1.0f, 0, 0, 0, 0};
// The same light coming from beyond the quad's far side, so that the
// highlight peaks inside the quad (the way to the eye turns across it):
// there the light of a pixel differs from the light of its vertices.
const LightRecord kGrazingLight = {kLightKindDirectional, {0.7f, 0.6f, 0.5f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f},
                                   {0.2f, 0.2f, 0.25f, 1.0f}, {0, 0, 0}, {-0.7f, -0.6f, 0.4f}, 500.0f, 0, 1.0f, 0, 0, 0, 0};

// Dim lights beside the grazing one, so that four are on: the front end
// puts the directional ones first, the point light (in front of the quad,
// its attenuation changing across it) in slot 3.
const LightRecord kDimLeftLight = {kLightKindDirectional, {0.15f, 0.1f, 0.1f, 1.0f}, {0.2f, 0.1f, 0.1f, 1.0f},
                                   {0.05f, 0.05f, 0.05f, 1.0f}, {0, 0, 0}, {0.6f, 0.1f, 0.8f}, 500.0f, 0, 1.0f, 0, 0, 0, 0};
const LightRecord kDimBelowLight = {kLightKindDirectional, {0.1f, 0.15f, 0.1f, 1.0f}, {0.1f, 0.2f, 0.1f, 1.0f},
                                    {0.05f, 0.05f, 0.05f, 1.0f}, {0, 0, 0}, {0.1f, -0.6f, 0.8f}, 500.0f, 0, 1.0f, 0, 0, 0, 0};
const LightRecord kDimPointLight = {kLightKindPoint, {0.1f, 0.1f, 0.25f, 1.0f}, {0.2f, 0.2f, 0.3f, 1.0f},
                                    {0.05f, 0.05f, 0.1f, 1.0f}, {60.0f, 30.0f, -40.0f}, {0, 0, 1.0f}, 500.0f, 0, 1.0f,
                                    0.01f, 0, 0, 0};

// Bone b of the hand-built model: turned by 0.3 b, scaled by 12 + b / 2
// and moved to (62 + 1.3 b, 46 + 1.1 b), each bone its own.
Matrix3x4 HandBone(int b) {
  return TurnedBone(0.3 * b, 12.0 + 0.5 * b, 62.0f + 1.3f * static_cast<float>(b), 46.0f + 1.1f * static_cast<float>(b));
}

using Pixels = std::vector<std::uint32_t>;

// Direct3D 9's shadow map: 16 texels a side, into which the quad itself
// is drawn by the model's depth pass, stretched over the whole map (the
// frame's world rows below, pixel transforms of the map's size) at view
// depths 0.5-1, which the projection takes to map depths 0.005-0.01:
// nearer than anything the shadow's matrix puts at 0.9.
constexpr int kShadowMapSize = 16;
constexpr float kCasterWorld[3][4] = {{8.0f, 0, 0, 8.0f}, {0, 8.0f, 0, 8.0f}, {0, 0, 1.0f, 0}};
constexpr double kProjectionDepthScale = 1.0 / 100.0;

// The depth the caster leaves at texel (x, y) of the map (pixel centres on
// whole coordinates): the quad's view depth, 1 at its model y of -2 and
// 0.5 at +2, through the projection.
double CasterDepth(int y) {
  const double modelY = (y - kCasterWorld[1][3]) / kCasterWorld[1][1];
  return kProjectionDepthScale * (0.75 - 0.125 * modelY);
}

class ModelPixelsAcrossBackEnds : public graphics_test::GraphTest {
 protected:
  ModelPixelsAcrossBackEnds() {
    std::copy(g_GraphicsState.rgbConstant, g_GraphicsState.rgbConstant + 3, savedRgb_);
    std::copy(g_GraphicsState.rgbConstantF, g_GraphicsState.rgbConstantF + 3, savedRgbF_);
  }
  void TearDown() override {
    d3d9::RestoreDeviceSwitches();
    d3d11::RestoreDeviceSwitches();
    directx::RestoreAvailability();
    // The materials' RGB constants stay with the front end.
    std::copy(savedRgb_, savedRgb_ + 3, g_GraphicsState.rgbConstant);
    std::copy(savedRgbF_, savedRgbF_ + 3, g_GraphicsState.rgbConstantF);
  }

  // The quad's model in the builder's layer, its buffers built; with
  // `skinned` the four-bone triangle (material 1 without its normal map:
  // the pictures stay flat) and the eight-bone triangle are drawn beside
  // it.
  ModelMesh* MakeQuad(ModelBuilder& builder) {
    for (int i = 0; i < 4; ++i) {
      ModelBaseVertexRecord& r = geometry_.vertices[0][geometry_.vertexIndices[0][i]];
      r.uv[0][0] = kCornerU[i], r.uv[0][1] = kCornerV[i];
      r.uv[1][0] = 2 * kCornerU[i], r.uv[1][1] = 2 * kCornerV[i];
    }
    // Lit, the quad is flat: one unit normal facing the light, the tangent
    // frame along the picture's axes.
    for (int i = 0; lit_ && i < 4; ++i) {
      ModelBaseNormalRecord& n = geometry_.normals[geometry_.vertices[0][geometry_.vertexIndices[0][i]].normalIndex];
      const float normal[3] = {0, 0, -1}, tangent[3] = {1, 0, 0}, binormal[3] = {0, 1, 0};
      std::copy(normal, normal + 3, n.normal);
      std::copy(tangent, tangent + 3, n.tangent);
      std::copy(binormal, binormal + 3, n.binormal);
    }
    const ObjectHandle base = builder.MakeBase(HandModelLayout(0, kTextureSlots));
    for (ModelBaseVertexRecord& r : geometry_.vertices[0]) std::copy(kVertexColour, kVertexColour + 4, r.diffuse);
    for (ModelBaseVertexRecord& r : geometry_.vertices[1])
      std::copy(kTriangleVertexColour, kTriangleVertexColour + 4, r.diffuse);
    for (ModelBaseVertexRecord& r : geometry_.vertices[2]) std::copy(kVertexColour, kVertexColour + 4, r.diffuse);
    geometry_.Attach(ModelBuilder::Base(base));
    if (skinned_) ModelBuilder::Base(base)->materials[1].normalMapCount = 0;
    if (normalMapped_) ModelBuilder::Base(base)->materials[0].normalMapCount = 1;
    ModelHandleData* model = ModelBuilder::Model(builder.MakeModel(base));
    ModelBuilder::Base(base)->materials[0].type = quadType_;
    if (!withoutChunks_) {
      EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    }
    PlaceWorld(model, skinned_ ? kWorldBeside : *world_);
    for (int b = 0; b < 8; ++b) {
      bones_[b] = HandBone(b);
      boneTable_[b] = &bones_[b];
    }
    model->skinMatrices = bones_;
    model->frames[0].boneMatrices = boneTable_;
    for (int m = 0; m < 3; ++m) {
      ModelMesh& mesh = model->meshes[m];
      const float* diffuse = m == 1 ? kTriangleDiffuse : kDiffuse;
      std::copy(diffuse, diffuse + 4, mesh.material->diffuse);
      mesh.material->blendMode = 0;
      mesh.material->blendParam = 255;
      mesh.material->sphereMapTexture = -1;
      mesh.blendModeOverride = mesh.blendParamOverride = -1;
      mesh.effective.opacity = 1.0f;
    }
    if (dress_) dress_(model, &model->meshes[0]);
    return &model->meshes[0];
  }

  // The eight-bone triangle (material 0, the quad's colour) left of the
  // four-bone one, over the quad's corner; its weights sum to 1, bones 4-7
  // weighing most.
  void PlaceEightBoneTriangle() {
    for (ModelPositionSkin8& r : geometry_.skin8) {
      for (int w = 0; w < 8; ++w)
        r.weights[w] = w < 4 ? 0.025f * static_cast<float>(w + 1) : 0.15f + 0.025f * static_cast<float>(w - 4);
      r.position[0] -= 1.0f;
      r.position[1] += 2.5f;
      r.position[2] += 1.0f;  // in front of the near plane
    }
  }

  // The front end's fog switched on, the kind, colour and range sent to
  // the active back end as the front end's defaults would.
  void SwitchFog() const {
    if (!fogged_) return;
    Graphics_Hardware_SetFogKind(3);
    Graphics_Hardware_SetFogRgb(kFogRgb);
    Graphics_Hardware_SetFogRange(kFogStart, kFogEnd);
    Graphics_DrawState_SwitchFog(1);
  }

  // The quad drawn into the shadow map being drawn into, by the model's
  // depth pass, then put back where the picture draws it.
  void DrawCaster(ModelMesh* quad) const {
    const int lightingOff = g_GraphicsState.lightingOff;
    SetPixelTransforms(kShadowMapSize, kShadowMapSize);
    g_GraphicsState.lightingOff = lightingOff;
    PlaceWorld(quad->frame->model, kCasterWorld);
    ASSERT_EQ(Model_Hardware_DrawBegin(quad->frame->model), 0);
    Model_Hardware_DrawMesh(quad, -1);
    Model_Hardware_DrawEnd();
    SetPixelTransforms(kWidth, kHeight);
    g_GraphicsState.lightingOff = lightingOff;
    PlaceWorld(quad->frame->model, skinned_ ? kWorldBeside : *world_);
  }

  void Draw(ModelMesh* quad) {
    SwitchFog();
    std::vector<ObjectHandle> lights;
    const int lightsForced = g_GraphicsState.lightsForced;
    // The front end's default light, made at its start, is switched off
    // while the quad is lit: lights_ alone light it.
    FrontLight* defaultLight = lit_ ? Graphics_Light_Lookup(g_GraphicsState.defaultLight) : nullptr;
    if (defaultLight != nullptr) defaultLight->enabled = 0;
    if (lit_) {
      for (const LightRecord& parameters : lights_) {
        lights.push_back(Graphics_Light_Create());
        if (FrontLight* front = Graphics_Light_Lookup(lights.back()); front != nullptr) front->parameters = parameters;
      }
      g_GraphicsState.lightsForced = 1;
      Graphics_DrawState_SwitchLighting(1);
    }
    const bool onD3D11 = g_GraphicsHardware.activeApi == kGraphicsApiD3D11;
    std::optional<D3D11ShadowMapInSlot> d3d11Shadow;
    std::optional<D3D9ShadowMapInSlot> d3d9Shadow;
    if (shadowEdge_ && onD3D11) d3d11Shadow.emplace(ShadowLeftOf(*shadowEdge_).rows, 0.0f);
    if (shadowEdge_ && !onD3D11) {
      d3d9Shadow.emplace(ShadowLeftOf(*shadowEdge_).rows, kShadowMapSize, [this, quad] { DrawCaster(quad); });
      lastShadowDepths_ = d3d9Shadow->depths();
    }
    ASSERT_EQ(Model_Hardware_DrawBegin(quad->frame->model), 0);
    Model_Hardware_DrawMesh(quad, -1);
    if (skinned_) {
      Model_Hardware_DrawMesh(quad + 1, -1);
      Model_Hardware_DrawMesh(quad + 2, -1);
    }
    Model_Hardware_DrawEnd();
    d3d9Shadow.reset();
    Graphics_DrawState_SwitchFog(0);
    if (lit_) {
      // The back end's light slots outlive its end: the lights go out of
      // them before it ends.
      for (ObjectHandle light : lights) Graphics_Light_Delete(light);
      Graphics_Light_ApplyAll();
      Graphics_DrawState_SwitchLighting(0);
      g_GraphicsState.lightsForced = lightsForced;
    }
    if (defaultLight != nullptr) defaultLight->enabled = 1;
  }

  // Direct3D 9 on the drawing device, through the model shaders or (on a
  // card without programmable shaders) the fixed-function path; false
  // without an OpenGL context.
  bool DrawOnD3D9(Pixels* out, bool shaders = true) {
    ModelBuilder builder(kGraphicsApiD3D9);
    d3d9::UseRecordingDevices(false);
    d3d9::SetCapsProfile(shaders ? d3d9::CapsProfile::Current : d3d9::CapsProfile::FixedFunctionOnly);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(2), 0);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D9) {
      Graphics_Hardware_Terminate();
      return false;
    }
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    EXPECT_EQ(g_D3D9ProgrammableShadersInUse, shaders ? 1 : 0);
    // A card of shader model 2.0 alone: the ordinary pair lights every
    // lit main pass.
    const D3D9DeviceInfo info = g_D3D9DeviceInfo;
    if (!shaderModel3_) g_D3D9DeviceInfo.vertexShader30 = g_D3D9DeviceInfo.pixelShader30 = 0;
    d3d9::IDirect3DSurface9* target = nullptr;
    d3d9::IDirect3DSurface9* readBack = nullptr;
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kWidth, kHeight, d3d9::D3DFMT_A8R8G8B8, 0, 0, 0,
                                                              &target, nullptr),
              win32::S_OK);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(kWidth, kHeight, d3d9::D3DFMT_A8R8G8B8,
                                                                       d3d9::D3DPOOL_SYSTEMMEM, &readBack, nullptr),
              win32::S_OK);
    EXPECT_EQ(Graphics_D3D9_StateCache_SetRenderTarget(target, 0), 0);
    EXPECT_EQ(Graphics_D3D9_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    SetPixelTransforms(kWidth, kHeight);
    g_GraphicsState.lightingOff = lit_ ? 0 : 1;
    g_ModelSystem.worldIsIdentity = 0;
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, 0xFF000000u | kBackground, 1.0f, 0);
    quad_ = MakeQuad(builder);
    Draw(quad_);
    GraphicsApi_IDirect3DDevice9_EndScene();
    g_D3D9SceneBegun = 0;
    out->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target, readBack), win32::S_OK);
    d3d9::D3DLOCKED_RECT locked{};
    if (readBack->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          (*out)[static_cast<std::size_t>(y) * kWidth + x] = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] & 0xFFFFFFu;
      readBack->UnlockRect();
    }
    drawnByFixedFunction_ = quad_->frame->model->base->triangleLists[0].d3d9SystemVertices != nullptr;
    Model_DeleteAll();
    Model_DeleteAllBases();
    g_D3D9DeviceInfo = info;
    GraphicsApi_IUnknown_Release(target);
    GraphicsApi_IUnknown_Release(readBack);
    Graphics_Graph_DeleteAll();
    Graphics_D3D9_Shader_ReleaseAll();
    Graphics_Hardware_Terminate();
    return true;
  }

  // Direct3D 11 on the drawing device; false without an OpenGL context.
  bool DrawOnD3D11(Pixels* out) {
    ModelBuilder builder(kGraphicsApiD3D11);
    d3d11::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(3), 0);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D11) {
      Graphics_Hardware_Terminate();
      return false;
    }
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    const d3d11::D3D11_TEXTURE2D_DESC desc = {kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
                                              0, 0};
    d3d11::ID3D11Texture2D* target = nullptr;
    d3d11::ID3D11RenderTargetView* view = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &target), win32::S_OK);
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target, nullptr, &view), win32::S_OK);
    EXPECT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
    EXPECT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(target, view, 0), 0);
    EXPECT_EQ(Graphics_D3D11_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    SetPixelTransforms(kWidth, kHeight);
    g_GraphicsState.lightingOff = lit_ ? 0 : 1;
    Matrix4 projection = g_GraphicsState.projectionF;
    EXPECT_EQ(Graphics_D3D11_StateCache_SetProjectionMatrix(&projection), 0);
    Matrix4 identity = g_GraphicsState.viewF;
    EXPECT_EQ(Graphics_D3D11_SetViewMatrix(&identity), 0);
    Graphics_D3D11_SetLighting(lit_ ? 1 : 0);
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(view, background);
    ModelMesh* quad = MakeQuad(builder);
    quad[0].base->usesVertexDiffuse = 0;
    quad[1].base->usesVertexDiffuse = 0;
    quad[2].base->usesVertexDiffuse = 0;
    Draw(quad);
    *out = graphics_test::ReadBack(target).pixels;
    Model_DeleteAll();
    Model_DeleteAllBases();
    view->Release();
    target->Release();
    Graphics_Graph_DeleteAll();
    Graphics_Hardware_Terminate();
    return true;
  }

  // Both back ends' pictures of the quad against `reference` with pixel
  // centres on whole (Direct3D 9) and half (Direct3D 11) coordinates, and
  // beside each other.
  void CompareQuadPictures(const std::function<Pixels(double centre, int* covered)>& reference);
  // Both back ends' pictures of the quad beside each other, apart by at
  // most 2 wherever the half pixel between their centres leaves a pixel
  // on the same side of the quad's edges.
  void CompareQuadPicturesBetween();

  HandModelGeometry geometry_;
  // The quad's frame (the skinned triangles' quad is moved left instead).
  const float (*world_)[3][4] = &kWorld;
  bool skinned_ = false;
  // The shading type of the quad's material.
  int quadType_ = 0;
  // Textures and settings a case gives the quad's model once the back end
  // runs.
  std::function<void(ModelHandleData*, ModelMesh*)> dress_;
  bool fogged_ = false;
  // Lit by lights_; the quad's material with a normal map (its base made
  // with the tangent frame).
  bool lit_ = false;
  std::vector<LightRecord> lights_ = {kLight};
  bool normalMapped_ = false;
  // A shadow over the quad's part left of this world x, light 0 casting
  // into it.
  std::optional<double> shadowEdge_;
  // The pictures CompareQuadPicturesBetween drew last; the depths Direct3D
  // 9's shadow map held last.
  Pixels lastD3D9_, lastD3D11_;
  std::vector<float> lastShadowDepths_;
  // Direct3D 9 on a card with shader model 3.0 (else 2.0 alone); whether
  // its last picture of the quad went through the fixed-function path.
  bool shaderModel3_ = true;
  bool drawnByFixedFunction_ = false;
  // The quad's base made without device buffers: its lists take the
  // fixed-function path even on a card with shaders.
  bool withoutChunks_ = false;
  ModelMesh* quad_ = nullptr;
  Matrix3x4 bones_[8];
  Matrix3x4* boneTable_[8];
  int savedRgb_[3];
  float savedRgbF_[3];
};

// The quad as the reference sees it with pixel centres at (x + centre,
// y + centre): its rigid records through the world rows.
Pixels Reference(const HandModelGeometry& geometry, double centre, int* covered,
                 const float (&world)[3][4] = kWorld, std::uint32_t rgb = kRgb) {
  std::vector<Point> at;
  for (const ModelPositionRigid& p : geometry.rigid) {
    const double x = world[0][0] * p.position[0] + world[0][1] * p.position[1] + world[0][2] * p.position[2] + world[0][3];
    const double y = world[1][0] * p.position[0] + world[1][1] * p.position[1] + world[1][2] * p.position[2] + world[1][3];
    at.push_back({x, y});
  }
  Pixels picture(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = PaintEach(&picture, at, geometry.quadIndices, 2, centre, Solid(rgb));
  return picture;
}

// The flat quad's colour under kLight alone: the light's ambient share
// (x the lit cases' material ambient 0.3) and its diffuse share at the
// angle between the quad's unit normal (in view space, as the world puts
// it; (0, 0, -1) under kWorld) and the way to the light.
std::uint32_t LitQuadRgb(Vec3 normal = {0, 0, -1}) {
  const float* d = kLight.direction;
  const double incidence = std::max(0.0, Dot(normal, -1.0 * Normalised(Vec3{d[0], d[1], d[2]})));
  double c[3];
  for (int k = 0; k < 3; ++k) c[k] = 0.3 * kLight.ambient[k] + kDiffuse[k] * kLight.diffuse[k] * incidence;
  return Packed(c[0], c[1], c[2]);
}

// The quad in the fogged scene: at each covered pixel centre the view
// depth interpolated from the rigid records, the quad's colour mixed with
// the fog colour by (end - depth) / (end - start).
Pixels FoggedReference(const HandModelGeometry& geometry, double centre, int* covered) {
  std::vector<Point> at;
  std::vector<double> depth;
  for (const ModelPositionRigid& p : geometry.rigid) {
    double v[3];
    for (int r = 0; r < 3; ++r)
      v[r] = kWorld[r][0] * p.position[0] + kWorld[r][1] * p.position[1] + kWorld[r][2] * p.position[2] + kWorld[r][3];
    at.push_back({v[0], v[1]});
    depth.push_back(v[2]);
  }
  Pixels picture(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = PaintEach(&picture, at, geometry.quadIndices, 2, centre, [&](const std::uint16_t* k, const double* w) {
    return Fogged(kRgb, kFogRgb, kFogStart, kFogEnd, w[0] * depth[k[0]] + w[1] * depth[k[1]] + w[2] * depth[k[2]]);
  });
  return picture;
}

// What the textured cases set on the quad and how the reference shades
// it: the texture's coordinate scale, the frame's texture transform
// (row-major, applied to (u, v, 0, 1)) and the second layer's blend (-1:
// none).
struct TexturedQuad {
  float scaleU = 1;
  bool transformed = false;
  int secondBlend = -1;
};

// A graph of the texture's texels, made on the running back end, as the
// model's texture `index`.
void UseTexture(ModelHandleData* model, int index, const ReferenceTexture& texture) {
  graphics_test::TestImage image;
  EXPECT_EQ(BaseImage_CreateARGB8(texture.width, texture.height, image.get()), 0);
  for (int y = 0; y < texture.height; ++y)
    std::memcpy(image.image.pixels + y * image.image.pitch, &texture.argb[y * texture.width],
                4 * static_cast<std::size_t>(texture.width));
  ModelTexture& t = model->textures[index];
  t.overrideSet = 1;
  t.overrideGraph = Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
  EXPECT_GT(t.overrideGraph, 0);
  t.filterMode = 1;
  t.scaleU = t.scaleV = 1.0f;
  t.addressU = t.addressV = kAddressWrap;
}

// The frame's texture transform of the cases that use one: turned a
// little, stretched and moved.
constexpr float kTextureTransform[16] = {0.9f, 0.3f, 0, 0, -0.2f, 1.1f, 0, 0, 0, 0, 1, 0, 0.15f, -0.1f, 0, 1};

// The textured quad unlit: at each covered pixel centre the coordinates
// interpolated from the corners (scaled or transformed as the case says),
// the texture x the quad's colour, the second layer over it.
Pixels TexturedReference(const HandModelGeometry& geometry, const TexturedQuad& quad, double centre,
                         int* covered) {
  std::vector<Point> at;
  for (const ModelPositionRigid& p : geometry.rigid) {
    const double x = kWorld[0][0] * p.position[0] + kWorld[0][1] * p.position[1] + kWorld[0][3];
    const double y = kWorld[1][0] * p.position[0] + kWorld[1][1] * p.position[1] + kWorld[1][3];
    at.push_back({x, y});
  }
  ReferenceShading shading;
  shading.diffuse = {kDiffuse[0], kDiffuse[1], kDiffuse[2]};
  shading.diffuseMap = kGentle;
  if (quad.secondBlend >= 0) {
    shading.secondLayer = &kGentleLayer;
    shading.secondBlend = quad.secondBlend;
  }
  const float* m = kTextureTransform;
  Pixels picture(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = PaintEach(&picture, at, geometry.quadIndices, 2, centre, [&](const std::uint16_t* k, const double* w) {
    ReferencePixel p;
    for (int j = 0; j < 3; ++j) {
      p.u += w[j] * kCornerU[k[j]];
      p.v += w[j] * kCornerV[k[j]];
      p.u1 += w[j] * 2 * kCornerU[k[j]];
      p.v1 += w[j] * 2 * kCornerV[k[j]];
    }
    if (quad.transformed) {
      const double u = p.u, v = p.v;
      p.u = m[0] * quad.scaleU * u + m[4] * v + m[12];
      p.v = m[1] * u + m[5] * v + m[13];
    } else {
      p.u *= quad.scaleU;
    }
    const Texel shaded = ReferenceShade(shading, p, [](Vec3 c) { return c; });
    return Packed(shaded.rgb.x, shaded.rgb.y, shaded.rgb.z);
  });
  return picture;
}

// The quad moved left, the four-bone triangle and then the eight-bone
// one: each position record through the weighted sum of its bones'
// matrices (bone entries through the list's bone table), the weights as
// the record holds them.
Pixels SkinnedReference(const HandModelGeometry& geometry, double centre, int* quadCovered, int* triangleCovered) {
  Pixels picture = Reference(geometry, centre, quadCovered, kWorldBeside);
  std::vector<Point> at;
  for (const ModelPositionSkin4& r : geometry.skin4) {
    double p[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
      const Matrix3x4 m = HandBone(geometry.boneTable[r.bones[k]]);
      for (int row = 0; row < 2; ++row)
        p[row] += static_cast<double>(r.weights[k]) * (m.m[row][0] * r.position[0] + m.m[row][1] * r.position[1] +
                                                       m.m[row][2] * r.position[2] + m.m[row][3]);
    }
    at.push_back({p[0], p[1]});
  }
  *triangleCovered = PaintEach(&picture, at, geometry.triangleIndices, 1, centre, Solid(kTriangleRgb));
  // The eight-bone triangle, drawn after it.
  at.clear();
  for (const ModelPositionSkin8& r : geometry.skin8) {
    double p[2] = {0, 0};
    for (int k = 0; k < 8; ++k) {
      const Matrix3x4 m = HandBone(geometry.boneTable[k < 4 ? r.bones[k] : r.bones2[k - 4]]);
      for (int row = 0; row < 2; ++row)
        p[row] += static_cast<double>(r.weights[k]) * (m.m[row][0] * r.position[0] + m.m[row][1] * r.position[1] +
                                                       m.m[row][2] * r.position[2] + m.m[row][3]);
    }
    at.push_back({p[0], p[1]});
  }
  *triangleCovered += PaintEach(&picture, at, geometry.triangleIndices, 1, centre, Solid(kRgb));
  return picture;
}

// The quad alone, plain and (the same picture on both back ends) in a
// fogged scene.
TEST_F(ModelPixelsAcrossBackEnds, TheQuadDrawsAlikeThroughBothBackEndsButForThePixelCentres) {
  for (const bool fogged : {false, true}) {
    SCOPED_TRACE(fogged ? "fogged" : "plain");
    fogged_ = fogged;
    CompareQuadPictures([this, fogged](double centre, int* covered) {
      return fogged ? FoggedReference(geometry_, centre, covered) : Reference(geometry_, centre, covered);
    });
  }
}

void ModelPixelsAcrossBackEnds::CompareQuadPictures(
    const std::function<Pixels(double centre, int* covered)>& reference) {
  Pixels d3d9Picture, d3d11Picture;
  if (!DrawOnD3D9(&d3d9Picture)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D11(&d3d11Picture)) << d3d11::LastDeviceFailure();
  ASSERT_EQ(d3d9Picture.size(), d3d11Picture.size());
  int covered9 = 0, covered11 = 0;
  const Pixels reference9 = reference(0.0, &covered9);
  const Pixels reference11 = reference(0.5, &covered11);
  const Tally against9 = Compare(d3d9Picture, reference9);
  const Tally against11 = Compare(d3d11Picture, reference11);
  const Tally between = Compare(d3d9Picture, d3d11Picture);
  std::printf("Direct3D 9 against its reference (%d covered): %d equal, %d within 2, %d beyond\n", covered9,
              against9.equal, against9.near, against9.beyond);
  std::printf("Direct3D 11 against its reference (%d covered): %d equal, %d within 2, %d beyond\n", covered11,
              against11.equal, against11.near, against11.beyond);
  std::printf("Direct3D 9 beside Direct3D 11: %d equal, %d within 2, %d beyond\n", between.equal, between.near,
              between.beyond);
  EXPECT_GT(covered9, 500);
  EXPECT_EQ(against9.beyond, 0);
  EXPECT_EQ(against11.beyond, 0);
  // Every pixel the back ends disagree on is one whose references differ:
  // the half-pixel shift of the centres moves it across an edge, or
  // across a light that changes fast.
  int explained = 0, unexplained = 0;
  for (std::size_t i = 0; i < d3d9Picture.size(); ++i) {
    if (Worst(d3d9Picture[i], d3d11Picture[i]) <= 2) continue;
    (reference9[i] != reference11[i] ? explained : unexplained) += 1;
  }
  std::printf("beyond: %d where the references of the two centres differ, %d otherwise\n", explained, unexplained);
  EXPECT_EQ(unexplained, 0);
  EXPECT_EQ(explained, between.beyond);
}

// The special shading types 3-8 take no light and no fog on either back
// end (Direct3D 9 through their model shaders): the unlit quad of each
// draws as the standard one does.
TEST_F(ModelPixelsAcrossBackEnds, TheSpecialTypesDrawAlikeThroughBothBackEnds) {
  for (int type = 3; type <= 8; ++type) {
    SCOPED_TRACE(type);
    quadType_ = type;
    CompareQuadPictures([this](double centre, int* covered) { return Reference(geometry_, centre, covered); });
  }
}

// The textured quad, unlit, in the cases whose pixels the model renderer
// defines alike for both back ends: the texture, its coordinate scale, the
// frame's texture transform, and the second layer by each blend. Each
// back end against the reference of its pixel centres, the two apart only
// where those references are.
TEST_F(ModelPixelsAcrossBackEnds, TheTexturedCasesDrawAlikeThroughBothBackEnds) {
  struct Case {
    const char* name;
    TexturedQuad quad;
  } cases[] = {
      {"texture", {}},
      {"texture scale", {2.0f, false, -1}},
      {"texture transform", {1.0f, true, -1}},
      {"texture transform and scale", {2.0f, true, -1}},
      {"second layer by its alpha", {1.0f, false, 0}},
      {"second layer added", {1.0f, false, 1}},
      {"second layer multiplied", {1.0f, false, 2}},
      {"second layer multiplied twice", {1.0f, false, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TexturedQuad quad = c.quad;
    dress_ = [quad](ModelHandleData* model, ModelMesh* mesh) {
      ModelMaterial& m = *mesh->material;
      UseTexture(model, 0, kGentle);
      m.diffuseTextureCount = 1;
      m.diffuseTexture = 0;
      model->textures[0].scaleU = quad.scaleU;
      if (quad.secondBlend >= 0) {
        UseTexture(model, 1, kGentleLayer);
        m.diffuseTextureCount = 2;
        m.secondDiffuseTexture = 1;
        m.secondTextureBlend = quad.secondBlend;
      }
      mesh->frame->textureTransformOn = quad.transformed ? 1 : 0;
      std::copy(kTextureTransform, kTextureTransform + 16, mesh->frame->textureTransform);
      if (!quad.transformed) {
        std::fill(mesh->frame->textureTransform, mesh->frame->textureTransform + 16, 0.0f);
        for (int i = 0; i < 4; ++i) mesh->frame->textureTransform[5 * i] = 1.0f;
      }
    };
    CompareQuadPictures([this, quad](double centre, int* covered) {
      return TexturedReference(geometry_, quad, centre, covered);
    });
  }
}

void ModelPixelsAcrossBackEnds::CompareQuadPicturesBetween() {
  Pixels d3d9Picture, d3d11Picture;
  if (!DrawOnD3D9(&d3d9Picture)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D11(&d3d11Picture)) << d3d11::LastDeviceFailure();
  int covered9 = 0, covered11 = 0;
  const Pixels outline9 = Reference(geometry_, 0.0, &covered9);
  const Pixels outline11 = Reference(geometry_, 0.5, &covered11);
  int alike = 0, near = 0, beyond = 0, worst = 0, background = 0;
  for (std::size_t i = 0; i < d3d9Picture.size(); ++i) {
    if (outline9[i] != outline11[i]) continue;
    // The column whose two centres lie either side of a shadow's edge.
    if (shadowEdge_ && static_cast<int>(i % kWidth) == static_cast<int>(std::floor(*shadowEdge_))) continue;
    const int apart = Worst(d3d9Picture[i], d3d11Picture[i]);
    worst = std::max(worst, apart);
    (apart == 0 ? alike : apart <= 2 ? near : beyond) += 1;
    if (outline9[i] != kBackground && d3d11Picture[i] == kBackground) ++background;
  }
  std::printf("Direct3D 9 beside Direct3D 11 off the edges: %d equal, %d within 2, %d beyond (worst %d)\n", alike,
              near, beyond, worst);
  lastD3D9_ = d3d9Picture;
  lastD3D11_ = d3d11Picture;
  EXPECT_EQ(background, 0);
  EXPECT_EQ(beyond, 0);
}

// The quad's colour (alpha 1) over the background by `blend`, channel by
// channel on levels 0-1.
std::uint32_t BlendedRgb(const std::function<double(double colour, double under)>& blend) {
  auto channel = [&blend](int shift) {
    return std::clamp(blend((kRgb >> shift & 0xFF) / 255.0, (kBackground >> shift & 0xFF) / 255.0), 0.0, 1.0);
  };
  return Packed(channel(16), channel(8), channel(0));
}

// A model whose colours are premultiplied by their alpha is blended as
// they are (one, not the source alpha) in the alpha, add and subtract
// modes: there its opacity must fade its colour as it fades its alpha, or
// the quad brightens over what lies behind it (at half opacity, the whole
// colour plus half the background). Drawn at each opacity, it blends over
// the background as the plain model does. A blend that takes the source
// alpha (mode 10; Direct3D 11's subtraction) fades it already, and one
// that takes no alpha (none, multiplication) is not faded: the colour is
// faded there no more. The material's RGB constant differs from the front
// end's in every row, so that each material's set-up sends it: the
// Direct3D 9 back end writes it into the register that also carries the
// premultiplied flag, with that flag cleared.
TEST_F(ModelPixelsAcrossBackEnds, APremultipliedModelFadesItsColourWithItsOpacity) {
  struct Row {
    const char* name;
    bool premultiplied;
    float opacity;
    int blendMode;
    std::function<double(double colour, double under, double opacity)> blend;
  };
  const auto alpha = [](double c, double u, double o) { return o * c + (1 - o) * u; };
  const Row rows[] = {
      {"plain, half opacity", false, 0.5f, 1, alpha},
      {"premultiplied, half opacity", true, 0.5f, 1, alpha},
      {"premultiplied, a quarter", true, 0.25f, 1, alpha},
      {"premultiplied, opaque", true, 1.0f, 1, alpha},
      {"premultiplied, added at half", true, 0.5f, 2, [](double c, double u, double o) { return u + o * c; }},
      {"premultiplied, subtracted at half", true, 0.5f, 3,
       [](double c, double u, double o) { return u - o * c; }},
      {"premultiplied, mode 10 at half", true, 0.5f, 10, alpha},
      {"premultiplied, multiplied at half", true, 0.5f, 4, [](double c, double u, double) { return u * c; }},
      {"premultiplied, unblended at half", true, 0.5f, 0, [](double c, double, double) { return c; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dress_ = [&row](ModelHandleData* model, ModelMesh* mesh) {
      Graphics_DrawState_SetRgbConstant(0, 0, 0);
      model->premultipliedAlpha = row.premultiplied ? 1 : 0;
      mesh->effective.opacity = row.opacity;
      ModelMaterial& m = *mesh->material;
      m.blendMode = row.blendMode;
      m.rgbConstant[0] = 10, m.rgbConstant[1] = 20, m.rgbConstant[2] = 30;
    };
    // The texture factor carries the opacity as a byte.
    const double opacity = std::floor(row.opacity * 255.0) / 255.0;
    const std::uint32_t rgb = BlendedRgb([&row, opacity](double c, double u) { return row.blend(c, u, opacity); });
    CompareQuadPictures([this, rgb](double centre, int* covered) {
      return Reference(geometry_, centre, covered, kWorld, rgb);
    });
  }
}

// The lit cases: the quad's material dressed for each, and its lights.
struct LitCase {
  const char* name;
  bool normalMapped;
  std::vector<LightRecord> lights;
  std::function<void(ModelHandleData*, ModelMesh*)> dress;
  // Lit per vertex (Direct3D 9's ordinary pair, the fixed-function path),
  // the picture differs from one lit per pixel: the highlight peaks inside
  // the quad, the toon coordinates and the sphere map's place follow the
  // light across it.
  bool perVertexDiffers;
  // The fixed-function path has the case's features (it has no normal
  // map and no specular map).
  bool fixedFunctionHasIt;
  // The combiner stages the fixed-function path takes, the closing one
  // with them: a card of two takes only the cases that fit.
  int stages = 2;
  // Where the light changes so fast across the quad (a spot light's
  // fading band) that the half pixel between the back ends' pixel centres
  // moves it by more than 2: how the reference shades the case, each back
  // end then compared with the reference of its own centres.
  std::function<ReferenceShading(const std::vector<LightRecord>&)> reference{};
};

// The quad's material lit: ambient 0.3, no highlight, no emissive.
constexpr float kLitAmbient = 0.3f;
void LitMaterial(ModelMesh* mesh) {
  ModelMaterial& m = *mesh->material;
  const float ambient[4] = {kLitAmbient, kLitAmbient, kLitAmbient, 1.0f};
  std::copy(ambient, ambient + 4, m.ambient);
  std::fill(m.specular, m.specular + 3, 0.0f);
  std::fill(m.emissive, m.emissive + 4, 0.0f);
  std::fill(m.globalAmbient, m.globalAmbient + 4, 0.0f);
  m.power = 1.0f;
  mesh->base->usesVertexSpecular = 0;
}

// A highlight that the eye's direction, turning across the quad, moves.
constexpr float kShinySpecular[4] = {0.5f, 0.45f, 0.4f, 0.0f};
constexpr float kShinyPower = 6.0f;
void ShinyMaterial(ModelMesh* mesh) {
  LitMaterial(mesh);
  std::copy(kShinySpecular, kShinySpecular + 4, mesh->material->specular);
  mesh->material->power = kShinyPower;
}

// A front-end light as the reference lights (the view is the identity).
ReferenceLight ReferenceLightOf(const LightRecord& r) {
  auto rgb = [](const float* c) { return Vec3{c[0], c[1], c[2]}; };
  ReferenceLight l{rgb(r.direction), rgb(r.diffuse), rgb(r.ambient), rgb(r.specular)};
  if (r.kind == kLightKindDirectional) return l;
  l.positioned = true;
  l.position = rgb(r.position);
  l.range = r.range;
  l.attenuation[0] = r.attenuation0, l.attenuation[1] = r.attenuation1, l.attenuation[2] = r.attenuation2;
  l.spot = r.kind == kLightKindSpot;
  l.innerCosine = std::cos(0.5 * r.theta);
  l.outerCosine = std::cos(0.5 * r.phi);
  l.falloff = r.falloff;
  return l;
}

// ShinyMaterial's quad under `lights`, as the reference shades it.
ReferenceShading ShinyShading(const std::vector<LightRecord>& lights) {
  ReferenceShading s;
  s.lightingOn = true;
  for (const LightRecord& r : lights) s.lights.push_back(ReferenceLightOf(r));
  s.diffuse = {kDiffuse[0], kDiffuse[1], kDiffuse[2]};
  s.ambient = {kLitAmbient, kLitAmbient, kLitAmbient};
  s.specular = {kShinySpecular[0], kShinySpecular[1], kShinySpecular[2]};
  s.power = kShinyPower;
  s.specularOn = true;
  return s;
}

// The flat lit quad as the reference shades it at pixel centres (x +
// centre, y + centre): the view-space position interpolated from the
// rigid records through the world rows, the normal facing the eye.
Pixels LitReference(const HandModelGeometry& geometry, const ReferenceShading& shading, double centre,
                    int* covered, const float (&world)[3][4] = kWorld, Vec3 normal = {0, 0, -1}) {
  std::vector<Point> at;
  std::vector<Vec3> position;
  for (const ModelPositionRigid& p : geometry.rigid) {
    double v[3];
    for (int r = 0; r < 3; ++r)
      v[r] = world[r][0] * p.position[0] + world[r][1] * p.position[1] + world[r][2] * p.position[2] + world[r][3];
    at.push_back({v[0], v[1]});
    position.push_back({v[0], v[1], v[2]});
  }
  Pixels picture(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = PaintEach(&picture, at, geometry.quadIndices, 2, centre, [&](const std::uint16_t* k, const double* w) {
    ReferencePixel p;
    for (int j = 0; j < 3; ++j) p.position = p.position + w[j] * position[k[j]];
    p.normal = normal;
    const Texel shaded = ReferenceShade(shading, p, [](Vec3 c) { return c; });
    return Packed(shaded.rgb.x, shaded.rgb.y, shaded.rgb.z);
  });
  return picture;
}

std::vector<LitCase> LitCases() {
  auto normalMap = [](ModelHandleData* model, ModelMesh* mesh) {
    UseTexture(model, 0, kGentleNormals);
    mesh->material->base->normalMapTexture = 0;
  };
  // A toon material of `type` whose ramps, for the light and for the
  // highlight, let what they lie over show.
  auto toon = [](ModelHandleData* model, ModelMesh* mesh, int type) {
    ShinyMaterial(mesh);
    UseTexture(model, 3, kGentleRamp);
    ModelMaterial& m = *mesh->material;
    m.base->type = type;
    m.diffuseGradationTexture = m.specularGradationTexture = 3;
  };
  auto sphere = [toon](ModelHandleData* model, ModelMesh* mesh, int mode) {
    toon(model, mesh, 2);
    UseTexture(model, 2, kGentle);
    mesh->material->sphereMapTexture = 2;
    mesh->material->sphereMapMode = mode;
  };
  auto shiny = [](ModelHandleData*, ModelMesh* mesh) { ShinyMaterial(mesh); };
  // A spot light before the quad whose cone lies inside it, every corner
  // outside: lit per pixel, its inner cone and fading band show.
  LightRecord spot = kDimPointLight;
  spot.kind = kLightKindSpot;
  spot.diffuse[0] = 0.6f, spot.diffuse[1] = 0.5f, spot.diffuse[2] = 0.4f;
  spot.position[0] = 40.0f, spot.position[1] = 37.0f, spot.position[2] = -30.0f;
  spot.direction[0] = 0.3f, spot.direction[1] = 0.1f, spot.direction[2] = 1.0f;
  spot.falloff = 2.0f;
  spot.theta = 0.3f, spot.phi = 0.7f;
  // A wide spot light with three corners in its fading band (at about half
  // of it) and one outside its cone: lit per vertex, the falloff power
  // shows at the corners.
  LightRecord wideSpot = spot;
  wideSpot.position[0] = 60.0f, wideSpot.position[1] = 50.0f, wideSpot.position[2] = -25.0f;
  wideSpot.direction[0] = -0.4f, wideSpot.direction[1] = -0.2f, wideSpot.direction[2] = 1.0f;
  wideSpot.theta = 0.6f, wideSpot.phi = 1.6f;
  // Stages of the toon types' fixed-function path: the texture, the
  // diffuse ramp, the highlight's ramp (type 1) or the sphere map and the
  // highlight added (type 2), and the closing stage.
  constexpr int kToon1Stages = 4, kToon2Stages = 5;
  return {
      {"diffuse only", false, {kLight}, [](ModelHandleData*, ModelMesh* mesh) { LitMaterial(mesh); }, false, true},
      {"normal map", true, {kLight},
       [normalMap](ModelHandleData* model, ModelMesh* mesh) {
         LitMaterial(mesh);
         normalMap(model, mesh);
       },
       false, false},
      {"specular, the light ahead", false, {kLight}, shiny, true, true},
      {"specular, a grazing light", false, {kGrazingLight}, shiny, true, true},
      {"specular map", false, {kGrazingLight},
       [](ModelHandleData* model, ModelMesh* mesh) {
         ShinyMaterial(mesh);
         UseTexture(model, 1, kGentle);
         mesh->material->specularMapCount = 1;
         mesh->material->specularMapTexture = 1;
       },
       true, false},
      {"normal map and specular", true, {kLight},
       [normalMap](ModelHandleData* model, ModelMesh* mesh) {
         ShinyMaterial(mesh);
         normalMap(model, mesh);
       },
       false, false},
      {"toon type 1, ramp by its alpha", false, {kGrazingLight},
       [toon](ModelHandleData* model, ModelMesh* mesh) { toon(model, mesh, 1); }, true, true, kToon1Stages},
      // The specular map scales the standard material's highlight only.
      {"toon type 1, ramp multiplied, a specular map", false, {kGrazingLight},
       [toon](ModelHandleData* model, ModelMesh* mesh) {
         toon(model, mesh, 1);
         mesh->material->diffuseGradationBlend = 2;
         UseTexture(model, 1, kGentle);
         mesh->material->specularMapCount = 1;
         mesh->material->specularMapTexture = 1;
       },
       true, true, kToon1Stages},
      {"toon type 2, sphere map multiplied", false, {kGrazingLight},
       [sphere](ModelHandleData* model, ModelMesh* mesh) { sphere(model, mesh, 2); }, true, true, kToon2Stages},
      {"toon type 2, sphere map added", false, {kGrazingLight},
       [sphere](ModelHandleData* model, ModelMesh* mesh) { sphere(model, mesh, 1); }, true, true, kToon2Stages},
      {"four lights, one of them a point light in slot 3", false,
       {kGrazingLight, kDimLeftLight, kDimPointLight, kDimBelowLight}, shiny, true, true},
      {"a spot light whose cone lies inside the quad", false, {kDimLeftLight, spot}, shiny, true, true, 2,
       ShinyShading},
      {"a wide spot light, three corners in its fading band", false, {kDimLeftLight, wideSpot}, shiny, true, true,
       2, ShinyShading},
  };
}

// A light that adds nothing: switched on beside a case's lights, it makes
// four, so that Direct3D 9 takes its six-light pair.
const LightRecord kBlackLight = {kLightKindDirectional, {0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}, {0, 0, 0, 1.0f},
                                 {0, 0, 0}, {0, 0, 1.0f}, 500.0f, 0, 1.0f, 0, 0, 0, 0};

// The flat quad lit, beside each other. Direct3D 11 lights every pixel, as
// Direct3D 9's six-light pair does; its ordinary pair lights each vertex
// as its fixed-function path does (TheOrdinaryPairLightsAsTheFixed...
// below), which differs where the highlight, the toon coordinates or the
// sphere map's place turn across the quad: those cases pad their lights
// with black ones to four, so that Direct3D 9 lights them with its
// six-light pair. The diffuse light and the normal map (which the ordinary
// pair lights per pixel too) come out alike either way. Where a spot
// light's fading band changes the light by up to 25 levels a pixel, the
// two pictures, lit alike but half a pixel apart, differ by more than 2
// (up to 15 levels in the band): each against the reference of its own
// pixel centres instead, within 2.
TEST_F(ModelPixelsAcrossBackEnds, TheLitCasesDrawAlikeThroughBothBackEnds) {
  lit_ = true;
  for (const LitCase& c : LitCases()) {
    SCOPED_TRACE(c.name);
    normalMapped_ = c.normalMapped;
    lights_ = c.lights;
    while (c.perVertexDiffers && lights_.size() < 4) lights_.push_back(kBlackLight);
    dress_ = c.dress;
    if (!c.reference) {
      CompareQuadPicturesBetween();
      continue;
    }
    const ReferenceShading shading = c.reference(c.lights);
    CompareQuadPictures([this, &shading](double centre, int* covered) {
      return LitReference(geometry_, shading, centre, covered);
    });
  }
  lights_ = {kLight};

  // A shadow map over the quad's part left of a line near its middle, off
  // both back ends' pixel centres: each back end darkens that part, alike.
  SCOPED_TRACE("shadow map over part of the quad");
  normalMapped_ = false;
  dress_ = [](ModelHandleData*, ModelMesh* mesh) { LitMaterial(mesh); };
  CompareQuadPicturesBetween();
  const Pixels unshadowed9 = lastD3D9_, unshadowed11 = lastD3D11_;
  // Lit by kLight alone, each back end's quad takes its one colour: a light
  // counted twice (in two slots, or its share added twice) would show.
  for (const auto& [picture, centre] : {std::pair{&unshadowed9, 0.0}, std::pair{&unshadowed11, 0.5}}) {
    int covered = 0;
    const Tally alone = Compare(*picture, Reference(geometry_, centre, &covered, kWorld, LitQuadRgb()));
    EXPECT_EQ(alone.beyond, 0) << "pixel centres at +" << centre;
  }
  double middle = 0;
  for (const ModelPositionRigid& p : geometry_.rigid)
    middle += 0.25 * (kWorld[0][0] * p.position[0] + kWorld[0][1] * p.position[1] + kWorld[0][3]);
  shadowEdge_ = std::floor(middle) + 0.25;
  CompareQuadPicturesBetween();
  // Direct3D 9's map holds what its depth pass drew: the caster's depth at
  // every texel.
  ASSERT_EQ(lastShadowDepths_.size(), static_cast<std::size_t>(kShadowMapSize * kShadowMapSize));
  for (int y = 0; y < kShadowMapSize; ++y)
    for (int x = 0; x < kShadowMapSize; ++x)
      EXPECT_NEAR(lastShadowDepths_[static_cast<std::size_t>(y) * kShadowMapSize + x], CasterDepth(y), 1e-4)
          << "texel " << x << ", " << y;
  auto darkened = [](const Pixels& before, const Pixels& after) {
    int count = 0;
    for (std::size_t i = 0; i < before.size(); ++i) count += Worst(before[i], after[i]) > 8 ? 1 : 0;
    return count;
  };
  EXPECT_GT(darkened(unshadowed9, lastD3D9_), 100);
  EXPECT_GT(darkened(unshadowed11, lastD3D11_), 100);
}

// A picture the model shaders drew set beside the one the fixed-function
// path drew of the same case, printed after `what`: within 2 everywhere,
// over more than 500 pixels the fixed-function path drew (not the
// background), so that two empty pictures do not pass as alike.
void ExpectWithin2OfTheFixedFunctionPath(const std::string& what, const Pixels& shaders,
                                         const Pixels& fixed) {
  int worst = 0, drawn = 0;
  for (std::size_t i = 0; i < shaders.size(); ++i) {
    worst = std::max(worst, Worst(shaders[i], fixed[i]));
    drawn += fixed[i] != kBackground ? 1 : 0;
  }
  const Tally t = Compare(shaders, fixed);
  std::printf(
      "%s beside the fixed-function path: %d equal, %d within 2, %d beyond (worst %d, %d pixels drawn)\n",
      what.c_str(), t.equal, t.near, t.beyond, worst, drawn);
  EXPECT_GT(drawn, 500);
  EXPECT_EQ(t.beyond, 0);
}

// Direct3D 9's ordinary pair of model shaders lights each vertex as its
// fixed-function path does: Direct3D's lighting for the standard material
// (highlight, range, spot cone and falloff), the software toon lighting
// for the toon types (their vertex colours and toon coordinates, read by
// the ramps where the combiner stages read them). On a card of shader
// model 2.0, where four lights go to the ordinary pair too, every lit case
// the fixed-function path has, beside that path's picture on the same
// card (the quad's list left without device buffers, as a list the
// shaders cannot draw is) and, where its combiner stages fit two, on a
// card without shaders: within 2 everywhere.
TEST_F(ModelPixelsAcrossBackEnds, TheOrdinaryPairLightsAsTheFixedFunctionPathDoes) {
  lit_ = true;
  shaderModel3_ = false;
  for (const LitCase& c : LitCases()) {
    if (!c.fixedFunctionHasIt) continue;
    SCOPED_TRACE(c.name);
    normalMapped_ = c.normalMapped;
    lights_ = c.lights;
    dress_ = c.dress;
    Pixels shaders;
    if (!DrawOnD3D9(&shaders, true)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
    EXPECT_FALSE(drawnByFixedFunction_) << "drawn from its chunk through the model shaders";
    struct Card {
      const char* name;
      bool shaders;
    };
    for (const Card card : {Card{"the same card", true}, Card{"a card without shaders", false}}) {
      if (!card.shaders && c.stages > 2) continue;
      SCOPED_TRACE(card.name);
      Pixels fixed;
      withoutChunks_ = card.shaders;
      ASSERT_TRUE(DrawOnD3D9(&fixed, card.shaders)) << d3d9::LastDeviceFailure();
      withoutChunks_ = false;
      EXPECT_TRUE(drawnByFixedFunction_);
      ExpectWithin2OfTheFixedFunctionPath(std::string(c.name) + ": the model shaders on " + card.name,
                                          shaders, fixed);
    }
  }
}

// Light 3 on a card of shader model 2.0: the ordinary pair lights lights
// 0-2 per pixel where a normal map or a shadow read asks for it, and the
// fourth light, whose colours have no pixel registers, by the share its
// vertices work out. Four lights on, the point light (brighter here) in
// slot 3, diffuse only: a flat normal map, and a shadow map that shadows
// none of the quad, each leave the picture the fixed-function path draws
// on the same card without them, within 2. Without light 3 that picture
// moves beyond 2, so a light lost on the way would show.
TEST_F(ModelPixelsAcrossBackEnds, TheOrdinaryPairsPerPixelBranchKeepsTheFourthLight) {
  lit_ = true;
  shaderModel3_ = false;
  LightRecord point = kDimPointLight;
  point.diffuse[0] = 0.5f, point.diffuse[1] = 0.4f, point.diffuse[2] = 0.6f;
  const std::vector<LightRecord> four = {kGrazingLight, kDimLeftLight, point, kDimBelowLight};
  const auto lit = [](ModelHandleData*, ModelMesh* mesh) { LitMaterial(mesh); };
  dress_ = lit;

  Pixels fixed, withoutFourth;
  lights_ = four;
  withoutChunks_ = true;
  if (!DrawOnD3D9(&fixed, true)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  EXPECT_TRUE(drawnByFixedFunction_);
  lights_ = {kGrazingLight, kDimLeftLight, kDimBelowLight};
  ASSERT_TRUE(DrawOnD3D9(&withoutFourth, true)) << d3d9::LastDeviceFailure();
  withoutChunks_ = false;
  const Tally fourth = Compare(withoutFourth, fixed);
  std::printf("the fixed-function picture without light 3: %d equal, %d within 2, %d beyond\n", fourth.equal,
              fourth.near, fourth.beyond);
  EXPECT_GT(fourth.beyond, 500);

  lights_ = four;
  struct Case {
    const char* name;
    bool normalMapped;
    std::optional<double> shadowEdge;
  };
  // The shadow's edge lies left of the quad: the map covers none of it.
  for (const Case& c :
       {Case{"a flat normal map", true, std::nullopt}, Case{"a shadow map over none of it", false, 1.25}}) {
    SCOPED_TRACE(c.name);
    normalMapped_ = c.normalMapped;
    shadowEdge_ = c.shadowEdge;
    dress_ = [c, lit](ModelHandleData* model, ModelMesh* mesh) {
      lit(model, mesh);
      if (!c.normalMapped) return;
      UseTexture(model, 0, kFlatNormals);
      mesh->material->base->normalMapTexture = 0;
    };
    Pixels shaders;
    ASSERT_TRUE(DrawOnD3D9(&shaders, true)) << d3d9::LastDeviceFailure();
    EXPECT_FALSE(drawnByFixedFunction_);
    ExpectWithin2OfTheFixedFunctionPath(std::string(c.name) + ": the ordinary pair", shaders, fixed);
  }
}

// A frame that is no similarity: each axis scaled its own way, sheared,
// and z mixed into x and y and back (the quad stays before the eye, from
// view depth 0.5 to 7). Its rows turn the quad's normal (0, 0, -1) some
// 38 degrees away from the one the inverse transpose gives.
constexpr float kShearedWorld[3][4] = {
    {8.0f, -3.0f, 0.6f, 46.37f}, {2.0f, 7.0f, -0.4f, 42.21f}, {1.0f, 0.5f, 1.0f, 3.0f}};

// Model normal n through the 3 x 3 part of world rows w, at unit length:
// by the rows themselves, or by the transpose of their inverse (the
// inverse by cofactors over the determinant).
Vec3 NormalByRows(const float (&w)[3][4], Vec3 n) {
  auto row = [&w, n](int r) { return w[r][0] * n.x + w[r][1] * n.y + w[r][2] * n.z; };
  return Normalised(Vec3{row(0), row(1), row(2)});
}
Vec3 NormalByInverseTranspose(const float (&w)[3][4], Vec3 n) {
  auto cofactor = [&w](int r, int c) {
    const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
    return double{w[r1][c1]} * w[r2][c2] - double{w[r1][c2]} * w[r2][c1];
  };
  const double det = w[0][0] * cofactor(0, 0) + w[0][1] * cofactor(0, 1) + w[0][2] * cofactor(0, 2);
  // (inverse)^T [r][c] = cofactor(r, c) / det.
  auto row = [&](int r) {
    return (cofactor(r, 0) * n.x + cofactor(r, 1) * n.y + cofactor(r, 2) * n.z) / det;
  };
  return Normalised(Vec3{row(0), row(1), row(2)});
}

// The paths a lit model takes: Direct3D 9 without shaders (the
// fixed-function path), its ordinary pair on a card of shader model 2.0,
// its six-light pair (four lights on a card of model 3.0), Direct3D 11.
struct LitPath {
  const char* name;
  bool d3d11;
  bool shaders;
  bool shaderModel3;
};
constexpr LitPath kFixedFunctionPath = {"Direct3D 9 fixed function", false, false, false};
constexpr LitPath kOrdinaryPair = {"Direct3D 9 ordinary pair", false, true, false};
constexpr LitPath kSixLightPair = {"Direct3D 9 six-light pair", false, true, true};
constexpr LitPath kDirect3D11 = {"Direct3D 11", true, true, true};

// A frame that is no similarity lights the standard material as the
// fixed-function path does, by the normal Direct3D's lighting takes (the
// inverse transpose of the frame), on every path: each against that
// colour at its own pixel centres, within 2 (the quad under kLight, plain
// and, where a path has normal maps, with a flat one). By the world rows
// the normal would turn away from the light, and the quad darken by more
// than 40 levels.
TEST_F(ModelPixelsAcrossBackEnds, AFrameThatIsNoSimilarityTurnsItsNormalsAsTheFixedFunctionPathDoes) {
  lit_ = true;
  world_ = &kShearedWorld;
  const std::uint32_t expected = LitQuadRgb(NormalByInverseTranspose(kShearedWorld, {0, 0, -1}));
  const std::uint32_t byRows = LitQuadRgb(NormalByRows(kShearedWorld, {0, 0, -1}));
  std::printf("the quad's colour %06X (by the world rows' normal %06X)\n", expected, byRows);
  EXPECT_GT(Worst(expected, byRows), 40);
  struct Case {
    LitPath path;
    bool normalMapped;
  } cases[] = {{kFixedFunctionPath, false}, {kOrdinaryPair, false}, {kOrdinaryPair, true},
               {kSixLightPair, false},      {kSixLightPair, true},  {kDirect3D11, false},
               {kDirect3D11, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.name) + (c.normalMapped ? ", flat normal map" : ""));
    shaderModel3_ = c.path.shaderModel3;
    normalMapped_ = c.normalMapped;
    lights_ = {kLight};
    while (c.path.shaderModel3 && !c.path.d3d11 && lights_.size() < 4) lights_.push_back(kBlackLight);
    dress_ = [c](ModelHandleData* model, ModelMesh* mesh) {
      LitMaterial(mesh);
      if (!c.normalMapped) return;
      UseTexture(model, 0, kFlatNormals);
      mesh->material->base->normalMapTexture = 0;
    };
    Pixels picture;
    if (c.path.d3d11) {
      ASSERT_TRUE(DrawOnD3D11(&picture)) << d3d11::LastDeviceFailure();
    } else {
      if (!DrawOnD3D9(&picture, c.path.shaders))
        GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
      EXPECT_EQ(drawnByFixedFunction_, !c.path.shaders);
    }
    int covered = 0;
    const Tally t =
        Compare(picture, Reference(geometry_, c.path.d3d11 ? 0.5 : 0.0, &covered, kShearedWorld, expected));
    std::printf("%s%s against the reference (%d covered): %d equal, %d within 2, %d beyond\n", c.path.name,
                c.normalMapped ? ", flat normal map," : "", covered, t.equal, t.near, t.beyond);
    EXPECT_GT(covered, 500);
    EXPECT_EQ(t.beyond, 0);
  }
}

// The toon types are lit by the software toon lighting on the
// fixed-function path, which turns normals by the frame's own rows: under
// the same frame a toon type 2 material with a sphere map (read where the
// normal points) and a highlight, by the grazing light, is lit by that
// normal on every path. The ordinary pair beside the fixed-function path
// on the same card, within 2; the six-light pair and Direct3D 11, lit per
// pixel, each against the per-pixel reference at that normal, within 2.
TEST_F(ModelPixelsAcrossBackEnds, AFrameThatIsNoSimilarityTurnsToonNormalsAsTheSoftwareToonLightingDoes) {
  lit_ = true;
  world_ = &kShearedWorld;
  dress_ = [](ModelHandleData* model, ModelMesh* mesh) {
    ShinyMaterial(mesh);
    UseTexture(model, 3, kGentleRamp);
    UseTexture(model, 2, kGentle);
    ModelMaterial& m = *mesh->material;
    m.base->type = 2;
    m.diffuseGradationTexture = m.specularGradationTexture = 3;
    m.sphereMapTexture = 2;
    m.sphereMapMode = 2;
  };
  const Vec3 normal = NormalByRows(kShearedWorld, {0, 0, -1});

  lights_ = {kGrazingLight};
  shaderModel3_ = false;
  Pixels shaders, fixed;
  if (!DrawOnD3D9(&shaders, true)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  EXPECT_FALSE(drawnByFixedFunction_);
  withoutChunks_ = true;
  ASSERT_TRUE(DrawOnD3D9(&fixed, true)) << d3d9::LastDeviceFailure();
  withoutChunks_ = false;
  EXPECT_TRUE(drawnByFixedFunction_);
  ExpectWithin2OfTheFixedFunctionPath("the ordinary pair", shaders, fixed);

  // Four lights, so that Direct3D 9 takes its six-light pair; the black
  // ones shine from behind the quad, so that they add nothing to the
  // intensity the diffuse ramp is read at either.
  LightRecord behind = kBlackLight;
  behind.direction[2] = -1.0f;
  lights_ = {kGrazingLight, behind, behind, behind};
  shaderModel3_ = true;
  ReferenceShading shading = ShinyShading(lights_);
  shading.type = 2;
  shading.diffuseRamp = &kGentleRamp;
  shading.sphereMap = &kGentle;
  shading.sphereMode = 2;
  for (const LitPath& path : {kSixLightPair, kDirect3D11}) {
    SCOPED_TRACE(path.name);
    Pixels picture;
    if (path.d3d11) {
      ASSERT_TRUE(DrawOnD3D11(&picture)) << d3d11::LastDeviceFailure();
    } else {
      ASSERT_TRUE(DrawOnD3D9(&picture, true)) << d3d9::LastDeviceFailure();
    }
    int covered = 0;
    const Tally t = Compare(
        picture, LitReference(geometry_, shading, path.d3d11 ? 0.5 : 0.0, &covered, kShearedWorld, normal));
    std::printf("%s against the reference (%d covered): %d equal, %d within 2, %d beyond\n", path.name,
                covered, t.equal, t.near, t.beyond);
    EXPECT_GT(covered, 500);
    EXPECT_EQ(t.beyond, 0);
  }
}

// The quad and the four- and eight-bone triangles through Direct3D 9's
// model shaders (the triangles from their chunks, bone bytes stored x 3
// and read by the vertex shader as register offsets from c94), Direct3D 9's fixed-function
// path (skinned on the CPU) and Direct3D 11, each against the reference of
// its pixel centres and beside each other.
TEST_F(ModelPixelsAcrossBackEnds, TheSkinnedTrianglesLandAlikeOnBothPathsAndBothBackEnds) {
  skinned_ = true;
  PlaceEightBoneTriangle();
  Pixels shaders, fixed, d3d11Picture;
  if (!DrawOnD3D9(&shaders, true)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D9(&fixed, false)) << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D11(&d3d11Picture)) << d3d11::LastDeviceFailure();

  int quad9 = 0, triangle9 = 0, quad11 = 0, triangle11 = 0;
  const Pixels reference9 = SkinnedReference(geometry_, 0.0, &quad9, &triangle9);
  const Pixels reference11 = SkinnedReference(geometry_, 0.5, &quad11, &triangle11);
  struct Row {
    const char* name;
    const Pixels& drawn;
    const Pixels& reference;
  } rows[] = {{"Direct3D 9 shaders", shaders, reference9},
              {"Direct3D 9 fixed function", fixed, reference9},
              {"Direct3D 11", d3d11Picture, reference11}};
  std::printf("reference: quad %d, triangles %d pixels (centres on whole coordinates); %d, %d (on halves)\n", quad9,
              triangle9, quad11, triangle11);
  EXPECT_GT(triangle9, 100);
  EXPECT_GT(quad9, 300);
  for (const Row& row : rows) {
    const Tally t = Compare(row.drawn, row.reference);
    std::printf("%s against its reference: %d equal, %d within 2, %d beyond\n", row.name, t.equal, t.near, t.beyond);
    EXPECT_EQ(t.beyond, 0) << row.name;
  }
  const Tally paths = Compare(shaders, fixed);
  std::printf("Direct3D 9 shaders beside fixed function: %d equal, %d within 2, %d beyond\n", paths.equal, paths.near,
              paths.beyond);
  EXPECT_EQ(paths.beyond, 0);
  for (const Row& row : {rows[0], rows[1]}) {
    const Tally between = Compare(row.drawn, d3d11Picture);
    int explained = 0;
    for (std::size_t i = 0; i < d3d11Picture.size(); ++i)
      if (Worst(row.drawn[i], d3d11Picture[i]) > 2 && reference9[i] != reference11[i]) ++explained;
    std::printf("%s beside Direct3D 11: %d equal, %d within 2, %d beyond (%d on the edges the centres move across)\n",
                row.name, between.equal, between.near, between.beyond, explained);
    EXPECT_EQ(explained, between.beyond) << row.name;
  }
}

}  // namespace
}  // namespace d3d9_pixels
}  // namespace model_test
