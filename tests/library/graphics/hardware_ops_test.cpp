// The back-end operation set: which back-end operation each front-end step
// reaches under each API, and the device-level steps that ignore the API.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Calls the front end's hardware operations one after another and checks that each arrives at the
// active back end. Some operations leave their name in the call trace, where the last entry is
// compared; the others are judged by a predicate that reads the state cache, shader registers,
// buffers or pixels they should have changed. One table runs under Direct3D 11 and Direct3D 9
// alike, and a longer one covers the whole operation set on a working Direct3D 9 device. Because
// caches and device state are shared between rows, many rows first put a wrong value in place, so
// that a leftover cannot pass for an effect. The tests between the tables cover missing devices,
// the dialog box mode, activation and the cache sweep.
struct OperationRoute {
  const char* operation;
  std::function<int()> call;
  // The back-end operation reached; "" when the API answers by itself.
  const char* d3d11;
  // Not compared in rows that have a predicate for the same API: ExpectRoutes looks at the
  // predicate first, and the name then only tells the reader where the call goes.
  const char* d3d9;
  // For Direct3D 11 operations that are built (and so leave no trace):
  // whether the call reached the state cache.
  std::function<bool()> d3d11Reached = nullptr;
  // The same for built Direct3D 9 operations.
  std::function<bool()> d3d9Reached = nullptr;
};

// The 32-bit element `index` of a Direct3D 9 vertex or index buffer, read
// by locking it; 0 without a buffer.
template <typename Buffer>
std::uint32_t D3D9BufferWord(Buffer* buffer, int index) {
  void* data = nullptr;
  std::uint32_t word = 0;
  // The null test comes first, so Lock is not reached without a buffer. The offset is in bytes:
  // element 2 of a buffer is read from bytes 8 to 11.
  if (buffer == nullptr ||
      GraphicsApi_IDirect3DVertexBuffer9_Lock(buffer, static_cast<win32::UINT>(index * 4), 4, &data,
                                              d3d9::D3DLOCK_READONLY) < 0)
    return 0;
  std::memcpy(&word, data, 4);
  GraphicsApi_IDirect3DVertexBuffer9_Unlock(buffer);
  return word;
}

// Boolean register r of the Direct3D 9 device image's vertex file.
int D3D9VertexBool(int r) {
  int value = 0;
  // Each boolean register takes four bytes in the image, so register 3 begins at byte 12.
  std::memcpy(&value, g_D3D9ShaderConstantCache.deviceImage[2].data + r * 4, 4);
  return value;
}

// Whether the four vertex registers from `start` hold the columns of a
// row-major matrix, as the shaders read it.
bool D3D9VertexRegistersHoldColumns(int start, const Matrix4F& matrix) {
  // Register start + column receives one column: for kWorld the first register must hold 1, 5, 9,
  // 13. Exact comparison is fine because the values are only copied, not computed.
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      if (D3D9Register(0, start + column, row) != matrix.m[row * 4 + column]) return false;
  return true;
}

// A matrix whose elements count up from `first`: any two made with
// different starts differ everywhere, and none is symmetric.
constexpr Matrix4F Counting(float first, float step = 1.0f) {
  // The braces are needed: before C++20 a constexpr function may not declare an uninitialised
  // variable. With first and step both 0.5 the elements run from 0.5 to 8.0, all of them exact in
  // float.
  Matrix4F matrix{};
  for (int i = 0; i < 16; ++i) matrix.m[i] = first + step * static_cast<float>(i);
  return matrix;
}

// A world matrix whose transposed rows are told apart from the identity.
const Matrix4F kWorld = Counting(1.0f);

// A buffer handle's upload: on Direct3D 11 into a device buffer made for
// it (and released through the back end); elsewhere with an empty record.
bool g_UploadReachedBuffer = false;
// Gives an upload operation a buffer entry to work on and records in g_UploadReachedBuffer whether
// it succeeded. The flag is cleared first, so an early return counts as not reached when the row's
// predicate reads it.
int UploadThroughEntry(int (*upload)(BufferHandleEntry*, int, const void*, int)) {
  BufferHandleEntry entry{};
  entry.elementSize = 4;
  g_UploadReachedBuffer = false;
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D11) {
    // A recording Direct3D 9 device makes no buffers: an entry without one
    // takes nothing and is no failure.
    const int result = upload(&entry, 0, nullptr, 0);
    g_UploadReachedBuffer = result == 0;
    return result;
  }
  // Sixteen bytes are room for four elements. The upload below writes two elements from index 1,
  // so it fills bytes 4 to 11 and stays inside.
  d3d11::D3D11_BUFFER_DESC desc{};
  desc.ByteWidth = 16;
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = 1;
  if (GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &entry.buffer) != 0) return -1;
  const std::uint32_t values[2] = {0x11223344u, 0x55667788u};
  const int result = upload(&entry, 1, values, 2);
  g_UploadReachedBuffer = result == 0;
  Graphics_D3D11_ReleaseBuffer(&entry);
  // The release belongs to the check: the row passes only if the back end also cleared the entry's
  // pointer.
  g_UploadReachedBuffer = g_UploadReachedBuffer && entry.buffer == nullptr;
  return result;
}

