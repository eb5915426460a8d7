// The front end's 3D state: the camera each new draw target gets, the
// products of the transforms and the view volume, the light table and the
// order its lights reach the device slots, and the fog, lighting and depth
// switches reaching the back ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// The trace is copied once into a local so that begin and end come from the same container. Names
// must match in full, and the count reaches back to the last CallTrace_Clear.
int TraceCount(const std::string& name) {
  const std::vector<std::string> calls = CallTrace_Get();
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// Row vector times matrix, written out here rather than taken from the
// layer's arithmetic.
std::vector<double> Times(const std::vector<double>& v, const Matrix4D& m) {
  // Matrices are row-major with the translation in cells 12 to 14, so a point needs a fourth
  // component of 1: cell 12 then adds to x, and with 0 it would drop out.
  std::vector<double> out(4, 0.0);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += v[r] * m.m[4 * r + c];
  return out;
}

// With row vectors the left factor acts first, so Product(world, view) applies the world and then
// the view. The result must start zeroed, because the innermost loop only adds to it.
Matrix4D Product(const Matrix4D& a, const Matrix4D& b) {
  Matrix4D out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out.m[4 * r + c] += a.m[4 * r + k] * b.m[4 * k + c];
  return out;
}

// What the Direct3D 9 (recording) device was sent.
d3d9::DeviceRecord D3D9Sent() { return d3d9::RecordOf(g_D3D9Device); }
// Counts recorded entries whose first cell is 0 and whose second is the state number. Clearing the
// call trace does not reset the device's record, so tests take the total before a step and compare
// the difference.
int D3D9RenderStateCalls(d3d9::DWORD state) {
  const auto calls = D3D9Sent().stateCalls;
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::vector<d3d9::DWORD>& call) {
    return call[0] == 0 && call[1] == state;
  }));
}
// A running total like the render state count: callers subtract an earlier reading. The record is
// copied first, so the range being counted belongs to one object.
int D3D9TransformCalls(int state) {
  const auto calls = D3D9Sent().transformCalls;
  return static_cast<int>(std::count(calls.begin(), calls.end(), state));
}
// Pixel register 21 of the 3D shaders' constants: the last four shadow-map
// parameter cells, (1, 1, 1, 0) with no map in any slot.
void MarkShadowParameters() {
  // Sevens differ from the expected (1, 1, 1, 0) in every cell, so finding that value afterwards
  // proves that the step in between wrote the register and that it was not left over.
  const float mark[4] = {7, 7, 7, 7};
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 3, 0, 21, mark, 1, 1);
}
bool ShadowParametersWritten() {
  float cells[4];
  // A register is four floats, 16 bytes, so register 21 begins at byte 336. Index 3 selects the
  // same constant set that MarkShadowParameters writes.
  std::memcpy(cells, g_D3D9ShaderConstantCache.deviceImage[3].data + 21 * 16, sizeof cells);
  return cells[0] == 1 && cells[1] == 1 && cells[2] == 1 && cells[3] == 0;
}

enum class DrawingPath { kSoftware, kDirect3D11, kDirect3D9 };

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages, so it has to stay in the enum's namespace.
void PrintTo(DrawingPath device, std::ostream* out) {
  *out << (device == DrawingPath::kDirect3D11  ? "Direct3D 11"
           : device == DrawingPath::kDirect3D9 ? "Direct3D 9"
                                               : "software");
}

// Started at 640 x 480 with the game's back screen selected.
class CameraLightsTest : public GraphicsTest {
 protected:
  // The screen mode and the choice of back end must come before Graphics_Initialize, which acts on
  // them; the draw target can only be selected afterwards. The function returns void because the
  // ASSERT macros need that.
  void Start(DrawingPath device) {
    Graphics_Screen_SetMode(640, 480, 32, 0);
    if (device == DrawingPath::kDirect3D11) {
      directx::SetAvailable(directx::Interface::Direct3D11, true);
      d3d11::UseRecordingDevices(true);
    } else if (device == DrawingPath::kDirect3D9) {
      SelectDirect3D9(/*drawing=*/false);
    } else {
      // With hardware disallowed, initialisation has no back end to pick and drawing stays in
      // software.
      g_GraphicsHardware.hardwareAllowed = 0;
    }
    g_SystemWin.started = 1;
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
    // Initialisation and target selection leave calls in the trace; dropping them lets each test
    // count only what it causes itself.
    CallTrace_Clear();
  }
  void TearDown() override { d3d11::RestoreDeviceSwitches(); }

