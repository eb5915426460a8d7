// The four hardware-only handle types of the front end, each through its
// life: user shaders on the OpenGL Direct3D 11 device (made, chosen by
// kind, forgotten when deleted); on both back ends the sixteen texture
// slots of user shaders, vertex and index buffer uploads inside their
// capacity, shadow maps (their light, their view set-up, their slots) and
// buffers and maps made again on a new device.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/hardware3d/RzGraphicsUserBuffer.h"
#include "library/graphics/hardware3d/RzGraphicsUserShader.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/library/graphics/hardware3d/user_handles_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

int LiveCount(int type) { return g_HandleTypeTable[type].count; }

TEST_F(UserHandlesTest, ShadersAreMadeOnlyFromCodeTheDeviceTakes) {
  StartFrontEnd();
  const D3D11ShaderCode& pixel = TransferPixelCode();
  const char broken[] = "this is no shader";
  struct Case {
    const char* name;
    int shadersAvailable;
    int kind;
    const void* code;
    int size;
    bool made;
  };
  const Case cases[] = {
      {"pixel code", 1, kShaderKindPixel, pixel.code, pixel.size, true},
      {"vertex code", 1, kShaderKindVertex, TransferVertexCode().code, TransferVertexCode().size, true},
      {"a device without shaders", 0, kShaderKindPixel, pixel.code, pixel.size, false},
      {"code the device refuses", 1, kShaderKindPixel, broken, static_cast<int>(sizeof broken - 1), false},
      {"no code", 1, kShaderKindPixel, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsState.shadersAvailable = c.shadersAvailable;
    const int before = LiveCount(kHandleType_Shader);
    const ObjectHandle handle = Graphics_Shader_Create(c.kind, c.code, c.size, 0, 0, 0);
    if (!c.made) {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(LiveCount(kHandleType_Shader), before);  // no handle left behind
      continue;
    }
    ASSERT_GT(handle, 0);
    const ShaderHandleEntry* entry = Graphics_Shader_Lookup(handle, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, c.kind);
    EXPECT_NE(entry->deviceShader, nullptr);
    ASSERT_EQ(entry->codeSize, c.size);
    EXPECT_EQ(std::memcmp(entry->code, c.code, static_cast<std::size_t>(c.size)), 0);
  }
}

TEST_F(UserHandlesTest, AShaderIsChosenOnlyForItsKindAndForgottenWhenDeleted) {
  StartFrontEnd();
  const ObjectHandle pixel =
      Graphics_Shader_CreatePixel(TransferPixelCode().code, TransferPixelCode().size);
  const ObjectHandle vertex = Graphics_Shader_Create(kShaderKindVertex, TransferVertexCode().code,
                                                     TransferVertexCode().size, 0, 0, 0);
  ASSERT_GT(pixel, 0);
  ASSERT_GT(vertex, 0);
  struct Step {
    const char* name;
    int (*select)(ObjectHandle);
    ObjectHandle handle;
    int result;
    ObjectHandle vertexAfter;
    ObjectHandle pixelAfter;
  };
  const Step steps[] = {
      {"pixel shader as pixel", &Graphics_Shader_SelectPixel, pixel, 0, 0, pixel},
      {"vertex shader as pixel", &Graphics_Shader_SelectPixel, vertex, -1, 0, pixel},
      {"pixel shader as vertex", &Graphics_Shader_SelectVertex, pixel, -1, 0, pixel},
      {"vertex shader as vertex", &Graphics_Shader_SelectVertex, vertex, 0, vertex, pixel},
      {"a stale handle", &Graphics_Shader_SelectPixel, pixel + (1 << kHandleCheckShift), -1, vertex, pixel},
      {"a graph's handle", &Graphics_Shader_SelectVertex, (kHandleType_Graph << kHandleTypeShift) | 1, -1, vertex,
       pixel},
      {"0 chooses none", &Graphics_Shader_SelectPixel, 0, 0, vertex, 0},
      {"pixel shader again", &Graphics_Shader_SelectPixel, pixel, 0, vertex, pixel},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.select(s.handle), s.result);
    EXPECT_EQ(g_GraphicsState.userVertexShader, s.vertexAfter);
    EXPECT_EQ(g_GraphicsState.userPixelShader, s.pixelAfter);
  }
  const int liveShaders = LiveObjects();
  ASSERT_EQ(Handle_Delete(pixel), 0);
  EXPECT_EQ(g_GraphicsState.userPixelShader, 0);
  EXPECT_EQ(g_GraphicsState.userVertexShader, vertex);
  EXPECT_EQ(LiveObjects(), liveShaders - 1);  // its device shader went with it
  EXPECT_EQ(Graphics_Shader_Lookup(pixel, 0), nullptr);
  ASSERT_EQ(Handle_Delete(vertex), 0);
  EXPECT_EQ(g_GraphicsState.userVertexShader, 0);
}