// The rows run from top to bottom in one started back end, and the call of a row runs before its
// predicate. A row that changes a switch which later rows depend on has to put it back itself.
const OperationRoute kRoutes[] = {
    {"SetRgbConstant",
     [] {
       // The floats the front end keeps beside the bytes (Direct3D 9 reads them).
       g_GraphicsState.rgbConstantF[0] = 0.25f;
       g_GraphicsState.rgbConstantF[1] = 0.5f;
       g_GraphicsState.rgbConstantF[2] = 0.75f;
       // Bytes and floats disagree on purpose: Direct3D 11 must show 1/255, 2/255 and 3/255,
       // Direct3D 9 the 0.25, 0.5 and 0.75 set above. The predicates thus also prove which of the
       // two sources was used.
       return Graphics_Hardware_SetRgbConstant(1, 2, 3);
     },
     "", "Graphics_D3D9_SetColorScale3D",
     [] {
       // The colour fills the first three floats at byte offsets 0, 4 and 8, and the fourth stays
       // 0. The dirty flag must be set as well, as it marks the buffer as changed.
       return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant) ==
                  1 / 255.0f &&
              Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant + 4) ==
                  2 / 255.0f &&
              Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant + 8) ==
                  3 / 255.0f &&
              Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant + 12) == 0.0f &&
              g_D3D11CBPixelBase->dirty == 1;
     },
     // The colour scale register holds (0, r, g, b) of the front end's floats.
     [] {
       // The colour sits one component further than one might expect: component 0 is zero and red
       // begins at component 1.
       return D3D9Register(3, 22, 0) == 0.0f && D3D9Register(3, 22, 1) == 0.25f &&
              D3D9Register(3, 22, 2) == 0.5f && D3D9Register(3, 22, 3) == 0.75f;
     }},
    {"FlushBatch", [] { return Graphics_Hardware_FlushBatch(1); }, "Graphics_D3D11_FlushBatch",
     "Graphics_D3D9_FlushBatch"},
    {"ApplyWorldMatrix", [] { return Graphics_Hardware_ApplyWorldMatrix(&kWorld); }, "",
     "Graphics_D3D9_SetWorldMatrix",
     [] { return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, d3d11_cb::kWorldMatrix + 4) == 5.0f; },
     [] {
       // The matrix arrives transposed. For kWorld, m[1] = 2 and m[5] = 6 open the register of the
       // second column, just as the second float of the Direct3D 11 constant is m[4] = 5. The
       // device's own world transform must have been set too.
       return D3D9Register(0, 95, 0) == 2.0f && D3D9Register(0, 95, 1) == 6.0f &&
              d3d9::RecordOf(g_D3D9Device).transforms.count(d3d9::D3DTS_WORLD) == 1;
     }},
    {"ApplyProjection",
     [] {
       // Cleared first, so that a 1 afterwards comes from this call and not from the world matrix
       // row above.
       g_D3D11CBBase->dirty = 0;
       return Graphics_Hardware_ApplyProjection(0);
     },
     "", "Graphics_D3D9_SetProjectionMatrix", [] { return g_D3D11CBBase->dirty == 1; },
     [] { return d3d9::RecordOf(g_D3D9Device).transforms.count(d3d9::D3DTS_PROJECTION) == 1; }},
    {"SetTextureTransform",
     [] {
       // Switched off beforehand, so the predicate cannot be met by an earlier row. The null
       // matrix shows that the switch alone is enough.
       g_D3D11StateCache.textureTransformOn = 0;
       return Graphics_Hardware_SetTextureTransform(1, nullptr, 0);
     },
     "", "Graphics_D3D9_SetTextureAddressTransform",
     [] { return g_D3D11StateCache.textureTransformOn == 1; }},
    {"SwitchLighting",
     [] {
       g_D3D11StateCache.lightingOn = 0;
       return Graphics_Hardware_SwitchLighting(1);
     },
     "", "Graphics_D3D9_SetLighting", [] { return g_D3D11StateCache.lightingOn == 1; }},
    {"VertexBufferUpload", [] { return UploadThroughEntry(&Graphics_Hardware_VertexBufferUpload); }, "",
     "Graphics_D3D9_VertexBufferSetData", [] { return g_UploadReachedBuffer; },
     [] { return g_UploadReachedBuffer; }},
    {"IndexBufferUpload", [] { return UploadThroughEntry(&Graphics_Hardware_IndexBufferUpload); }, "",
     "Graphics_D3D9_IndexBufferSetData", [] { return g_UploadReachedBuffer; },
     [] { return g_UploadReachedBuffer; }},
    // Without a movie there is no frame to copy (Direct3D 11 has no frame
    // surfaces at all).
    {"UpdateMovieSurface", [] { return Graphics_Hardware_UpdateMovieSurface(nullptr, nullptr); }, "",
     "Graphics_D3D9_UpdateMovieSurface", nullptr, [] { return true; }},
    {"ReleaseGraphCaches", [] { return Graphics_Hardware_ReleaseGraphCaches(); }, "",
     "Graphics_D3D9_ReleaseGraphCaches"},
    {"ApplyShadowMaps",
     [] {
       // The variant choice runs only while shaders are in use.
       g_D3D9ProgrammableShadersInUse = 1;
       // No fog and no shadow map give variant 0, so -1 cannot be mistaken for the result of the
       // choice.
       g_D3D9ShaderVariant.fogShadow = -1;
       const int result = Graphics_Hardware_ApplyShadowMaps();
       // Taken back before the draws further down run, which expect shaders not to be in use. The
       // result is kept in a variable because the call has to come before this line.
       g_D3D9ProgrammableShadersInUse = 0;
       return result;
     },
     "", "Graphics_D3D9_ApplyShadowMaps", nullptr, [] { return g_D3D9ShaderVariant.fogShadow == 0; }},
    {"DrawVertexList", [] { return Graphics_Hardware_DrawVertexList(nullptr, nullptr, nullptr); },
     "Graphics_D3D11_DrawPrimitives", "Graphics_D3D9_DrawPrimitives"},
    {"DrawCircle", [] { return Graphics_Hardware_DrawCircle(5, 5, 3, 0u, 1, 0, 0); },
     "Graphics_D3D11_DrawCircleThin", "Graphics_D3D9_DrawCircleThin"},
    {"DrawOval", [] { return Graphics_Hardware_DrawOval(5, 5, 3, 2, 0u, 0, 0, 0); },
     "Graphics_D3D11_DrawOvalThin", "Graphics_D3D9_DrawOvalThin"},
    {"DrawCircleThick", [] { return Graphics_Hardware_DrawCircleThick(5, 5, 3, 0u, 2); },
     "Graphics_D3D11_DrawCircle", "Graphics_D3D9_DrawCircle"},
    {"DrawOvalThick", [] { return Graphics_Hardware_DrawOvalThick(5, 5, 3, 2, 0u, 2); },
     "Graphics_D3D11_DrawOval", "Graphics_D3D9_DrawOval"},
    // Both back ends start the front screen's timer for the front screen
    // only (Direct3D 9 from its own operation).
    {"OnScreenSelect front screen", [] { return Graphics_Hardware_OnScreenSelect(-4); },
     "Graphics_FrontScreenTimer_Start", "Graphics_FrontScreenTimer_Start"},
    {"OnScreenSelect other target", [] { return Graphics_Hardware_OnScreenSelect(-2); }, "", ""},
};

// Start brings up one back end, and ExpectRoutes then walks through the shared table, reading the
// columns of that back end.
class HardwareRouteTest : public GraphicsTest {
 protected:
  // Makes the wanted interface available before the start. For Direct3D 9 it also selects choice
  // 1, which rules out Direct3D 11 and 9Ex. The function returns void because a failing ASSERT
  // leaves it with a plain return.
  void Start(directx::Interface api) {
    directx::SetAvailable(api, true);
    if (api == directx::Interface::Direct3D9) Graphics_Hardware_SelectApi(1);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
  }
  // Judges a row in one of three ways: by its predicate if there is one for this API, by an empty
  // trace if the expected name is empty, and otherwise by the last name in the trace. The first
  // two also require the result 0; the third ignores the result, since draws without a graph are
  // refused.
  static void ExpectRoutes(bool direct3d11) {
    for (const OperationRoute& route : kRoutes) {
      // Cleared for each row, or the calls of the row before would be counted with this one.
      CallTrace_Clear();
      const int result = route.call();
      const std::string expected = direct3d11 ? route.d3d11 : route.d3d9;
      const std::function<bool()>& reached = direct3d11 ? route.d3d11Reached : route.d3d9Reached;
      if (reached) {
        // A state change may draw the waiting batch first; nothing else
        // unbuilt is reached.
        const std::string flush = direct3d11 ? "Graphics_D3D11_FlushBatch" : "Graphics_D3D9_FlushBatch";
        for (const std::string& call : CallTrace_Get()) EXPECT_EQ(call, flush) << route.operation;
        EXPECT_EQ(result, 0) << route.operation;
        EXPECT_TRUE(reached()) << route.operation;
      } else if (expected.empty()) {
        EXPECT_TRUE(CallTrace_Get().empty()) << route.operation;
        EXPECT_EQ(result, 0) << route.operation;
      } else {
        const std::vector<std::string>& calls = CallTrace_Get();
        // Guards calls.back() below, which must not be used on an empty vector. A failure here
        // ends the walk through the table.
        ASSERT_FALSE(calls.empty()) << route.operation;
        // The last entry counts, because a draw may flush its batch and hand over its settings
        // before it reaches its own operation.
        EXPECT_EQ(calls.back(), expected) << route.operation;
        // Built draws flush their back end's batch and hand the draw state
        // over on their way (the lighting through the 3D state's switch,
        // the front end's texture transform through the stages' setter);
        // nothing else comes before them.
        const std::string flush = direct3d11 ? "Graphics_D3D11_FlushBatch" : "Graphics_D3D9_FlushBatch";
        // Stops before the last entry, which was checked above. Writing i + 1 < size() avoids
        // size() - 1, which would wrap around for an empty trace.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
          // rfind with position 0 tests for a prefix: it matches only at the very beginning of the
          // entry, whatever setting name follows.
          const bool onTheWay = calls[i] == flush || calls[i].rfind("draw settings: ", 0) == 0 ||
                                (!direct3d11 && (calls[i] == "Graphics_D3D9_SetLighting" ||
                                                 calls[i] == "Graphics_D3D9_SetTextureAddressTransform"));
          EXPECT_TRUE(onTheWay) << route.operation << ": " << calls[i];
        }
      }
    }
  }
};

TEST_F(HardwareRouteTest, Direct3D11RowsReachTheirOperations) {
  Start(directx::Interface::Direct3D11);
  ExpectRoutes(true);
  // The constant buffer's record is deleted.
  const int records = g_D3D11ConstBufferCount;
  // The entry gets a record of its own, so the count must go up by one and come back to its old
  // value after the release, with the pointer cleared.
  ConstantBufferEntry entry{};
  entry.d3d11Buffer = Graphics_D3D11_ConstBufferInfo_Create(32, 0);
  ASSERT_NE(entry.d3d11Buffer, nullptr);
  EXPECT_EQ(g_D3D11ConstBufferCount, records + 1);
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(&entry), 0);
  EXPECT_EQ(entry.d3d11Buffer, nullptr);
  EXPECT_EQ(g_D3D11ConstBufferCount, records);
  // A null entry is accepted here with 0, whereas the Direct3D 9 test below expects -1 for the
  // same call.
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(nullptr), 0);
}