  // Leaves the table empty: no default light either.
  static void ClearLights() {
    // Graphics_Light_DeleteAll spares the default light, so that one is deleted by its own handle.
    // Its field is then set to -1 so that no stale handle stays behind. The table is left with
    // count and end both 0, and the next light gets index 0.
    Graphics_Light_DeleteAll();
    Graphics_Light_Delete(g_GraphicsState.defaultLight);
    g_GraphicsState.defaultLight = -1;
  }
  // The low 18 bits of a light handle are its table index. Above them sit eight bits of check
  // number (18 to 25) and then the handle kind.
  static int IndexOf(ObjectHandle light) { return static_cast<int>(light & 0x3FFFF); }
};

TEST_F(CameraLightsTest, ANewTargetsCameraLooksAtItsCentreAndZeroDepthLandsOnATargetPixel) {
  Start(DrawingPath::kSoftware);
  const GraphicsState& g = g_GraphicsState;
  // 0.57735026 is the tangent of 30 degrees, half the 60 degree field of view. Half the height,
  // 240, divided by it gives about 415.69: from that far away the plane z = 0 fills the target
  // exactly, one unit to a pixel.
  const double distance = 240 / 0.57735026;
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraEye.x), 320.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraEye.y), 240.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraEye.z), static_cast<float>(-distance));
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraTarget.z), static_cast<float>(-distance + 1));
  // For this target the near plane lies about 41.57 from the eye and the far plane about 20415.69.
  // As the eye is at z = -415.69, that puts them at about z = -374.12 and z = 20000.
  EXPECT_NEAR(g.nearZ, distance * 0.1, 1e-9);
  EXPECT_NEAR(g.farZ, distance + 20000.0, 1e-9);
  // This is pi / 3 rounded to single precision and widened to double, which is why it is compared
  // exactly and differs from the double pi / 3 in the eighth decimal.
  EXPECT_EQ(g.fieldOfView, 1.0471975803375244);
  // Looking along +z: no angle at all.
  EXPECT_NEAR(g.cameraAngles[0], 0.0, 1e-12);
  EXPECT_NEAR(g.cameraAngles[1], 0.0, 1e-12);
  EXPECT_NEAR(g.cameraAngles[2], 0.0, 1e-12);
  struct Case {
    double x, y;
  };
  // For example, (17, 479, 0) must land on screen position (17, 1) and then come back to where it
  // started.
  for (const Case c : {Case{0, 0}, Case{320, 240}, Case{639, 10}, Case{17, 479}}) {
    Vector3D screen{};
    const Vector3D point{c.x, c.y, 0};
    Graphics_Camera_ProjectPoint(&screen, &point);
    EXPECT_NEAR(screen.x, c.x, 1e-3) << c.x << "," << c.y;
    // The camera's up is +y and the screen's y grows down: the 3D y
    // counts from the target's bottom edge.
    EXPECT_NEAR(screen.y, 480 - c.y, 1e-3) << c.x << "," << c.y;
    Vector3D back{};
    // The projected point is passed on whole, with the depth that the projection put in z; without
    // that depth the way back could not recover z = 0.
    Graphics_Camera_UnprojectPoint(&back, &screen);
    EXPECT_NEAR(back.x, c.x, 1e-3);
    EXPECT_NEAR(back.y, c.y, 1e-3);
    EXPECT_NEAR(back.z, 0.0, 1e-3);
  }
}