// Made by a loading job: the handle comes back at once and its shader is
// there once the lookup has waited for the job; a refused code deletes the
// handle when the job ends.
TEST_F(UserHandlesTest, AnAsynchronousShaderIsThereAfterTheLookupWaits) {
  StartFrontEnd();
  AsyncJob_SetThreadCount(2);
  ASSERT_EQ(AsyncJob_Start(SysThread_GetCurrentId()), 0);
  ASSERT_EQ(AsyncJob_StartThreads(2), 0);
  Library_SetAsyncLoading(1);
  const ObjectHandle made = Graphics_Shader_CreatePixel(TransferPixelCode().code, TransferPixelCode().size);
  const char broken[] = "no shader";
  const ObjectHandle refused = Graphics_Shader_CreatePixel(broken, static_cast<int>(sizeof broken - 1));
  Library_SetAsyncLoading(0);
  ASSERT_GT(made, 0);
  ASSERT_GT(refused, 0);
  const ShaderHandleEntry* entry = Graphics_Shader_Lookup(made, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->deviceShader, nullptr);
  EXPECT_EQ(entry->createResult, 0);
  EXPECT_EQ(Graphics_Shader_Lookup(refused, 0), nullptr);
  EXPECT_TRUE(core_test::ServeLoaderUntil([] { return AsyncJob_GetCount() == 0; }));
  AsyncJob_StopThreads();
  AsyncJob_Stop();
  AsyncJob_SetThreadCount(0);
}

TEST_P(UserHandlesOnBothTest, TextureSlotsTakeGraphsAndShadowMapsOnly) {
  StartFrontEnd();
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 1, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 8, 8, 0, 0, 0, 0, 0);
  const ObjectHandle gone = Graphics_Graph_MakeEmpty(&params, 8, 8, 0, 0, 0, 0, 0);
  ASSERT_EQ(Handle_Delete(gone), 0);
  const ObjectHandle map = MakeShadowMap(8, 8);
  // A live shader handle (whether the device made its shader is no matter).
  const ObjectHandle shader = Handle_Create(kHandleType_Shader, 0, -1);
  ASSERT_GT(graph, 0);
  ASSERT_GT(map, 0);
  ASSERT_GT(shader, 0);
  struct Step {
    const char* name;
    int slot;
    ObjectHandle handle;
    int result;
    int changedSlot;
    ObjectHandle stored;
  };
  const Step steps[] = {
      {"a graph in slot 0", 0, graph, 0, 0, graph},
      {"a shadow map in slot 15", 15, map, 0, 15, map},
      {"a graph in slot 3", 3, graph, 0, 3, graph},
      {"-1 empties slot 3", 3, -1, 0, 3, 0},
      {"slot 16", 16, graph, -1, -1, 0},
      {"slot -1", -1, graph, -1, -1, 0},
      {"a shader", 2, shader, -1, -1, 0},
      {"a deleted graph", 2, gone, -1, -1, 0},
      {"0 is no handle", 2, 0, -1, -1, 0},
  };
  std::array<ObjectHandle, kUserShaderTextureSlots> expected{};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(Graphics_Shader_BindTexture(s.slot, s.handle), s.result);
    if (s.changedSlot >= 0) expected[static_cast<std::size_t>(s.changedSlot)] = s.stored;
    for (int slot = 0; slot < kUserShaderTextureSlots; ++slot) {
      EXPECT_EQ(g_GraphicsState.userShaderTextures[slot], expected[static_cast<std::size_t>(slot)]) << slot;
    }
  }
}