TEST_F(HardwareRouteTest, Direct3D9RowsReachTheirOperations) {
  Start(directx::Interface::Direct3D9);
  ExpectRoutes(false);
  // Direct3D 9 has no constant buffers.
  CallTrace_Clear();
  // Refused without a call to the back end, so the trace stays empty.
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(nullptr), -1);
  EXPECT_TRUE(CallTrace_Get().empty());
}

// The API is set by hand and nothing is started, so there is no device behind it. The answer must
// then be -1 and not 0, which is what the software path gives for the same fill.
TEST_F(HardwareRouteTest, BackEndWithoutItsDeviceFails) {
  g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
  EXPECT_EQ(Graphics_Hardware_FillBox(0, 0, 1, 1, 0u), -1);
  EXPECT_EQ(Graphics_Hardware_ReapplyDeviceState(), -1);
  g_GraphicsHardware.activeApi = kGraphicsApiD3D9;
  EXPECT_EQ(Graphics_Hardware_FillBox(0, 0, 1, 1, 0u), -1);
  EXPECT_EQ(Graphics_Hardware_ReapplyDeviceState(), -1);
}

TEST_F(HardwareRouteTest, DialogBoxModeFlagIsAppliedToTheDirect3D9Device) {
  Start(directx::Interface::Direct3D9);
  EXPECT_EQ(Graphics_Hardware_SetDialogBoxModeFlag(1), 0);
  EXPECT_EQ(Graphics_Hardware_GetDialogBoxModeFlag(), 1);
  // The record is a copy taken at this moment, so it has to be fetched again after the next
  // change.
  d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
  // The start already sent one call with 0; the setter's call with 1 is the second, and the one
  // further down the third.
  EXPECT_EQ(sent.dialogBoxModeCalls, 2);  // 0, then 1
  EXPECT_EQ(sent.dialogBoxMode, 1);
  EXPECT_EQ(Graphics_Hardware_SetDialogBoxModeFlag(0), 0);
  sent = d3d9::RecordOf(g_D3D9Device);
  EXPECT_EQ(sent.dialogBoxModeCalls, 3);
  EXPECT_EQ(sent.dialogBoxMode, 0);
}

TEST_F(HardwareRouteTest, DialogBoxModeReachesDirect3D9WhateverTheApiAndEndsTheScene) {
  Start(directx::Interface::Direct3D9);
  // Opens the scene, which the check below confirms. Otherwise the closed scene at the end would
  // prove nothing.
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  ASSERT_TRUE(d3d9::RecordOf(g_D3D9Device).sceneOpen);
  // The window procedure's call around its menu; the active API does not matter.
  g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
  EXPECT_EQ(Graphics_Hardware_SetDialogBoxMode(1), 0);
  const d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
  EXPECT_FALSE(sent.sceneOpen);
  EXPECT_EQ(sent.dialogBoxMode, 1);
  // Put back because the device that is still alive belongs to Direct3D 9.
  g_GraphicsHardware.activeApi = kGraphicsApiD3D9;
}

TEST_F(HardwareRouteTest, ActivationRefreshesTheScreenOnlyWhenTheDeviceWasLost) {
  Start(directx::Interface::Direct3D9);
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Hardware_OnActivate(), 0);
  // With the device intact, the trace holds the operation's own entry and no change of screen
  // mode.
  EXPECT_EQ(CallTrace_Get(), std::vector<std::string>{"Graphics_Hardware_OnActivate"});
  d3d9::SetDeviceLost(g_D3D9Device, true);
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Hardware_OnActivate(), 0);
  // The refresh re-applies the current mode through the back end, which
  // (keeping the size) restarts the input devices.
  const std::vector<std::string> calls = CallTrace_Get();
  // The first two entries are read by index below, so there must be at least two.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{calls[0], calls[1]}),
            (std::vector<std::string>{"Graphics_Hardware_OnActivate", "Graphics_D3D9_ChangeScreenMode"}));
  // The position of the restart is not fixed, so it is searched for. What matters is that
  // Input_Start follows Input_End directly; the check on end + 1 keeps the iterator inside the
  // vector.
  const auto end = std::find(calls.begin(), calls.end(), "Input_End");
  ASSERT_NE(end, calls.end());
  ASSERT_NE(end + 1, calls.end());
  EXPECT_EQ(*(end + 1), "Input_Start");
}

TEST_F(HardwareRouteTest, PumpSweepsOnlyTheDirect3D9Caches) {
  Start(directx::Interface::Direct3D9);
  CallTrace_Clear();
  Graphics_Hardware_PumpPending();
  // Comparing the whole vector fixes the order of the two sweeps and rules out further calls.
  EXPECT_EQ(CallTrace_Get(), (std::vector<std::string>{"Graphics_D3D9_MemoryTexture_ReleaseUnused",
                                                       "Graphics_D3D9_MemorySurface_ReleaseUnused"}));
}

// ---- Direct3D 9: every operation of the set ---------------------------------------

// One front-end operation with Direct3D 9 active. `trace`: the back-end
// operation not built yet that it reaches, found last in the call trace
// ("" when nothing may be reached at all); null for a built operation,
// whose effect `ran` looks for.
struct D3D9Answer {
  // Has to match the spelling in the operation lists, because the test compares these names with
  // both lists at the end.
  const char* operation;
  // Only shown when a check fails, to tell several rows of one operation apart.
  const char* note;
  std::function<int()> call;
  const char* trace;
  // Required when trace is null, because it is then called without a test and an empty
  // std::function throws. With a trace given it is not called at all.
  std::function<bool()> ran = nullptr;
  // The expected return value: 0 for most rows, -1 where the call must be refused, and the model
  // number in the shader model rows.
  int result = 0;
};

// The front-end operations whose dispatch is written out by hand.
const char* const kHandWrittenOperations[] = {
    "FlushBatch",         "CheckReadable",      "SetTextureTransform", "OnScreenSelect",
    "UpdateMovieSurface", "ReleaseGraphCaches", "ApplyShadowMaps",     "ReleaseConstantBuffer"};
// Turns each entry of the operation list into its name and a comma and drops the other arguments.
// An operation added to RZ_HARDWARE_OPS therefore appears here by itself, and the test fails until
// a row answers for it.
#define RZ_OPERATION_NAME(result, name, d3d11, d3d9, params, args) #name,
const char* const kListedOperations[] = {RZ_HARDWARE_OPS(RZ_OPERATION_NAME)};
#undef RZ_OPERATION_NAME

// Matrices told apart from each other and from kWorld in every element.
const Matrix4F kAppliedWorld = Counting(101.0f);
// SetViewMatrix and ApplyViewMatrix write the same registers. After the first has left 201 to 216
// there, the second passes only if 301 to 316 have arrived.
const Matrix4F kView = Counting(201.0f);
const Matrix4F kAppliedView = Counting(301.0f);
// Steps of a half are exact in float, so the registers can be compared with == here too.
const Matrix4F kProjection = Counting(0.5f, 0.5f);

// The fog part of the 3D shader variant with no shadow map in a slot: the
// fog kind while fog is on, else 0.
int FogVariant() { return g_D3D9StateCache.fogEnable != 0 ? g_D3D9StateCache.fogKind : 0; }