TEST_F(CameraLightsTest, ProductsFollowEveryTransformAndTheViewVolumeTheDrawArea) {
  Start(DrawingPath::kSoftware);
  GraphicsState& g = g_GraphicsState;
  Matrix4D world{};
  ModelMath_Mat4IdentityD(&world);
  // Uneven scales, a shear and a translation together make the matrix order matter: factors
  // multiplied the wrong way round would give a visibly different product.
  world.m[0] = 2;
  world.m[5] = 0.5;
  world.m[12] = 30;
  world.m[13] = -7;
  world.m[1] = 0.25;
  Graphics_Transform_SetWorldMatrixD(&world);
  const Matrix4D expected = Product(Product(Product(g.world, g.view), g.projection), g.viewport);
  // The tolerance grows with the cell's size, since the viewport and the distances put cells of
  // very different magnitude into one product.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(g.worldViewProjectionViewport.m[i], expected.m[i], 1e-9 * (1 + std::fabs(expected.m[i]))) << i;
  const Matrix4D worldView = Product(g.world, g.view);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(g.worldView.m[i], worldView.m[i], 1e-9 * (1 + std::fabs(worldView.m[i]))) << i;
  // The expected rotation is the transpose of the view's upper 3 x 3 part, which for a pure
  // rotation is its inverse. The checks below make sure that no translation came along.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.viewRotation.m[4 * r + c], g.view.m[4 * c + r]);
  EXPECT_EQ(g.viewRotation.m[15], 1.0);
  EXPECT_EQ(g.viewRotation.m[12], 0.0);

  // Every corner of the view volume goes back to its screen corner.
  const double xs[4] = {0, 640, 640, 0};
  const double ys[4] = {0, 0, 480, 480};
  // Corners 0 to 3 lie on the near plane (depth 0) and 4 to 7 on the far plane (depth 1), both in
  // the order top left, top right, bottom right, bottom left. They are multiplied by the product
  // that includes the world matrix, so they are held in coordinates from before the world
  // transform. Dividing by the fourth component gives screen positions.
  for (int i = 0; i < 8; ++i) {
    const std::vector<double> clip = Times({g.frustumCorners[i].x, g.frustumCorners[i].y, g.frustumCorners[i].z, 1}, expected);
    EXPECT_NEAR(clip[0] / clip[3], xs[i % 4], 1e-4) << i;
    EXPECT_NEAR(clip[1] / clip[3], ys[i % 4], 1e-4) << i;
    EXPECT_NEAR(clip[2] / clip[3], i < 4 ? 0.0 : 1.0, 1e-6) << i;
  }
  // The box test against the planes: every corner of a box must lie behind
  // one and the same plane.
  const auto box = [](float x0, float y0, float z0, float size) {
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i)
      corners.push_back({x0 + ((i & 1) ? size : 0), y0 + ((i & 2) ? size : 0), z0 + ((i & 4) ? size : 0)});
    return corners;
  };
  // Back to the identity, so that the box coordinates below are plain world positions and the
  // scale and shear above no longer affect them.
  ModelMath_Mat4IdentityD(&world);
  Graphics_Transform_SetWorldMatrixD(&world);
  struct Case {
    const char* name;
    std::vector<Vector3> corners;
    int outside;
  };
  // Expected 1 means wholly outside. The near plane is at about z = -374, so the box from -400 to
  // -360 straddles it and counts as in view, while one starting at 30000 is past the far plane at
  // 20000. The box from x = -20 to 20 has corners on both sides of the left edge and must also be
  // kept.
  const Case cases[] = {
      {"in the middle", box(300, 200, 0, 40), 0},
      {"left of the view", box(-2000, 200, 0, 40), 1},
      {"right of the view", box(2600, 200, 0, 40), 1},
      {"above", box(300, -3000, 0, 40), 1},
      {"below", box(300, 3000, 0, 40), 1},
      {"behind the eye", box(300, 200, -2000, 40), 1},
      {"beyond the far plane", box(300, 200, 30000, 40), 1},
      {"across the left edge", box(-20, 200, 0, 40), 0},
      {"across the near plane", box(300, 200, -400, 40), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Graphics_Camera_CheckBoxInView(c.corners.data()), c.outside) << c.name;

  // A product that cannot be inverted sends every point back to -1.
  Matrix4D flat{};
  // An all-zero world matrix makes the whole product zero, so it has no inverse.
  Graphics_Transform_SetWorldMatrixD(&flat);
  Vector3D back{};
  const Vector3D screen{10, 10, 0.5};
  Graphics_Camera_UnprojectPoint(&back, &screen);
  EXPECT_EQ(back.x, -1);
  EXPECT_EQ(back.y, -1);
  EXPECT_EQ(back.z, -1);
}