// A constant-buffer handle holds the back end's record; deleting the
// handle releases the device buffer and unbinds it from the slots that
// held it.
TEST_F(UserHandlesTest, AConstantBufferHandleTakesItsDeviceBufferAlongWhenDeleted) {
  StartFrontEnd();
  struct Case {
    const char* name;
    int size;
    bool made;
  };
  const Case cases[] = {{"48 bytes", 48, true}, {"40 bytes, no multiple of 16", 40, false}, {"none", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectHandle handle = Handle_Create(kHandleType_ShaderConstantBuffer, 0, -1);
    ASSERT_GT(handle, 0);
    auto* entry = reinterpret_cast<ConstantBufferEntry*>(Handle_Lookup(handle));
    const int before = LiveObjects();
    entry->d3d11Buffer = Graphics_D3D11_ConstBufferInfo_Create(c.size, 0);
    EXPECT_EQ(entry->d3d11Buffer != nullptr, c.made);
    EXPECT_EQ(LiveObjects(), before + (c.made ? 1 : 0));
    d3d11::ID3D11Buffer* device = c.made ? entry->d3d11Buffer->buffer : nullptr;
    if (c.made) {
      ASSERT_EQ(Graphics_D3D11_ConstBufferInfo_SetPS(5, 1, &entry->d3d11Buffer), 0);
      EXPECT_EQ(g_D3D11StateCache.psConstantBuffers[5], device);
    }
    ASSERT_EQ(Handle_Delete(handle), 0);
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(g_D3D11StateCache.psConstantBuffers[5], nullptr);
  }
}

// An upload lands in the kept copy and the device buffer alike, element
// for element, or (outside the capacity, for another type, a deleted
// handle) changes nothing anywhere; the deleted handle took its device
// buffer along.
TEST_P(UserHandlesOnBothTest, BufferUploadsStayInsideTheirCapacity) {
  StartFrontEnd();
  constexpr int kElement = 4;
  constexpr int kCapacity = 100;
  for (const int type : {kHandleType_VertexBuffer, kHandleType_IndexBuffer}) {
    SCOPED_TRACE(type);
    const ObjectHandle handle = MakeBuffer(type, kElement, kCapacity, 0xEE);
    const ObjectHandle other =
        MakeBuffer(type == kHandleType_VertexBuffer ? kHandleType_IndexBuffer : kHandleType_VertexBuffer, kElement,
                   kCapacity, 0xEE);
    ASSERT_GT(handle, 0);
    ASSERT_GT(other, 0);
    auto upload = type == kHandleType_VertexBuffer ? &Graphics_VertexBuffer_Upload : &Graphics_IndexBuffer_Upload;
    std::vector<std::uint8_t> model(kElement * kCapacity, 0xEE);
    struct Case {
      const char* name;
      int first;
      int count;
      bool toOtherType;
      int result;
    };
    const Case cases[] = {
        {"10 from 95 passes the end", 95, 10, false, -1}, {"10 from 90 reach the end", 90, 10, false, 0},
        {"from -1", -1, 2, false, -1},                    {"a negative count", 3, -1, false, -1},
        {"all 101", 0, 101, false, -1},                   {"none", 50, 0, false, 0},
        {"the first 3", 0, 3, false, 0},                  {"a buffer of the other type", 10, 2, true, -1},
    };
    std::uint8_t value = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<std::uint8_t> data(static_cast<std::size_t>(c.count > 0 ? c.count * kElement : 0));
      for (std::uint8_t& byte : data) byte = value++;
      const ObjectHandle asked = c.toOtherType ? other : handle;
      EXPECT_EQ(upload(c.first, data.data(), c.count, asked), c.result);
      if (c.result == 0 && c.count > 0) std::copy(data.begin(), data.end(), model.begin() + c.first * kElement);
      const auto* entry = reinterpret_cast<const BufferHandleEntry*>(Handle_Lookup(handle));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(std::vector<std::uint8_t>(entry->contents, entry->contents + model.size()), model);
      EXPECT_EQ(DeviceBytes(handle), model);
    }
    // Deleting the handle releases its device buffer.
    const int live = backEnd().liveObjects();
    ASSERT_EQ(Handle_Delete(handle), 0);
    EXPECT_EQ(backEnd().liveObjects(), live - 1);
    const std::uint8_t one[kElement] = {1, 2, 3, 4};
    EXPECT_EQ(upload(0, one, 1, handle), -1);
    ASSERT_EQ(Handle_Delete(other), 0);
  }
}