// The Direct3D 9 back end on the OpenGL device (llvmpipe) under the
// started front end, so that built operations show what they did.
class Direct3D9DispatchTest : public D3D9StartedTest {
 protected:
  Direct3D9DispatchTest() : D3D9StartedTest(kTestScreenWidth, kTestScreenHeight) {}
  // Made through the render-target parameters, so that the graph's surface can be drawn to and
  // read back. The plain graph in the test below is set up differently, and CheckReadable refuses
  // it.
  static ObjectHandle RenderTarget(int width, int height) {
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
    return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  }
  // 0x00RRGGBB of one pixel of a graph, read through the front end.
  static std::uint32_t PixelOf(ObjectHandle graph, int x, int y) {
    // Right and bottom are exclusive, so this is exactly one pixel. It then sits at (0, 0) of the
    // locked image, whatever x and y were.
    const win32::RECT rect{x, y, x + 1, y + 1};
    BaseImage image{};
    // A colour always has a zero top byte here, so 0xFFFFFFFF cannot be confused with one.
    if (Graphics_DrawTarget_LockRead(&rect, &image, graph, 0, 0, 1, 0) < 0) return 0xFFFFFFFFu;
    int r = 0, g = 0, b = 0;
    BaseImage_GetPixel(&image, 0, 0, &r, &g, &b, nullptr);
    // The lock must end before the next row draws or locks; the components have already been
    // copied out.
    Graphics_DrawTarget_Unlock();
    // For example r = 10, g = 20 and b = 30 give 0x0A141E, the value several rows below look for.
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
  }
  // Hands out the graph's own pointer without taking a reference. The handle must be valid, as the
  // lookup is not tested for null.
  static d3d9::IDirect3DSurface9* SurfaceOf(ObjectHandle graph) {
    return Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(graph))->surfaces[0];
  }
  static d3d9::IDirect3DSurface9* BoundDepthSurface() {
    d3d9::IDirect3DSurface9* surface = nullptr;
    if (GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(&surface) < 0) return nullptr;
    // The getter adds a reference, as COM requires, and it is given back at once. The pointer is
    // meant for comparison only and must not be kept.
    GraphicsApi_IUnknown_Release(surface);
    return surface;
  }
};