TEST_F(CameraLightsTest, CameraAnglesComeBackFromTheView) {
  Start(DrawingPath::kSoftware);
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* name;
    Vector3D direction;
    double horizontal, vertical;
  };
  // Turned about y by h, then tilted by v: the direction is (sin h cos v,
  // -sin v, cos h cos v) for a camera whose y axis points up.
  const Case cases[] = {
      {"ahead", {0, 0, 1}, 0, 0},
      {"turned right", {1, 0, 1}, pi / 4, 0},
      {"turned left", {-1, 0, 0}, -pi / 2, 0},
      {"tilted", {0, -std::sin(0.3), std::cos(0.3)}, 0, 0.3},
      {"turned and tilted", {std::sin(1.0) * std::cos(-0.5), -std::sin(-0.5), std::cos(1.0) * std::cos(-0.5)}, 1.0, -0.5},
  };
  // The eye is away from the origin, so the angles can only be right if they come from the
  // direction and not the position. Directions need not have unit length: (1, 0, 1) gives pi / 4.
  // A positive vertical angle looks down, as 0.3 goes with y = -sin 0.3. The third angle stays 0
  // because up is always +y.
  for (const Case& c : cases) {
    const Vector3D eye{5, 6, 7};
    const Vector3D target{eye.x + c.direction.x, eye.y + c.direction.y, eye.z + c.direction.z};
    const Vector3D up{0, 1, 0};
    ASSERT_EQ(Graphics_Camera_SetEyeTarget(&eye, &target, &up), 0);
    EXPECT_NEAR(g_GraphicsState.cameraAngles[0], c.horizontal, 1e-9) << c.name;
    EXPECT_NEAR(g_GraphicsState.cameraAngles[1], c.vertical, 1e-9) << c.name;
    EXPECT_NEAR(g_GraphicsState.cameraAngles[2], 0.0, 1e-9) << c.name;
  }
}

TEST_F(CameraLightsTest, LightHandlesAreCheckedAndAFullTableReusesItsFirstFreeSlot) {
  Start(DrawingPath::kSoftware);
  ClearLights();
  EXPECT_EQ(g_GraphicsState.lights.count, 0);
  EXPECT_EQ(g_GraphicsState.lights.end, 0);
  std::vector<ObjectHandle> lights;
  for (int i = 0; i < kLightTableSize; ++i) lights.push_back(Graphics_Light_Create());
  // In an emptied table the indices are handed out in rising order, which the later steps rely on
  // when they pick lights by position.
  for (int i = 0; i < kLightTableSize; ++i) ASSERT_EQ(IndexOf(lights[i]), i);
  // Check numbers run 0..254 and start again.
  EXPECT_EQ((lights[1] >> 18) & 0xFF, (lights[0] >> 18 & 0xFF) + 1);
  EXPECT_EQ(lights[255] >> 18 & 0xFF, lights[0] >> 18 & 0xFF);
  // Kind 11 sits from bit 26 upwards and leaves the sign bit clear, so a valid handle is positive
  // and can't be confused with the error value -1.
  EXPECT_EQ(lights[0] >> 26, 11);
  EXPECT_EQ(Graphics_Light_Create(), -1) << "no slot left";

  struct Bad {
    const char* name;
    ObjectHandle handle;
  };
  // The last three entries each alter one field of a valid handle and leave the others right, so
  // each one exercises a single check. Flipping bit 18 changes only the check number.
  const Bad bad[] = {
      {"negative", -1},
      {"another kind", (lights[3] & ~(0x1F << 26)) | (12 << 26)},
      {"index beyond the table", (lights[3] & ~0x3FFFF) | 4096},
      {"stale check number", lights[3] ^ (1 << 18)},
  };
  for (const Bad& b : bad) EXPECT_EQ(Graphics_Light_Delete(b.handle), -1) << b.name;

  ASSERT_EQ(Graphics_Light_Delete(lights[0]), 0);
  EXPECT_EQ(Graphics_Light_Delete(lights[0]), -1) << "deleted twice";
  // Slot 0 is the only free one, so it is reused. The new handle carries another check number,
  // which is why it differs from the old one for the same index.
  const ObjectHandle again = Graphics_Light_Create();
  EXPECT_EQ(IndexOf(again), 0);
  EXPECT_NE(again, lights[0]);
  // Deleting the highest lights moves the end down past the holes.
  for (int i = 100; i < kLightTableSize; ++i) ASSERT_EQ(Graphics_Light_Delete(lights[i]), 0);
  // Slot 50 becomes a hole below the highest light in use, so the end stays at 100. Only removing
  // light 99 lowers it, to 99.
  ASSERT_EQ(Graphics_Light_Delete(lights[50]), 0);
  EXPECT_EQ(g_GraphicsState.lights.end, 100);
  ASSERT_EQ(Graphics_Light_Delete(lights[99]), 0);
  EXPECT_EQ(g_GraphicsState.lights.end, 99);
  // Slot 50 is free as well, yet the new light goes to the end of the used range. Holes are filled
  // only once the end has reached the table's size, as with slot 0 above.
  EXPECT_EQ(IndexOf(Graphics_Light_Create()), 99);
  Graphics_Light_DeleteAll();
  EXPECT_EQ(g_GraphicsState.lights.count, 0);
  EXPECT_EQ(g_GraphicsState.lights.end, 0);
}