// The light rotation of a direction, worked out here: d normalised,
// right = up x d with up = (0, 1, 0) (or (1, 0, 0) when d is nearly
// vertical), up' = d x right, as the matrix's columns.
struct Rotation {
  float right[3];
  float up[3];
  float direction[3];
};
Rotation ExpectedRotation(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  const double d[3] = {x / length, y / length, z / length};
  double u[3] = {0, 1, 0};
  auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  double r[3];
  cross(u, d, r);
  if (r[0] * r[0] + r[1] * r[1] + r[2] * r[2] <= 1e-7) {
    u[0] = 1;
    u[1] = 0;
    cross(u, d, r);
  }
  double up[3];
  cross(d, r, up);
  Rotation out{};
  for (int i = 0; i < 3; ++i) {
    out.right[i] = static_cast<float>(r[i]);
    out.up[i] = static_cast<float>(up[i]);
    out.direction[i] = static_cast<float>(d[i]);
  }
  return out;
}

void ExpectRotation(const ShadowMapEntry* map, const Rotation& want) {
  for (int row = 0; row < 3; ++row) {
    EXPECT_NEAR(map->lightRotation[row][0], want.right[row], 1e-6) << row;
    EXPECT_NEAR(map->lightRotation[row][1], want.up[row], 1e-6) << row;
    EXPECT_NEAR(map->lightRotation[row][2], want.direction[row], 1e-6) << row;
    EXPECT_NEAR(map->lightDirection[row], want.direction[row], 1e-6) << row;
    for (int column = 0; column < 3; ++column) EXPECT_EQ(map->view[row][column], map->lightRotation[row][column]);
  }
}

TEST_P(UserHandlesOnBothTest, AShadowMapStartsLookingDownAndTurnsToItsLight) {
  StartFrontEnd();
  const ObjectHandle handle = MakeShadowMap(16, 16);
  ASSERT_GT(handle, 0);
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->firstFactor, 0.002f);
  EXPECT_EQ(map->secondFactor, 0.0007f);
  EXPECT_EQ(map->scale[0], 1.0f);
  EXPECT_EQ(map->scale[1], 1.0f);
  EXPECT_EQ(map->unsetFields[0], -1);
  EXPECT_EQ(map->unsetFields[1], -1);
  EXPECT_EQ(map->blur, 0);
  ExpectRotation(map, ExpectedRotation(0, -1, 0));

  const struct {
    float x, y, z;
  } directions[] = {{1, 0, 0}, {0, 0, 2}, {1, -2, 3}, {0, 5, 0}, {0.0001f, 1, 0}, {-3, 4, 0}};
  for (const auto& d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    ASSERT_EQ(Graphics_ShadowMap_SetLightDirection(handle, d.x, d.y, d.z), 0);
    ExpectRotation(map, ExpectedRotation(d.x, d.y, d.z));
  }
  EXPECT_EQ(Graphics_ShadowMap_SetLightDirection(handle, 0, 0, 0), -1);
  EXPECT_EQ(Graphics_ShadowMap_SetLightDirection(handle + (1 << kHandleCheckShift), 1, 0, 0), -1);
  EXPECT_EQ(Graphics_ShadowMap_SetLightDirection(0, 1, 0, 0), -1);
}