// Runs one table against a single live device. Rows depend on those above them: uploads create the
// buffers that ReleaseBuffer frees, the lock is ended by the next row, and the image copies rely
// on the colour left by ClearGraph. New rows must respect that order. At the end, each name of
// both operation lists must have been answered by at least one row.
TEST_F(Direct3D9DispatchTest, EveryOperationReachesItsDirect3D9Answer) {
  // The state cache outlives the device: what the rows change is put back.
  const D3D9StateCache saved = g_D3D9StateCache;
  const ObjectHandle target = RenderTarget(8, 8);
  const ObjectHandle other = RenderTarget(8, 8);
  // Valid handles are positive, and the lookups below rely on them.
  ASSERT_GT(target, 0);
  ASSERT_GT(other, 0);
  GraphHandleData* targetGraph = Graphics_Graph_Lookup(target);
  GraphCreateParams plainParams;
  Graphics_GraphCreateParams_Init(&plainParams, 32, 1, 0);
  GraphHandleData* plainGraph =
      Graphics_Graph_Lookup(Graphics_Graph_MakeEmpty(&plainParams, 4, 4, 0, 0, 0, 0, 0));
  ASSERT_NE(plainGraph, nullptr);
  // One entry serves the vertex row and the index row, so ReleaseBuffer has two device objects to
  // clear. Four elements of four bytes leave room for the writes at index 1 and 2.
  BufferHandleEntry buffer{};
  buffer.elementSize = 4;
  buffer.capacity = 4;
  buffer.layout = kBufferLayoutIndex32;
  // A movie whose decoder holds a frame surface of green.
  d3d9::IDirect3DSurface9* movieFrame = nullptr;
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
                8, 8, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DPOOL_DEFAULT, &movieFrame, nullptr),
            win32::S_OK);
  // Filled with opaque green, which PixelOf reports as 0x00FF00 once the frame has been copied to
  // the target graph.
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_ColorFill(movieFrame, nullptr, 0xFF00FF00u), win32::S_OK);
  TheoraDecoder movieDecoder{};
  MovieHandleData movie{};
  movie.IsTheora = 1;
  movie.Decoder = &movieDecoder;
  BaseImage image{};
  image.format = *Graphics_D3D9_GetColorDataFromD3DFormat(d3d9::D3DFMT_A8R8G8B8);
  // The image only points at this variable, so it has to live until the last row has run. One
  // pixel of four bytes gives the pitch of 4.
  std::uint32_t green = 0xFF00FF00u;
  image.width = 1;
  image.height = 1;
  image.pitch = 4;
  image.pixels = reinterpret_cast<std::uint8_t*>(&green);
  BaseImage locked{};
  int mustConvert = 0;
  int alphaConvert = 0;
  d3d9::D3DMATERIAL9 material{};
  LightRecord light{};
  light.kind = d3d9::D3DLIGHT_POINT;
  // The channels differ, so swapped components would be noticed, and all values are binary
  // fractions that compare exactly.
  const float lightDiffuse[4] = {0.375f, 0.25f, 0.125f, 1.0f};
  std::copy(lightDiffuse, lightDiffuse + 4, light.diffuse);
  light.position[2] = 5.0f;
  light.range = 40.0f;
  light.attenuation0 = 1.0f;
  ShadowMapEntry shadowMap{};
  shadowMap.width = 8;
  shadowMap.height = 8;
  // sizeof on this array counts the terminating zero as well, and the row below expects the entry
  // to keep all of those bytes.
  static const char kPixelShaderCode[] =
      "#version 330 core\nout vec4 SV_Target0;\nvoid main() { SV_Target0 = vec4(1.0); }\n";
  // The handle is made with the shader type, which is what allows its entry to be viewed as a
  // ShaderHandleEntry below.
  const ObjectHandle shaderHandle = Handle_Create(kHandleType_Shader, 0, -1);
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(shaderHandle));
  ASSERT_NE(shader, nullptr);

  // Short form for rows judged by the trace alone: no note, no predicate and an expected result of
  // 0.
  auto traced = [](const char* operation, std::function<int()> call, const char* trace) {
    return D3D9Answer{operation, "", std::move(call), trace};
  };
  // Building the table calls nothing; the work happens in the loop below. The lambdas capture the
  // locals above by reference, so those must stay alive and are seen in the state left by earlier
  // rows.
  const std::vector<D3D9Answer> answers = {
      // The 3D state: each setter leaves its value in the state cache and
      // in the shader registers the device holds. Where the value may be
      // there already, the row first puts something else in its place.
      {"SetRgbConstant", "the colour scale holds (0, r, g, b) of the front end's floats",
       [] {
         // The bytes passed below come close but do not match: 32/255 is about 0.1255, not 0.125.
         // The exact comparison therefore fails if the bytes were used in place of the floats.
         g_GraphicsState.rgbConstantF[0] = 0.125f;
         g_GraphicsState.rgbConstantF[1] = 0.375f;
         g_GraphicsState.rgbConstantF[2] = 0.625f;
         return Graphics_Hardware_SetRgbConstant(32, 96, 160);
       },
       nullptr,
       [] {
         return D3D9Register(3, kD3D9PsColourScale, 0) == 0.0f &&
                D3D9Register(3, kD3D9PsColourScale, 1) == 0.125f &&
                D3D9Register(3, kD3D9PsColourScale, 2) == 0.375f &&
                D3D9Register(3, kD3D9PsColourScale, 3) == 0.625f;
       }},
      {"SetWorldMatrix", "", [] { return Graphics_Hardware_SetWorldMatrix(&kWorld); }, nullptr,
       [] { return D3D9VertexRegistersHoldColumns(kD3D9VsWorld, kWorld); }},
      {"ApplyWorldMatrix", "", [] { return Graphics_Hardware_ApplyWorldMatrix(&kAppliedWorld); }, nullptr,
       [] { return D3D9VertexRegistersHoldColumns(kD3D9VsWorld, kAppliedWorld); }},
      {"SetViewMatrix", "", [] { return Graphics_Hardware_SetViewMatrix(&kView); }, nullptr,
       [] { return D3D9VertexRegistersHoldColumns(kD3D9VsView, kView); }},
      {"ApplyViewMatrix", "", [] { return Graphics_Hardware_ApplyViewMatrix(&kAppliedView); }, nullptr,
       [] { return D3D9VertexRegistersHoldColumns(kD3D9VsView, kAppliedView); }},
      {"ApplyProjection", "2D: the draw area's matrix alone",
       [] {
         // With the 2D transform active, the matrix written here should reach the registers
         // unchanged, with no 3D projection multiplied in.
         g_GraphicsState.transform2DActive = 1;
         for (int i = 0; i < 16; ++i) g_GraphicsState.viewport2DInverse.m[i] = kProjection.m[i];
         return Graphics_Hardware_ApplyProjection(0);
       },
       nullptr, [] { return D3D9VertexRegistersHoldColumns(kD3D9VsProjection, kProjection); }},
      {"SwitchFog", "",
       [] {
         // Both the cached switch and the register are turned off, so the call has a change to
         // make and the register cannot already hold the expected value.
         g_D3D9StateCache.fogEnable = 0;
         D3D9Scene3D_WriteVertexBool(kD3D9VsBoolFogOn, false);
         return Graphics_Hardware_SwitchFog(1);
       },
       nullptr, [] { return g_D3D9StateCache.fogEnable == 1 && D3D9VertexBool(kD3D9VsBoolFogOn) == 1; }},
      {"SetFogKind", "linear",
       [] {
         g_D3D9StateCache.fogKind = 0;
         return Graphics_Hardware_SetFogKind(static_cast<int>(d3d9::D3DFOG_LINEAR));
       },
       nullptr,
       [] {
         // The shaders' kind switches: linear, exponential, squared, any.
         return g_D3D9StateCache.fogKind == static_cast<int>(d3d9::D3DFOG_LINEAR) &&
                D3D9VertexBool(kD3D9VsBoolFogLinear) == 1 && D3D9VertexBool(kD3D9VsBoolFogLinear + 1) == 0 &&
                D3D9VertexBool(kD3D9VsBoolFogLinear + 2) == 0 &&
                D3D9VertexBool(kD3D9VsBoolFogLinear + 3) == 1;
       }},
      {"SetFogRgb", "",
       [] {
         g_D3D9StateCache.fogColour = 0;
         return Graphics_Hardware_SetFogRgb(0x336699u);
       },
       nullptr,
       [] {
         // The expected parts are the bytes of 0x336699 in the order red, green, blue, each
         // divided by 255. The fourth component is always 1.
         return g_D3D9StateCache.fogColour == 0x336699u &&
                D3D9Register(3, kD3D9PsFogColour, 0) == 0x33 / 255.0f &&
                D3D9Register(3, kD3D9PsFogColour, 1) == 0x66 / 255.0f &&
                D3D9Register(3, kD3D9PsFogColour, 2) == 0x99 / 255.0f &&
                D3D9Register(3, kD3D9PsFogColour, 3) == 1.0f;
       }},
      {"SetFogRange", "linear fog is end / (end - start) - distance / (end - start)",
       [] {
         // Clears the cached range, so the new one counts as a change.
         g_D3D9StateCache.fogStart = 0.0f;
         g_D3D9StateCache.fogEnd = 0.0f;
         return Graphics_Hardware_SetFogRange(2.0f, 6.0f);
       },
       nullptr,
       [] {
         // With start 2 and end 6 the span is 4, which gives 6 / 4 = 1.5 and -1 / 4 = -0.25. The
         // fog factor is then 1 at distance 2 and 0 at distance 6.
         return g_D3D9StateCache.fogStart == 2.0f && g_D3D9StateCache.fogEnd == 6.0f &&
                D3D9Register(0, kD3D9VsFog, 0) == 1.5f && D3D9Register(0, kD3D9VsFog, 1) == -0.25f;
       }},
      // The fog switch goes to the device again only when it differs.
      {"ApplyFogEnable", "switch differs",
       [] {
         // The front end wants fog while the cache says it is off, so the switch has to be sent.
         g_GraphicsState.fog.on = 1;
         g_D3D9StateCache.fogEnable = 0;
         D3D9Scene3D_WriteVertexBool(kD3D9VsBoolFogOn, false);
         return Graphics_Hardware_ApplyFogEnable();
       },
       nullptr, [] { return g_D3D9StateCache.fogEnable == 1 && D3D9VertexBool(kD3D9VsBoolFogOn) == 1; }},
      {"ApplyFogEnable", "switch equal",
       [] {
         // Front end and cache agree, so the empty trace name demands that nothing in the call
         // record is reached.
         g_GraphicsState.fog.on = 1;
         g_D3D9StateCache.fogEnable = 1;
         return Graphics_Hardware_ApplyFogEnable();
       },
       ""},
      {"SetLight", "a point light in slot 0",
       [&] {
         // A blank cached light ensures that the type, range and colour read below come from this
         // call.
         g_D3D9StateCache.lights[0] = d3d9::D3DLIGHT9{};
         return Graphics_Hardware_SetLight(0, &light);
       },
       nullptr,
       [&] {
         // Its diffuse colour in the light's vertex block (third register)
         // and as the pixel shaders' first light colour.
         const d3d9::D3DLIGHT9& kept = g_D3D9StateCache.lights[0];
         bool placed = kept.Type == d3d9::D3DLIGHT_POINT && kept.Diffuse.r == light.diffuse[0] &&
                       kept.Range == light.range;
         // Compares all four colour components in both places and keeps any mismatch, since placed
         // can only go from true to false.
         for (int c = 0; c < 4; ++c)
           placed = placed && D3D9Register(0, kD3D9VsLightBlock + 2, c) == light.diffuse[c] &&
                    D3D9Register(3, kD3D9PsLightColours, c) == light.diffuse[c];
         return placed;
       }},
      {"EnableLight", "",
       [] {
         g_D3D9StateCache.lightEnabled[0] = false;
         D3D9Scene3D_WriteVertexBool(kD3D9VsBoolLight, false);
         return Graphics_Hardware_EnableLight(0, 1);
       },
       nullptr, [] { return g_D3D9StateCache.lightEnabled[0] && D3D9VertexBool(kD3D9VsBoolLight) == 1; }},
      {"RefreshTargetTextureFlag", "a render-target graph with alpha as the draw target",
       [&] {
         // The draw target is exchanged only for the call and restored before the row returns, so
         // the drawing rows further down still go to the screen.
         GraphicsState& g = g_GraphicsState;
         const ObjectHandle drawTarget = g.drawTargets[0];
         g.drawTargets[0] = target;
         g.targetHasAlpha = 0;
         const int result = Graphics_Hardware_RefreshTargetTextureFlag();
         g.drawTargets[0] = drawTarget;
         return result;
       },
       nullptr, [] { return g_GraphicsState.targetHasAlpha == 1; }},
      {"ReleaseShadowMap", "",
       [&] {
         // Creates the objects first and gives up with -1 if one is missing. Otherwise the three
         // null checks below would pass for a map that never had any.
         if (Graphics_D3D9_ShadowMap_CreateTexture(&shadowMap, 0) != 0 || shadowMap.d3d9Texture == nullptr ||
             shadowMap.d3d9Surface == nullptr || shadowMap.d3d9DepthSurface == nullptr)
           return -1;
         return Graphics_Hardware_ReleaseShadowMap(&shadowMap);
       },
       nullptr,
       [&] {
         return shadowMap.d3d9Texture == nullptr && shadowMap.d3d9Surface == nullptr &&
                shadowMap.d3d9DepthSurface == nullptr;
       }},
      {"UpdateShadowMapSlots", "no map in any slot",
       [] {
         // Four registers of four floats for each slot; the write below counts in registers, not
         // floats. Zeros make sure that the -1 found afterwards was written by the update.
         const float zeros[4 * 4 * kShadowMapSlots] = {};
         D3D9Scene3D_WriteVertexFloats(kD3D9VsShadowMatrix, zeros, 4 * kShadowMapSlots);
         return Graphics_Hardware_UpdateShadowMapSlots();
       },
       nullptr,
       [] {
         // Every position lands behind an empty slot's map: w = -1.
         for (int r = kD3D9VsShadowMatrix; r < kD3D9VsShadowMatrix + 4 * kShadowMapSlots; ++r)
           if (D3D9Register(0, r, 0) != 0.0f || D3D9Register(0, r, 1) != 0.0f ||
               D3D9Register(0, r, 2) != 0.0f || D3D9Register(0, r, 3) != -1.0f)
             return false;
         return true;
       }},
      {"RefreshShadowMapParam", "no map in any slot",
       [] {
         // Sixteen zeros cover the four parameter registers, so each 1 found below must have been
         // written.
         const float zeros[16] = {};
         D3D9Scene3D_WritePixelFloats(kD3D9PsShadowParameters, zeros, 4);
         return Graphics_Hardware_RefreshShadowMapParam();
       },
       nullptr,
       [] {
         // Per slot: depth factors 1 and 0, and no light casting into it.
         const float expected[16] = {1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0};
         // The expected values are three runs of 1, 0, 1, 1, 1 and a closing 0, packed without
         // regard to register borders. Index 6, for instance, is component 2 of the second
         // register.
         for (int i = 0; i < 16; ++i)
           if (D3D9Register(3, kD3D9PsShadowParameters + i / 4, i % 4) != expected[i]) return false;
         return true;
       }},
      {"ResetShadowMapState", "",
       [] {
         // Both values are set to what the reset must not leave: it has to mark the draw settings
         // as changed and choose the variant again.
         g_D3D9DrawSettingChanged = 0;
         g_D3D9ShaderVariant.fogShadow = -1;
         return Graphics_Hardware_ResetShadowMapState();
       },
       nullptr,
       [] { return g_D3D9DrawSettingChanged == 1 && g_D3D9ShaderVariant.fogShadow == FogVariant(); }},
      {"ApplyShadowMaps", "",
       [] {
         g_D3D9ShaderVariant.fogShadow = -1;
         return Graphics_Hardware_ApplyShadowMaps();
       },
       nullptr, [] { return g_D3D9ShaderVariant.fogShadow == FogVariant(); }},
      {"SwitchLighting", "off",
       [] {
         // This row switches lighting off from 1, and a later row switches it on from 0, so each
         // direction is seen as a real change.
         g_D3D9StateCache.lighting = 1;
         return Graphics_Hardware_SwitchLighting(0);
       },
       nullptr, [] { return g_D3D9StateCache.lighting == 0; }},
      {"VertexBufferUpload", "one element at 1",
       [&] {
         // The entry has no device buffer yet, and an upload without one would leave nothing to
         // read back.
         if (Graphics_D3D9_Buffer_CreateObject(&buffer, kHandleType_VertexBuffer) < 0) return -1;
         const std::uint32_t element = 0xA1B2C3D4u;
         return Graphics_Hardware_VertexBufferUpload(&buffer, 1, &element, 1);
       },
       nullptr, [&] { return D3D9BufferWord(buffer.d3d9VertexBuffer, 1) == 0xA1B2C3D4u; }},
      {"IndexBufferUpload", "one element at 2",
       [&] {
         // The same entry now gets an index buffer beside its vertex buffer. The element goes to
         // index 2, which the predicate reads from byte 8.
         if (Graphics_D3D9_Buffer_CreateObject(&buffer, kHandleType_IndexBuffer) < 0) return -1;
         const std::uint32_t element = 0x01020304u;
         return Graphics_Hardware_IndexBufferUpload(&buffer, 2, &element, 1);
       },
       nullptr, [&] { return D3D9BufferWord(buffer.d3d9IndexBuffer, 2) == 0x01020304u; }},
      {"ReleaseBuffer", "", [&] { return Graphics_Hardware_ReleaseBuffer(&buffer); }, nullptr,
       [&] { return buffer.d3d9VertexBuffer == nullptr && buffer.d3d9IndexBuffer == nullptr; }},
      {"SetTextureTransform", "stages 0-3 at once",
       [] { return Graphics_Hardware_SetTextureTransform(1, &kWorld, -1); }, nullptr,
       [] {
         // Stage -1 addresses the first four stages together. Stage 4 is checked as well, to show
         // that the call does not run past them.
         for (int stage = 0; stage < 4; ++stage)
           if (g_D3D9StateCache.textureTransformOn[stage] != 1 ||
               std::memcmp(&g_D3D9StateCache.textureTransform[stage], &kWorld, sizeof kWorld) != 0)
             return false;
         return g_D3D9StateCache.textureTransformOn[4] == 0;
       }},
      {"UpdateMovieSurface", "a frame surface of green",
       [&] {
         // The decoder only borrows the surface; the test holds its reference and releases it
         // after the loop. Two opposite corners are read, so that a partial copy would be noticed.
         movieDecoder.Surface = movieFrame;
         return Graphics_Hardware_UpdateMovieSurface(&movie, targetGraph);
       },
       nullptr, [&] { return PixelOf(target, 0, 0) == 0x00FF00u && PixelOf(target, 7, 7) == 0x00FF00u; }},
      // User shaders: the device object made from the code, which the
      // entry keeps for a new device; released, the entry keeps the code.
      {"CreateShader", "a pixel shader's object and kept code",
       [&] {
         const ShaderCreation creation{kShaderKindPixel,        shader, kPixelShaderCode,
                                       sizeof kPixelShaderCode, 0,      0};
         return Graphics_Hardware_CreateShader(&creation);
       },
       nullptr,
       [&] {
         // The code must have been kept byte for byte, the terminating zero included, since the
         // entry needs it to make the object again for a new device.
         return shader->deviceShader != nullptr && shader->kind == kShaderKindPixel &&
                shader->codeSize == static_cast<int>(sizeof kPixelShaderCode) &&
                std::memcmp(shader->code, kPixelShaderCode, sizeof kPixelShaderCode) == 0;
       }},
      {"ReleaseShader", "", [&] { return Graphics_Hardware_ReleaseShader(shader); }, nullptr,
       [&] { return shader->deviceShader == nullptr && shader->code != nullptr; }},
      {"SetBlendGraph", "a graph's texture becomes the blend texture",
       [&] {
         const int border[2] = {128, 64};
         return Graphics_Hardware_SetBlendGraph(plainGraph, 1, border);
       },
       nullptr,
       [&] {
         // The width of 4 is that of the plain graph, so the size must have been taken over
         // together with the texture.
         const D3D9DrawSetting2D& s = g_D3D9DrawSetting2D;
         return s.blendTexture == Graphics_D3D9_PlainTexture(Graphics_D3D9_FirstTileOf(plainGraph)) &&
                s.blendTextureWidth == 4.0f && s.blendTextureType == 1;
       }},
      {"SetBlendGraph", "none: the texture goes and the front end's handle with it",
       [] {
         // Any handle other than -1 would do; the call must replace it to show that the front
         // end's record is cleared too.
         g_GraphicsState.blendGraph = 7;
         return Graphics_Hardware_SetBlendGraph(nullptr, 0, nullptr);
       },
       nullptr,
       [] { return g_D3D9DrawSetting2D.blendTexture == nullptr && g_GraphicsState.blendGraph == -1; }},
      {"SwitchLighting", "",
       [] {
         g_D3D9StateCache.lighting = 0;
         return Graphics_Hardware_SwitchLighting(1);
       },
       nullptr, [] { return g_D3D9StateCache.lighting == 1; }},
      traced(
          "FlushBatch", [] { return Graphics_Hardware_FlushBatch(0); }, "Graphics_D3D9_FlushBatch"),
      // The graph draws are built: their pixels are compared with the
      // software path's in d3d9_draw_paths_test; here, a draw without a
      // graph reaches its body and is refused.
      {"DrawGraphAt", "without a graph",
       [] { return Graphics_Hardware_DrawGraphAt(0, 0, 0, 0, nullptr, nullptr, 0, 0); },
       "Graphics_D3D9_DrawGraphAt", nullptr, -1},
      {"DrawGraphStretched", "without a graph",
       [] { return Graphics_Hardware_DrawGraphStretched(0, 0, 1, 1, 0, 0, 1, 1, nullptr, nullptr, 0, 0); },
       "Graphics_D3D9_DrawGraphStretched", nullptr, -1},
      {"DrawGraphRotated", "without a graph",
       [] { return Graphics_Hardware_DrawGraphRotated(0, 0, 0, 0, 1.0, 0.0, nullptr, nullptr, 0, 0, 0, 0); },
       "Graphics_D3D9_DrawGraphRotated", nullptr, -1},
      {"DrawGraphQuad", "without a graph",
       [] { return Graphics_Hardware_DrawGraphQuad(0, 0, 1, 0, 1, 1, 0, 1, nullptr, nullptr, 0, 0); },
       "Graphics_D3D9_DrawGraphQuad", nullptr, -1},
      {"DrawVertexList", "without a graph",
       [] { return Graphics_Hardware_DrawVertexList(nullptr, nullptr, nullptr); },
       "Graphics_D3D9_DrawPrimitives", nullptr, -1},
      {"UpdateDrawColor", "the batch takes the draw state's colour",
       [] {
         // An arbitrary colour in the batch, to be replaced by the one the draw state gives.
         g_D3D9VertexBatch.drawColour = 0x12345678u;
         return Graphics_Hardware_UpdateDrawColor();
       },
       nullptr, [] { return g_D3D9VertexBatch.drawColour == Graphics_D3D9_GetDiffuseColor(); }},
      {"DrawPolygonIndexed", "an untextured strip inside the draw area",
       [] {
         const std::uint32_t colour = 0xFF102030u;
         // Four corners of a box from 10 to 14, drawn as a strip of two triangles that share the
         // diagonal from (14, 10) to (10, 14). The pixel read below, (13, 13), lies beyond that
         // diagonal, so it also proves that the second triangle was drawn.
         const GraphPolygonVertex box[4] = {{10, 10, 0, 1, colour, 0, 0},
                                            {14, 10, 0, 1, colour, 0, 0},
                                            {10, 14, 0, 1, colour, 0, 0},
                                            {14, 14, 0, 1, colour, 0, 0}};
         const IndexedPolygonDraw draw{box, 4, kPolygonTriangleStrip, nullptr, 0};
         return Graphics_Hardware_DrawPolygonIndexed(&draw);
       },
       nullptr, [] { return Graphics_D3D9_GetPixel(13, 13) == 0xFF102030u; }},
      traced(
          "FillBox", [] { return Graphics_Hardware_FillBox(0, 0, 2, 2, 0u); }, "Graphics_D3D9_FillBox"),
      traced(
          "BoxOutline", [] { return Graphics_Hardware_BoxOutline(0, 0, 2, 2, 0u); },
          "Graphics_D3D9_BoxOutline"),
      traced(
          "DrawLine", [] { return Graphics_Hardware_DrawLine(0, 0, 2, 2, 0u); }, "Graphics_D3D9_DrawLine"),
      traced(
          "DrawTriangle", [] { return Graphics_Hardware_DrawTriangle(0, 0, 2, 0, 0, 2, 0u, 1); },
          "Graphics_D3D9_DrawTriangle"),
      traced(
          "DrawQuad", [] { return Graphics_Hardware_DrawQuad(0, 0, 1, 0, 1, 1, 0, 1, 0u, 1); },
          "Graphics_D3D9_DrawQuad"),
      traced(
          "DrawCircle", [] { return Graphics_Hardware_DrawCircle(5, 5, 3, 0u, 1, 0, 0); },
          "Graphics_D3D9_DrawCircleThin"),
      traced(
          "DrawOval", [] { return Graphics_Hardware_DrawOval(5, 5, 3, 2, 0u, 0, 0, 0); },
          "Graphics_D3D9_DrawOvalThin"),
      traced(
          "DrawCircleThick", [] { return Graphics_Hardware_DrawCircleThick(5, 5, 3, 0u, 2); },
          "Graphics_D3D9_DrawCircle"),
      traced(
          "DrawOvalThick", [] { return Graphics_Hardware_DrawOvalThick(5, 5, 3, 2, 0u, 2); },
          "Graphics_D3D9_DrawOval"),
      traced(
          "ReleaseGraphCaches", [] { return Graphics_Hardware_ReleaseGraphCaches(); },
          "Graphics_D3D9_ReleaseGraphCaches"),
      traced(
          "OnScreenSelect", [] { return Graphics_Hardware_OnScreenSelect(kDrawTargetFrontScreen); },
          "Graphics_FrontScreenTimer_Start"),
      {"OnScreenSelect", "another target",
       [] { return Graphics_Hardware_OnScreenSelect(kDrawTargetBackScreen); }, ""},
      {"ReleaseConstantBuffer", "none on Direct3D 9",
       [] { return Graphics_Hardware_ReleaseConstantBuffer(nullptr); }, "", nullptr, -1},
      // Built operations.
      {"ReapplyDeviceState", "",
       [&] {
         material = g_D3D9StateCache.material;
         d3d9::D3DMATERIAL9 changed = material;
         // The material is changed on the device directly, past the state cache. Reapplying must
         // bring the cached power back, and adding 3 makes sure that the two differ.
         changed.Power = material.Power + 3.0f;
         GraphicsApi_IDirect3DDevice9_SetMaterial(&changed);
         return Graphics_Hardware_ReapplyDeviceState();
       },
       nullptr,
       [&] {
         d3d9::D3DMATERIAL9 now{};
         GraphicsApi_IDirect3DDevice9_GetMaterial(&now);
         return now.Power == material.Power;
       }},
      {"SetFilter", "",
       [] {
         // Starts from filter 0 so that the 1 is a change. The next row relies on the result: its
         // refused filter 99 must leave the mode at 1.
         Graphics_D3D9_SetFilter(0);
         return Graphics_Hardware_SetFilter(1);
       },
       nullptr, [] { return g_D3D9StateCache.filterMode == 1; }},
      {"SetFilter", "refused filter: still 0", [] { return Graphics_Hardware_SetFilter(99); }, nullptr,
       [] { return g_D3D9StateCache.filterMode == 1; }},
      {"SupportedShaderModel", "vertex and pixel shaders 3.0",
       [] { return Graphics_Hardware_SupportedShaderModel(); }, nullptr, [] { return true; }, 300},
      {"SupportedShaderModel", "vertex shaders 3.0, pixel shaders 2.0",
       [] {
         // The lower of the two versions decides: vertex shaders 3.0 with pixel shaders 2.0 give
         // 200. The reported version is reset before the row returns, so later rows do not see it.
         d3d9::ReportPixelShaderVersion(d3d9::D3DPS_VERSION(2, 0));
         const int model = Graphics_Hardware_SupportedShaderModel();
         d3d9::ReportPixelShaderVersion(0);
         return model;
       },
       nullptr, [] { return true; }, 200},
      {"SupportedShaderModel", "vertex and pixel shaders below 2.0",
       [] {
         d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
         const int model = Graphics_Hardware_SupportedShaderModel();
         d3d9::SetCapsProfile(d3d9::CapsProfile::Current);
         return model;
       },
       nullptr, [] { return true; }, 0},
      {"SupportedShaderModel", "programmable shaders off",
       [] {
         // Even a capable device answers 0 while the shaders are switched off. The flag goes back
         // to 1, because the rows after this one need them.
         g_D3D9ProgrammableShadersInUse = 0;
         const int model = Graphics_Hardware_SupportedShaderModel();
         g_D3D9ProgrammableShadersInUse = 1;
         return model;
       },
       nullptr, [] { return true; }, 0},
      {"SetDrawTarget", "the screen",
       [&] {
         // Another graph's surface is bound first, so that the return to the back buffer can be
         // seen in the cache.
         Graphics_D3D9_StateCache_SetRenderTarget(SurfaceOf(other), 0);
         g_GraphicsState.drawTargets[0] = kDrawTargetBackScreen;
         const DrawTargetSwitch change{kDrawTargetBackScreen, 0, 0, nullptr, nullptr, nullptr, nullptr};
         return Graphics_Hardware_SetDrawTarget(&change);
       },
       nullptr, [] { return g_D3D9StateCache.renderTargets[0] == g_D3D9BackBuffer; }},
      {"SetRenderTarget", "a render-target graph in slot 1",
       [&] { return Graphics_Hardware_SetRenderTarget(1, target, 0, 0); }, nullptr,
       [&] { return g_D3D9StateCache.renderTargets[1] == SurfaceOf(target); }},
      {"SetRenderTarget", "slot 1 emptied",
       [&] {
         // The front end's record of the slot is emptied along with the request, so both agree
         // that no graph is bound there.
         g_GraphicsState.drawTargets[1] = 0;
         return Graphics_Hardware_SetRenderTarget(1, 0, 0, 0);
       },
       nullptr, [] { return g_D3D9StateCache.renderTargets[1] == nullptr; }},
      {"ApplyTargetDepth", "",
       [] {
         // Takes the depth surface away from the device, so that the predicate sees whether the
         // call really binds it again.
         GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(nullptr);
         return Graphics_Hardware_ApplyTargetDepth();
       },
       nullptr, [] { return BoundDepthSurface() == g_D3D9DeviceInfo.depthSurface; }},
      {"CheckReadable", "a graph that is no render target",
       [&] { return Graphics_Hardware_CheckReadable(0, plainGraph); }, nullptr, [] { return true; }, -1},
      {"ApplyDrawArea", "",
       [] {
         // Left, top, right and bottom. The left edge must show up in the viewport and the right
         // edge in the scissor rectangle. The area stays in force for the rows that follow.
         g_GraphicsState.drawArea = {3, 4, 20, 30};
         return Graphics_Hardware_ApplyDrawArea();
       },
       nullptr, [] { return g_D3D9StateCache.viewport.X == 3 && g_D3D9StateCache.scissor.right == 20; }},
      {"ClearDrawTarget", "",
       [] {
         // Without a rectangle the clear covers the whole target: pixel (40, 40) lies outside the
         // draw area set by the row before and must still take the colour. The GetPixel row reads
         // the same colour at (1, 1), also outside.
         const int colour[4] = {0x33, 0x66, 0x99, 0xFF};
         for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = colour[c];
         return Graphics_Hardware_ClearDrawTarget(nullptr);
       },
       nullptr, [] { return Graphics_D3D9_GetPixel(40, 40) == 0xFF336699u; }},
      {"GetPixel", "", [] { return static_cast<int>(Graphics_Hardware_GetPixel(1, 1)); }, nullptr,
       [] { return true; }, static_cast<int>(0xFF336699u)},
      {"LockTarget", "",
       [&] {
         const TargetLockRequest request{{0, 0, 2, 2}, &locked, kDrawTargetBackScreen, nullptr, 0, 0, {1, 0}};
         return Graphics_Hardware_LockTarget(&request);
       },
       nullptr,
       [&] {
         // The lock may go through a memory surface or hold the target directly; either is
         // accepted. It stays open until the next row, which must leave both pointers null.
         return locked.width == 2 && locked.pixels != nullptr &&
                (g_D3D9TargetLock.memorySurface != nullptr || g_D3D9TargetLock.directSurface != nullptr);
       }},
      {"UnlockTarget", "", [] { return Graphics_Hardware_UnlockTarget(); }, nullptr,
       [] { return g_D3D9TargetLock.memorySurface == nullptr && g_D3D9TargetLock.directSurface == nullptr; }},
      {"ReleaseTexture", "", [&] { return Graphics_Hardware_ReleaseTexture(targetGraph->original); }, nullptr,
       [&] { return Graphics_D3D9_FirstTileOf(targetGraph)->texture == nullptr; }},
      {"CreateTexture", "", [&] { return Graphics_Hardware_CreateTexture(targetGraph->original, nullptr); },
       nullptr, [&] { return Graphics_D3D9_FirstTileOf(targetGraph)->texture != nullptr; }},
      {"ClearGraph", "", [&] { return Graphics_Hardware_ClearGraph(targetGraph, 10, 20, 30, 255, 0); },
       nullptr, [&] { return PixelOf(target, 5, 5) == 0x0A141Eu; }},
      {"BltBmpOrBaseImageToGraph3", "",
       [&] {
         GraphImageTransfer transfer{};
         transfer.source = {0, 0, 1, 1};
         // The single green pixel goes to (2, 3). Its neighbour at (3, 3) must keep 0x0A141E,
         // which is the 10, 20, 30 of the ClearGraph row, so the copy did not spread.
         transfer.destX = 2;
         transfer.destY = 3;
         transfer.handle = target;
         transfer.graph = targetGraph;
         transfer.image = &image;
         return Graphics_Hardware_BltBmpOrBaseImageToGraph3(&transfer);
       },
       nullptr, [&] { return PixelOf(target, 2, 3) == 0x00FF00u && PixelOf(target, 3, 3) == 0x0A141Eu; }},
      {"CopyGraphRect", "",
       [&] {
         GraphRectCopy copy{};
         copy.source = targetGraph;
         copy.sourceHandle = target;
         // A 2 by 2 area whose first pixel is the green one placed by the row before. In the other
         // graph (0, 0) must be green, while (1, 1) comes from (3, 4) and has the clear colour.
         copy.rect = {2, 3, 4, 5};
         copy.destination = Graphics_Graph_Lookup(other);
         copy.destX = 0;
         copy.destY = 0;
         return Graphics_Hardware_CopyGraphRect(&copy);
       },
       nullptr, [&] { return PixelOf(other, 0, 0) == 0x00FF00u && PixelOf(other, 1, 1) == 0x0A141Eu; }},
      {"CheckBlockCompressedConvert", "a block image into a render target",
       [&] {
         return Graphics_Hardware_CheckBlockCompressedConvert(targetGraph->original, nullptr, &mustConvert, 1,
                                                              &alphaConvert);
       },
       nullptr, [&] { return mustConvert == 1; }},
      // Full screen, the frame is drawn into the sub back buffer.
      {"PrepareFullScreenBuffer", "",
       [] {
         // Full-screen mode is pretended for this call only, and the sub back buffer it makes is
         // released after the loop.
         g_WindowState.windowMode = 0;
         const int result = Graphics_Hardware_PrepareFullScreenBuffer();
         g_WindowState.windowMode = 1;
         return result;
       },
       nullptr, [] { return g_D3D9DeviceInfo.subSurface != nullptr; }},
  };

  std::set<std::string> answered;
  for (const D3D9Answer& answer : answers) {
    SCOPED_TRACE(std::string(answer.operation) + " " + answer.note);
    answered.insert(answer.operation);
    CallTrace_Clear();
    const int result = answer.call();
    EXPECT_EQ(result, answer.result);
    // A null trace has to be sorted out first, as the next test dereferences the pointer.
    if (answer.trace == nullptr) {
      EXPECT_TRUE(answer.ran());
      continue;
    }
    const std::vector<std::string> calls = CallTrace_Get();
    if (*answer.trace == '\0') {
      // The message is only evaluated when the check fails, so front() is not called on an empty
      // vector.
      EXPECT_TRUE(calls.empty()) << calls.front();
      continue;
    }
    if (calls.empty()) {
      // Reported without leaving the function, unlike an ASSERT, so that the remaining rows run
      // and the state is put back after the loop.
      ADD_FAILURE() << "nothing reached the call record";
      continue;
    }
    EXPECT_EQ(calls.back(), answer.trace);
  }
  Graphics_D3D9_SubBackBuffer_Release();
  // Gives back the reference from the surface's creation. The decoder still holds the pointer, so
  // no movie row may run after this.
  GraphicsApi_IUnknown_Release(movieFrame);
  // Point filtering back in every sampler's cached filters, as the
  // default state found them.
  Graphics_D3D9_SetFilter(0);
  // Only the fields the rows changed are copied back, one by one. Assigning the whole saved cache
  // would also overwrite the render targets and the viewport with their values from the beginning
  // of the test.
  g_D3D9StateCache.filterMode = saved.filterMode;
  g_D3D9StateCache.fogEnable = saved.fogEnable;
  g_D3D9StateCache.fogKind = saved.fogKind;
  g_D3D9StateCache.fogColour = saved.fogColour;
  g_D3D9StateCache.fogStart = saved.fogStart;
  g_D3D9StateCache.fogEnd = saved.fogEnd;
  g_D3D9StateCache.lights[0] = saved.lights[0];
  g_D3D9StateCache.lightEnabled[0] = saved.lightEnabled[0];
  g_D3D9StateCache.highestLight = saved.highestLight;
  g_D3D9StateCache.lighting = saved.lighting;
  for (int stage = 0; stage < kD3D9TransformedStages; ++stage) {
    g_D3D9StateCache.textureTransformOn[stage] = saved.textureTransformOn[stage];
    g_D3D9StateCache.textureTransform[stage] = saved.textureTransform[stage];
  }
  // The set holds each name once, however many rows an operation has, so a count of 0 means that
  // an operation has no row.
  for (const char* operation : kListedOperations) EXPECT_EQ(answered.count(operation), 1u) << operation;
  for (const char* operation : kHandWrittenOperations) EXPECT_EQ(answered.count(operation), 1u) << operation;
}

}  // namespace
}  // namespace graphics_test