TEST_F(CameraLightsTest, TheDefaultLightIsDirectionalAlongTheNormalisedDirection) {
  Start(DrawingPath::kSoftware);
  const FrontLight* light = Graphics_Light_Lookup(g_GraphicsState.defaultLight);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->parameters.kind, kLightKindDirectional);
  // The direction is (1, -1, 1) divided by its length, the square root of 3, so each component is
  // about 0.577 in size.
  const float n = 1.0f / std::sqrt(3.0f);
  EXPECT_FLOAT_EQ(light->parameters.direction[0], n);
  EXPECT_FLOAT_EQ(light->parameters.direction[1], -n);
  EXPECT_FLOAT_EQ(light->parameters.direction[2], n);
  EXPECT_FLOAT_EQ(light->parameters.range, 2000.0f);
  EXPECT_FLOAT_EQ(light->parameters.ambient[0], 0.33f);
  EXPECT_FLOAT_EQ(light->parameters.attenuation0, 0.1f);
  EXPECT_EQ(light->enabled, 1);
  // Deleting all lights keeps it.
  Graphics_Light_Create();
  Graphics_Light_DeleteAll();
  EXPECT_EQ(g_GraphicsState.lights.count, 1);
  EXPECT_NE(Graphics_Light_Lookup(g_GraphicsState.defaultLight), nullptr);
}