// The view set-up frames the area's corners as the light sees them: every
// corner lands inside x, y in [-1, 1] and z in [0, 1], and each of those
// bounds is reached by some corner.
TEST_P(UserHandlesOnBothTest, AShadowMapsViewFramesItsAreaSeenFromTheLight) {
  StartFrontEnd();
  const ObjectHandle handle = MakeShadowMap(16, 16);
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(Graphics_ShadowMap_SetLightDirection(handle, 1, -2, 0.5f), 0);
  const float box[2][3] = {{-40, 0, 10}, {60, 25, 90}};
  for (int corner = 0; corner < 8; ++corner) {
    for (int axis = 0; axis < 3; ++axis) map->defaultArea[corner][axis] = box[(corner >> axis) & 1][axis];
    for (int axis = 0; axis < 3; ++axis) map->userArea[corner][axis] = box[(corner >> axis) & 1][axis] / 2;
  }
  for (const int user : {0, 1}) {
    SCOPED_TRACE(user);
    map->userAreaSet = user;
    ASSERT_EQ(Graphics_ShadowMap_SetupView(map), 0);
    double low[3] = {1e9, 1e9, 1e9};
    double high[3] = {-1e9, -1e9, -1e9};
    for (int corner = 0; corner < 8; ++corner) {
      const float* p = user != 0 ? map->userArea[corner] : map->defaultArea[corner];
      double out[4] = {};
      for (int c = 0; c < 4; ++c) {
        out[c] = p[0] * double{map->viewProjection[0][c]} + p[1] * double{map->viewProjection[1][c]} +
                 p[2] * double{map->viewProjection[2][c]} + map->viewProjection[3][c];
      }
      EXPECT_NEAR(out[3], 1.0, 1e-6);
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], out[axis]);
        high[axis] = std::max(high[axis], out[axis]);
      }
    }
    EXPECT_NEAR(low[0], -1.0, 1e-5);
    EXPECT_NEAR(high[0], 1.0, 1e-5);
    EXPECT_NEAR(low[1], -1.0, 1e-5);
    EXPECT_NEAR(high[1], 1.0, 1e-5);
    EXPECT_NEAR(low[2], 0.0, 1e-5);
    EXPECT_NEAR(high[2], 1.0, 1e-5);
    // The transforms became the map's.
    EXPECT_EQ(g_GraphicsState.projectionKind, kProjectionUser);
    for (int i = 0; i < 16; ++i) {
      EXPECT_FLOAT_EQ(static_cast<float>(g_GraphicsState.view.m[i]), map->view[i / 4][i % 4]) << i;
      EXPECT_FLOAT_EQ(static_cast<float>(g_GraphicsState.userProjection.m[i]), map->projection[i / 4][i % 4]) << i;
    }
  }
}