TEST_F(CameraLightsTest, LightsTakeDeviceSlotsDirectionalThenSpotThenPoint) {
  Start(DrawingPath::kDirect3D11);
  ClearLights();
  // The diffuse red serves as a tag: it shows which light arrived in which device slot. The
  // parameters are edited through the looked-up pointer before Graphics_Light_ApplyAll sends them.
  const auto make = [](int kind, float red) {
    const ObjectHandle handle = Graphics_Light_Create();
    FrontLight* light = Graphics_Light_Lookup(handle);
    light->parameters.kind = kind;
    light->parameters.diffuse[0] = red;
    return handle;
  };
  const ObjectHandle point = make(kLightKindPoint, 0.1f);
  const ObjectHandle spot = make(kLightKindSpot, 0.2f);
  const ObjectHandle directional = make(kLightKindDirectional, 0.3f);
  const ObjectHandle point2 = make(kLightKindPoint, 0.4f);
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  const D3D11StateCache& cache = g_D3D11StateCache;
  struct Slot {
    int kind;
    float red;
  };
  // The kinds are the numbers kept in the Direct3D 11 cache: 3 directional, 2 spot, 1 point. The
  // lights were created as point, spot, directional, point, so the tags must come out as 0.3, 0.2,
  // 0.1, 0.4, with the two point lights still in table order.
  const Slot firstOrder[] = {{3, 0.3f}, {2, 0.2f}, {1, 0.1f}, {1, 0.4f}};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(cache.lights[slot].kind, firstOrder[slot].kind) << slot;
    EXPECT_EQ(cache.lights[slot].diffuse[0], firstOrder[slot].red) << slot;
    EXPECT_EQ(cache.lightEnabled[slot], 1) << slot;
  }
  EXPECT_EQ(cache.lightingOn, 1);
  // The applied list holds table indices by device slot, here index 2 for slot 0.
  EXPECT_EQ(g_GraphicsState.lights.applied[0], IndexOf(directional));
  EXPECT_EQ(g_GraphicsState.lights.appliedCount, 4);
  EXPECT_EQ(g_GraphicsState.activeLightCount, 4);

  // The directional light goes: everything moves up a slot, the last slot
  // is switched off.
  ASSERT_EQ(Graphics_Light_Delete(directional), 0);
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  const Slot secondOrder[] = {{2, 0.2f}, {1, 0.1f}, {1, 0.4f}};
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(cache.lights[slot].kind, secondOrder[slot].kind) << slot;
    EXPECT_EQ(cache.lights[slot].diffuse[0], secondOrder[slot].red) << slot;
    EXPECT_EQ(cache.lightEnabled[slot], 1) << slot;
  }
  EXPECT_EQ(cache.lightEnabled[3], 0);
  // A light created into the freed slot is a point light and comes last.
  const ObjectHandle reused = Graphics_Light_Create();
  EXPECT_EQ(IndexOf(reused), 4) << "after the highest in use";
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  EXPECT_EQ(cache.lightEnabled[3], 1);
  EXPECT_EQ(cache.lights[3].kind, 1);
  EXPECT_EQ(cache.lights[3].diffuse[0], 1.0f);
  (void)point;
  (void)spot;
  (void)point2;
}

TEST_F(CameraLightsTest, OnlyChangedOrMovedLightsAreSentAgain) {
  Start(DrawingPath::kDirect3D9);
  ClearLights();
  const ObjectHandle a = Graphics_Light_Create();
  Graphics_Light_Create();
  Graphics_Light_Create();
  CallTrace_Clear();
  MarkShadowParameters();
  // The device's counters keep growing and are not cleared with the trace, so they are read again
  // before each step and only the difference is checked.
  int lights = D3D9Sent().lightSets;
  int switches = D3D9Sent().lightEnableCalls;
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  EXPECT_EQ(TraceCount("Graphics_D3D9_SetLighting"), 1);
  EXPECT_EQ(D3D9Sent().lightSets - lights, 3);
  EXPECT_EQ(D3D9Sent().lightEnableCalls - switches, 3);
  EXPECT_TRUE(ShadowParametersWritten());
  // Nothing changed: only the lighting switch goes out.
  CallTrace_Clear();
  lights = D3D9Sent().lightSets;
  switches = D3D9Sent().lightEnableCalls;
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  // The whole trace is compared, so any extra call by the layer would fail here, not just a
  // repeated light.
  EXPECT_EQ(CallTrace_Get(), std::vector<std::string>{"Graphics_D3D9_SetLighting"});
  EXPECT_EQ(D3D9Sent().lightSets, lights);
  EXPECT_EQ(D3D9Sent().lightEnableCalls, switches);
  // Forced: every light again.
  g_GraphicsState.lightsForced = 1;
  lights = D3D9Sent().lightSets;
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  EXPECT_EQ(D3D9Sent().lightSets - lights, 3);
  // The first goes: two move up a slot, the third slot is switched off.
  ASSERT_EQ(Graphics_Light_Delete(a), 0);
  lights = D3D9Sent().lightSets;
  switches = D3D9Sent().lightEnableCalls;
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  // Two lights are sent for slots 0 and 1, but three switches go out: those two on, and slot 2 off
  // because it no longer has a light.
  EXPECT_EQ(D3D9Sent().lightSets - lights, 2);
  EXPECT_EQ(D3D9Sent().lightEnableCalls - switches, 3);
  EXPECT_EQ(D3D9Sent().lightEnables.at(2), 0);
}

// GraphicsTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TEST_P needs both.
class CameraLightsSwitchTest : public CameraLightsTest, public ::testing::WithParamInterface<DrawingPath> {};

TEST_P(CameraLightsSwitchTest, FogAndLightingSwitchesReachTheBackEndOnlyWhenTheyChange) {
  Start(GetParam());
  const bool d3d11 = GetParam() == DrawingPath::kDirect3D11;
  const std::string flush = d3d11 ? "Graphics_D3D11_FlushBatch" : "Graphics_D3D9_FlushBatch";
  // Direct3D 11 has no fixed fog state, so that path is checked through the back end's own cache,
  // and the device record is read only for Direct3D 9.
  const int fogSwitches = d3d11 ? 0 : D3D9RenderStateCalls(d3d9::D3DRS_FOGENABLE);
  ASSERT_EQ(Graphics_DrawState_SwitchFog(1), 0);
  EXPECT_EQ(g_GraphicsState.fog.on, 1);
  if (d3d11) {
    EXPECT_EQ(g_D3D11StateCache.fogOn, 1);
  } else {
    EXPECT_EQ(D3D9RenderStateCalls(d3d9::D3DRS_FOGENABLE) - fogSwitches, 1);
    EXPECT_EQ(D3D9Sent().renderStates.at(d3d9::D3DRS_FOGENABLE), 1u);
  }
  // The waiting batch is drawn before the change (the back end's setter
  // may look again).
  EXPECT_GE(TraceCount(flush), 1);
  CallTrace_Clear();
  ASSERT_EQ(Graphics_DrawState_SwitchFog(1), 0);
  EXPECT_TRUE(CallTrace_Get().empty()) << "a repeat neither flushes nor sends";

  ASSERT_EQ(Graphics_DrawState_SetFogRange(100.0f, 600.0f), 0);
  if (d3d11) {
    EXPECT_EQ(g_D3D11StateCache.fogStart, 100.0f);
    EXPECT_EQ(g_D3D11StateCache.fogEnd, 600.0f);
  } else {
    // Direct3D 9 render states take a DWORD, so a float travels as its bit pattern: 100.0f goes
    // out as 0x42C80000, not as the integer 100.
    EXPECT_EQ(D3D9Sent().renderStates.at(d3d9::D3DRS_FOGSTART), std::bit_cast<d3d9::DWORD>(100.0f));
    EXPECT_EQ(D3D9Sent().renderStates.at(d3d9::D3DRS_FOGEND), std::bit_cast<d3d9::DWORD>(600.0f));
  }
  CallTrace_Clear();
  // The trace shows the layer's functions and the record shows what reached the device. Both must
  // stay still for a repeated range to count as not sent.
  const std::size_t stateCalls = GetParam() == DrawingPath::kDirect3D9 ? D3D9Sent().stateCalls.size() : 0;
  ASSERT_EQ(Graphics_DrawState_SetFogRange(100.0f, 600.0f), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
  if (GetParam() == DrawingPath::kDirect3D9) {
    EXPECT_EQ(D3D9Sent().stateCalls.size(), stateCalls);
  }

  ASSERT_EQ(Graphics_DrawState_SwitchLighting(0), 0);
  // The stored flag is the reverse of the argument: switching lighting to 0 sets lightingOff to 1.
  // It also marks the lights as changed.
  EXPECT_EQ(g_GraphicsState.lightingOff, 1);
  EXPECT_EQ(g_GraphicsState.lightsChanged, 1);
  if (d3d11) {
    EXPECT_EQ(g_D3D11StateCache.lightingOn, 0);
  } else {
    EXPECT_EQ(TraceCount("Graphics_D3D9_SetLighting"), 1);
  }

  // The back end's record put back by hand is mended by the re-send.
  if (d3d11) {
    // Calling the back end directly leaves the front end's fog.on at 1 while the cache says 0. The
    // re-send has to take the front end's value.
    Graphics_D3D11_SwitchFog(0);
    ASSERT_EQ(Graphics_Hardware_ReapplyFogSwitch(), 0);
    EXPECT_EQ(g_D3D11StateCache.fogOn, 1);
  }
}

TEST_P(CameraLightsSwitchTest, TheDepthSwitchIsStoredForTheNext3DDraw) {
  Start(GetParam());
  const std::string flush =
      GetParam() == DrawingPath::kDirect3D11 ? "Graphics_D3D11_FlushBatch" : "Graphics_D3D9_FlushBatch";
  ASSERT_EQ(Graphics_DrawState_SetZEnable(1), 0);
  EXPECT_EQ(g_GraphicsState.depth3D.enable, 1);
  EXPECT_EQ(TraceCount(flush), 1);
  CallTrace_Clear();
  // Setting the same value again must not flush, or repeated calls would break up batches for
  // nothing.
  ASSERT_EQ(Graphics_DrawState_SetZEnable(1), 0);
  EXPECT_EQ(TraceCount(flush), 0);
  if (GetParam() == DrawingPath::kDirect3D11) {
    // A 3D draw's settings take it to the device's depth state; a 2D one
    // keeps the screen's.
    Graphics_D3D11_ApplyDrawSettings(draw_flags::kDepth3D);
    EXPECT_EQ(g_D3D11StateCache.depthStencilDesc.DepthEnable, 1);
    // Without the 3D flag the settings fall back to the depth switch for 2D drawing, which is
    // still off although depth3D.enable is 1.
    Graphics_D3D11_ApplyDrawSettings(0);
    EXPECT_EQ(g_D3D11StateCache.depthStencilDesc.DepthEnable, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, CameraLightsSwitchTest,
                         ::testing::Values(DrawingPath::kDirect3D11, DrawingPath::kDirect3D9),
                         [](const ::testing::TestParamInfo<DrawingPath>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the spaced names from PrintTo can't be used.
                           return info.param == DrawingPath::kDirect3D11 ? std::string("Direct3D11")
                                                                         : std::string("Direct3D9");
                         });

TEST_F(CameraLightsTest, Begin3DSendsWhatIsMissingOnce) {
  Start(DrawingPath::kDirect3D9);
  GraphicsState& g = g_GraphicsState;
  Matrix4 world{};
  ModelMath_Mat4Identity(&world);
  // This only stores the matrix and marks it unsent; the device gets it in
  // Graphics_Hardware_Begin3D. The view and projection flags are cleared by hand below, so that
  // all three transforms are due at once.
  Graphics_Transform_SendWorldMatrix(&world);
  EXPECT_EQ(g.worldSent, 0);
  g.viewSent = 0;
  g.projectionSent = 0;
  CallTrace_Clear();
  const int worlds = D3D9TransformCalls(d3d9::D3DTS_WORLD);
  const int views = D3D9TransformCalls(d3d9::D3DTS_VIEW);
  const int projections = D3D9TransformCalls(d3d9::D3DTS_PROJECTION);
  ASSERT_EQ(Graphics_Hardware_Begin3D(0), 0);
  EXPECT_EQ(D3D9TransformCalls(d3d9::D3DTS_WORLD) - worlds, 1);
  EXPECT_EQ(D3D9TransformCalls(d3d9::D3DTS_VIEW) - views, 1);
  EXPECT_EQ(D3D9TransformCalls(d3d9::D3DTS_PROJECTION) - projections, 1);
  EXPECT_EQ(TraceCount("Graphics_D3D9_SetTextureAddressTransform"), 1);
  EXPECT_EQ(g.transforms3DSent, 1);
  CallTrace_Clear();
  // Taken after the first call, so the second one must add no transform at all to the device's
  // record.
  const std::size_t transforms = D3D9Sent().transformCalls.size();
  ASSERT_EQ(Graphics_Hardware_Begin3D(0), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
  EXPECT_EQ(D3D9Sent().transformCalls.size(), transforms);
  // Skipping the world leaves the 3D transforms unsent.
  Graphics_Transform_SendWorldMatrix(&world);
  CallTrace_Clear();
  const int worldsBefore = D3D9TransformCalls(d3d9::D3DTS_WORLD);
  // The argument 1 leaves the world matrix out. It is still waiting, so transforms3DSent has to
  // read 0 afterwards.
  ASSERT_EQ(Graphics_Hardware_Begin3D(1), 0);
  EXPECT_EQ(D3D9TransformCalls(d3d9::D3DTS_WORLD), worldsBefore);
  EXPECT_EQ(g.transforms3DSent, 0);
}

}  // namespace
}  // namespace graphics_test