// The end of drawing into a shadow map puts back the draw target, fog,
// camera and projection it saved, once.
TEST_P(UserHandlesOnBothTest, EndingShadowMapDrawingPutsBackTheSavedDraw) {
  StartFrontEnd();
  const ObjectHandle handle = MakeShadowMap(16, 16);
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  ASSERT_NE(map, nullptr);
  GraphicsState& g = g_GraphicsState;
  EXPECT_EQ(Graphics_ShadowMap_ApplyAll(), -1);  // no map being drawn into

  ShadowMapSavedDraw& saved = map->saved;
  saved.drawTargets[0] = kDrawTargetBackScreen;
  for (int slot = 1; slot < 8; ++slot) saved.drawTargets[slot] = -1;
  saved.fogOn = 1;
  const double eye[3] = {1, 2, -300};
  const double target[3] = {1, 2, 0};
  const double up[3] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    saved.cameraEye[i] = eye[i];
    saved.cameraTarget[i] = target[i];
    saved.cameraUp[i] = up[i];
  }
  for (int i = 0; i < 16; ++i) {
    saved.view[i] = i % 5 == 0 ? 1.0 : 0.0;
    saved.userProjection[i] = i % 5 == 0 ? 2.0 : 0.0;
  }
  saved.view[12] = 7.0;
  saved.viewCentre[0] = 32;
  saved.viewCentre[1] = 24;
  saved.projectionKind = kProjectionUser;
  saved.nearZ = 3;
  saved.farZ = 900;
  saved.aspectFactor = 1.5;
  saved.fieldOfView = 0.5;
  saved.orthographicSize = 77;

  struct Case {
    const char* name;
    int drawing;
    int setupActive;
    bool mapLive;
    int result;
  };
  const Case refusals[] = {
      {"the map's set-up is not active", 1, 0, true, -1},
      {"the map is gone", 1, 1, false, -1},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    g.shadowMapDrawing = c.drawing;
    g.shadowMapDrawn = c.mapLive ? handle : handle + (1 << kHandleCheckShift);
    map->drawSetupActive = c.setupActive;
    EXPECT_EQ(Graphics_ShadowMap_ApplyAll(), c.result);
  }
  EXPECT_EQ(g.shadowMapDrawing, 0);  // a gone map ends the drawing

  g.drawTargets[0] = handle;
  g.shadowMapDrawing = 1;
  g.shadowMapDrawn = handle;
  map->drawSetupActive = 1;
  g.fog.on = 0;
  ASSERT_EQ(Graphics_ShadowMap_ApplyAll(), 0);
  EXPECT_EQ(g.shadowMapDrawing, 0);
  EXPECT_EQ(map->drawSetupActive, 0);
  EXPECT_EQ(g.drawTargets[0], kDrawTargetBackScreen);
  EXPECT_EQ(g.fog.on, 1);
  EXPECT_EQ(g.cameraEye.z, -300.0);
  EXPECT_EQ(g.cameraTarget.y, 2.0);
  EXPECT_EQ(g.view.m[12], 7.0);
  EXPECT_EQ(g.viewCentre[0], 32.0);
  EXPECT_EQ(g.projectionKind, kProjectionUser);
  EXPECT_EQ(g.nearZ, 3.0);
  EXPECT_EQ(g.farZ, 900.0);
  EXPECT_EQ(g.orthographicSize, 77.0);
  EXPECT_EQ(g.projection.m[0], 2.0);
  EXPECT_EQ(Graphics_ShadowMap_ApplyAll(), -1);  // once
}

// Deleting a map empties every shadow-map slot that held it, lowers the
// count, sends the empty slots' matrices and constants, releases its
// objects and tells whoever asked to be told.
TEST_P(UserHandlesOnBothTest, ADeletedShadowMapLeavesItsSlots) {
  StartFrontEnd();
  const ObjectHandle kept = MakeShadowMap(8, 8);
  const ObjectHandle deleted = MakeShadowMap(8, 8);
  ASSERT_GT(kept, 0);
  ASSERT_GT(deleted, 0);
  GraphicsState& g = g_GraphicsState;
  g.shadowMapSlots[0] = deleted;
  g.shadowMapSlots[1] = kept;
  g.shadowMapSlots[2] = deleted;
  g.shadowMapsInUse = 3;
  Graphics_Hardware_UpdateShadowMapSlots();
  Graphics_Hardware_RefreshShadowMapParam();
  int notified = 0;
  Graphics_ShadowMap_Lookup(deleted, 0)->deletedNotify = &notified;
  const int liveBefore = backEnd().liveObjects();
  ASSERT_EQ(Handle_Delete(deleted), 0);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(g.shadowMapSlots[0], 0);
  EXPECT_EQ(g.shadowMapSlots[1], kept);
  EXPECT_EQ(g.shadowMapSlots[2], 0);
  EXPECT_EQ(g.shadowMapsInUse, 1);
  EXPECT_EQ(backEnd().liveObjects(), liveBefore - backEnd().shadowMapObjects);
  for (const int slot : {0, 2}) {
    SCOPED_TRACE(slot);
    backEnd().expectEmptyShadowSlot(slot);
  }
  EXPECT_EQ(backEnd().shadowSlotFirstFactor(1), 0.002f);
}

// A device made anew (a screen-mode change; a lost device where the back
// end finds one when the window comes back) gets every buffer and shadow
// map again: the buffers with the elements they kept, the maps with all
// their objects, drawn into as before. A buffer the device refuses (it has no elements) stays
// without one and its handle stays valid; the refusal is logged.
TEST_P(UserHandlesOnBothTest, BuffersAndShadowMapsAreMadeAgainOnANewDevice) {
  StartFrontEnd();
  const ObjectHandle vertices = MakeBuffer(kHandleType_VertexBuffer, 12, 40, 0);
  const ObjectHandle indices = MakeBuffer(kHandleType_IndexBuffer, 2, 30, 0, kBufferLayoutIndex16);
  ASSERT_GT(vertices, 0);
  ASSERT_GT(indices, 0);
  BufferPatterns patterns;
  ASSERT_NO_FATAL_FAILURE(UploadBufferPatterns(vertices, indices, &patterns));
  std::vector<std::uint8_t>& vertexBytes = patterns.vertexBytes;
  const std::vector<std::uint8_t>& indexBytes = patterns.indexBytes;
  const ObjectHandle empty = Handle_Create(kHandleType_VertexBuffer, 0, -1);
  ASSERT_GT(empty, 0);
  const ObjectHandle map = MakeShadowMap(32, 16);
  ASSERT_GT(map, 0);
  ASSERT_EQ(DeviceBytes(vertices), vertexBytes);
  ASSERT_EQ(DeviceBytes(indices), indexBytes);
  ASSERT_EQ(backEnd().drawIntoShadowMap(map, 255), 0x3C00);  // 1.0

  struct Change {
    const char* name;
    std::function<void()> run;
  };
  std::vector<Change> changes = {
      {"a screen-mode change", [] { ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0); }}};
  if (backEnd().loseDevice != nullptr) changes.push_back({"a lost device", backEnd().loseDevice});
  std::uint8_t value = 200;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Log_ClearMemoryText();
    change.run();
    ASSERT_EQ(g_GraphicsHardware.activeApi, backEnd().api);
    EXPECT_EQ(DeviceBytes(vertices), vertexBytes);
    EXPECT_EQ(DeviceBytes(indices), indexBytes);
    EXPECT_FALSE(backEnd().hasBufferObject(Buffer(empty)));
    EXPECT_NE(Buffer(empty), nullptr);
    EXPECT_TRUE(LogHas(backEnd().vertexBufferRefused));
    const ShadowMapEntry* after = Graphics_ShadowMap_Lookup(map, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(backEnd().shadowMapHasObjects(after));
    // The map is drawn into on the new device as on the old.
    EXPECT_EQ(backEnd().drawIntoShadowMap(map, 255), 0x3C00);
    EXPECT_EQ(backEnd().drawIntoShadowMap(map, 0), 0x0000);
    // The new buffer takes uploads as the old one did.
    const std::uint8_t two[24] = {value, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                  12,    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, value};
    ++value;
    ASSERT_EQ(Graphics_VertexBuffer_Upload(5, two, 2, vertices), 0);
    std::copy(two, two + 24, vertexBytes.begin() + 5 * 12);
    EXPECT_EQ(DeviceBytes(vertices), vertexBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, UserHandlesOnBothTest,
                         testing::Values(&kUserHandlesOnD3D11, &kUserHandlesOnD3D9),
                         [](const testing::TestParamInfo<const UserHandlesBackEnd*>& info) {
                           return std::string(info.param->name);
                         });

// Direct3D 9's own rules for the buffers' device objects.
class D3D9UserBuffersTest : public UserHandlesOnBackEnd {};

// A buffer the device will not lock takes no elements: the upload answers
// -1 and says which kind of buffer refused.
TEST_F(D3D9UserBuffersTest, AnUploadTheDeviceCannotLockIsRefusedAndLogged) {
  StartOn(kUserHandlesOnD3D9);
  struct Case {
    int type;
    int (*upload)(int, const void*, int, ObjectHandle);
    const char16_t* logged;
  };
  const Case cases[] = {
      {kHandleType_VertexBuffer, &Graphics_VertexBuffer_Upload, u"頂点バッファのロックに失敗しました\n"},
      {kHandleType_IndexBuffer, &Graphics_IndexBuffer_Upload,
       u"インデックスバッファのロックに失敗しました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Log_ClearMemoryText();
    const ObjectHandle handle = MakeBuffer(c.type, 4, 8, 0x11, kBufferLayoutIndex32);
    ASSERT_GT(handle, 0);
    BufferHandleEntry* entry = Buffer(handle);
    // Held locked by someone else: a second lock fails.
    void* held = nullptr;
    const bool vertex = c.type == kHandleType_VertexBuffer;
    ASSERT_EQ(vertex ? GraphicsApi_IDirect3DVertexBuffer9_Lock(entry->d3d9VertexBuffer, 0, 0, &held, 0)
                     : GraphicsApi_IDirect3DVertexBuffer9_Lock(entry->d3d9IndexBuffer, 0, 0, &held, 0),
              win32::S_OK);
    const std::uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_EQ(c.upload(2, four, 1, handle), -1);
    EXPECT_TRUE(LogHas(c.logged));
    if (vertex) {
      GraphicsApi_IDirect3DVertexBuffer9_Unlock(entry->d3d9VertexBuffer);
    } else {
      GraphicsApi_IDirect3DVertexBuffer9_Unlock(entry->d3d9IndexBuffer);
    }
    // Once free, the same upload lands.
    EXPECT_EQ(c.upload(2, four, 1, handle), 0);
    std::vector<std::uint8_t> want(32, 0x11);
    std::copy(four, four + 4, want.begin() + 8);
    EXPECT_EQ(DeviceBytes(handle), want);
    ASSERT_EQ(Handle_Delete(handle), 0);
  }
}

// A device that runs vertex shaders below 2.0 draws nothing from the
// buffers: after a mode change they are not made again (and nothing is
// logged), while the maps are.
TEST_F(D3D9UserBuffersTest, AFixedFunctionDeviceMakesNoBuffersAgain) {
  d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
  StartOn(kUserHandlesOnD3D9);
  const ObjectHandle vertices = MakeBuffer(kHandleType_VertexBuffer, 12, 4, 0x22);
  const ObjectHandle map = MakeShadowMap(8, 8);
  ASSERT_GT(vertices, 0);
  ASSERT_GT(map, 0);
  Log_ClearMemoryText();
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0);
  EXPECT_FALSE(backEnd().hasBufferObject(Buffer(vertices)));
  EXPECT_FALSE(LogHas(u"頂点バッファの作成に失敗しました\n"));
  EXPECT_TRUE(backEnd().shadowMapHasObjects(Graphics_ShadowMap_Lookup(map, 0)));
  // The elements stay kept; an upload goes to the kept copy alone.
  const std::uint8_t one[12] = {};
  EXPECT_EQ(Graphics_VertexBuffer_Upload(0, one, 1, vertices), 0);
  EXPECT_EQ(Buffer(vertices)->contents[0], 0);
  EXPECT_EQ(Buffer(vertices)->contents[12], 0x22);
}

}  // namespace
}  // namespace graphics_test
