// The back-end operation set: which back-end operation each front-end step
// reaches under each API, and the device-level steps that ignore the API.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "platform/directx/d3d9.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

struct Route {
  const char* operation;
  std::function<int()> call;
  // The back-end operation reached; "" when the API answers by itself.
  const char* d3d11;
  const char* d3d9;
  // For Direct3D 11 operations that are built (and so leave no trace):
  // whether the call reached the state cache.
  std::function<bool()> d3d11Reached = nullptr;
  // The same for built Direct3D 9 operations.
  std::function<bool()> d3d9Reached = nullptr;
};

// Register r of the Direct3D 9 device image of a float file.
float D3D9Register(int file, int r, int component) {
  float value = 0;
  std::memcpy(&value, g_D3D9ShaderConstantCache.deviceImage[file].data + r * 16 + component * 4, 4);
  return value;
}

// A world matrix whose transposed rows are told apart from the identity.
const Matrix4F kWorld = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

// A buffer handle's upload: on Direct3D 11 into a device buffer made for
// it (and released through the back end); elsewhere with an empty record.
bool g_UploadReachedBuffer = false;
int UploadThroughEntry(int (*upload)(BufferHandleEntry*, int, const void*, int)) {
  BufferHandleEntry entry{};
  entry.elementSize = 4;
  g_UploadReachedBuffer = false;
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D11) return upload(&entry, 0, nullptr, 0);
  d3d11::D3D11_BUFFER_DESC desc{};
  desc.ByteWidth = 16;
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = 1;
  if (GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &entry.buffer) != 0) return -1;
  const std::uint32_t values[2] = {0x11223344u, 0x55667788u};
  const int result = upload(&entry, 1, values, 2);
  g_UploadReachedBuffer = result == 0;
  Graphics_D3D11_ReleaseBuffer(&entry);
  g_UploadReachedBuffer = g_UploadReachedBuffer && entry.buffer == nullptr;
  return result;
}

const Route kRoutes[] = {
    {"SetRgbConstant",
     [] {
       // The floats the front end keeps beside the bytes (Direct3D 9 reads them).
       g_GraphicsState.rgbConstantF[0] = 0.25f;
       g_GraphicsState.rgbConstantF[1] = 0.5f;
       g_GraphicsState.rgbConstantF[2] = 0.75f;
       return Graphics_Hardware_SetRgbConstant(1, 2, 3);
     },
     "",
     "Graphics_D3D9_SetColorScale3D",
     [] {
       return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant) == 1 / 255.0f &&
              Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant + 4) == 2 / 255.0f &&
              Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant + 8) == 3 / 255.0f &&
              Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, d3d11_cb::kRgbConstant + 12) == 0.0f &&
              g_D3D11CBPixelBase->dirty == 1;
     },
     // The colour scale register holds (0, r, g, b) of the front end's floats.
     [] {
       return D3D9Register(3, 22, 0) == 0.0f && D3D9Register(3, 22, 1) == 0.25f && D3D9Register(3, 22, 2) == 0.5f &&
              D3D9Register(3, 22, 3) == 0.75f;
     }},
    {"FlushBatch", [] { return Graphics_Hardware_FlushBatch(1); }, "Graphics_D3D11_FlushBatch",
     "Graphics_D3D9_FlushBatch"},
    {"CheckReadable", [] { return Graphics_Hardware_CheckReadable(0, nullptr); }, "",
     "Graphics_D3D9_CheckReadable"},
    {"ApplyWorldMatrix", [] { return Graphics_Hardware_ApplyWorldMatrix(&kWorld); }, "",
     "Graphics_D3D9_SetWorldMatrix",
     [] { return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, d3d11_cb::kWorldMatrix + 4) == 5.0f; },
     [] {
       return D3D9Register(0, 95, 0) == 2.0f && D3D9Register(0, 95, 1) == 6.0f &&
              d3d9::RecordOf(g_D3D9Device).transforms.count(d3d9::D3DTS_WORLD) == 1;
     }},
    {"ApplyProjection",
     [] {
       g_D3D11CBBase->dirty = 0;
       return Graphics_Hardware_ApplyProjection(0);
     },
     "", "Graphics_D3D9_SetProjectionMatrix", [] { return g_D3D11CBBase->dirty == 1; },
     [] { return d3d9::RecordOf(g_D3D9Device).transforms.count(d3d9::D3DTS_PROJECTION) == 1; }},
    {"SetTextureTransform",
     [] {
       g_D3D11StateCache.textureTransformOn = 0;
       return Graphics_Hardware_SetTextureTransform(1, nullptr, 0);
     },
     "", "Graphics_D3D9_SetTextureAddressTransform", [] { return g_D3D11StateCache.textureTransformOn == 1; }},
    {"SwitchLighting",
     [] {
       g_D3D11StateCache.lightingOn = 0;
       return Graphics_Hardware_SwitchLighting(1);
     },
     "", "Graphics_D3D9_SetLighting", [] { return g_D3D11StateCache.lightingOn == 1; }},
    {"VertexBufferUpload", [] { return UploadThroughEntry(&Graphics_Hardware_VertexBufferUpload); }, "",
     "Graphics_D3D9_VertexBufferSetData", [] { return g_UploadReachedBuffer; }},
    {"IndexBufferUpload", [] { return UploadThroughEntry(&Graphics_Hardware_IndexBufferUpload); }, "",
     "Graphics_D3D9_IndexBufferSetData", [] { return g_UploadReachedBuffer; }},
    {"UpdateMovieSurface", [] { return Graphics_Hardware_UpdateMovieSurface(nullptr, nullptr); }, "",
     "Graphics_D3D9_UpdateMovieSurface"},
    {"ReleaseGraphCaches", [] { return Graphics_Hardware_ReleaseGraphCaches(); }, "",
     "Graphics_D3D9_ReleaseGraphCaches"},
    {"ApplyShadowMaps",
     [] {
       // The variant choice runs only while shaders are in use.
       g_D3D9ProgrammableShadersInUse = 1;
       g_D3D9ShaderVariant.fogShadow = -1;
       const int result = Graphics_Hardware_ApplyShadowMaps();
       g_D3D9ProgrammableShadersInUse = 0;
       return result;
     },
     "", "Graphics_D3D9_ApplyShadowMaps", nullptr, [] { return g_D3D9ShaderVariant.fogShadow == 0; }},
    {"DrawVertexList", [] { return Graphics_Hardware_DrawVertexList(nullptr, nullptr, nullptr); },
     "Graphics_D3D11_DrawPrimitives", "Graphics_D3D9_DrawPrimitives"},
    {"DrawCircle", [] { return Graphics_Hardware_DrawCircle(5, 5, 3, 0u, 1, 0, 0); }, "Graphics_D3D11_DrawCircleThin",
     "Graphics_D3D9_DrawCircleThin"},
    {"DrawOval", [] { return Graphics_Hardware_DrawOval(5, 5, 3, 2, 0u, 0, 0, 0); }, "Graphics_D3D11_DrawOvalThin",
     "Graphics_D3D9_DrawOvalThin"},
    {"DrawCircleThick", [] { return Graphics_Hardware_DrawCircleThick(5, 5, 3, 0u, 2); }, "Graphics_D3D11_DrawCircle",
     "Graphics_D3D9_DrawCircle"},
    {"DrawOvalThick", [] { return Graphics_Hardware_DrawOvalThick(5, 5, 3, 2, 0u, 2); }, "Graphics_D3D11_DrawOval",
     "Graphics_D3D9_DrawOval"},
    // Both back ends start the front screen's timer for the front screen
    // only (Direct3D 9 from its own operation).
    {"OnScreenSelect front screen", [] { return Graphics_Hardware_OnScreenSelect(-4); },
     "Graphics_FrontScreenTimer_Start", "Graphics_FrontScreenTimer_Start"},
    {"OnScreenSelect other target", [] { return Graphics_Hardware_OnScreenSelect(-2); }, "", ""},
};

class HardwareRouteTest : public GraphicsTest {
 protected:
  void Start(directx::Interface api) {
    directx::SetAvailable(api, true);
    if (api == directx::Interface::Direct3D9) Graphics_Hardware_SelectApi(1);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
  }
  static void ExpectRoutes(bool direct3d11) {
    for (const Route& route : kRoutes) {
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
        ASSERT_FALSE(calls.empty()) << route.operation;
        EXPECT_EQ(calls.back(), expected) << route.operation;
        // Built Direct3D 11 draws flush the batch and hand the draw state
        // over on their way; nothing else comes before them.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
          const bool onTheWay = calls[i] == "Graphics_D3D11_FlushBatch" || calls[i].rfind("draw settings: ", 0) == 0;
          EXPECT_TRUE(direct3d11 && onTheWay) << route.operation << ": " << calls[i];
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
  ConstantBufferEntry entry{};
  entry.d3d11Buffer = Graphics_D3D11_ConstBufferInfo_Create(32, 0);
  ASSERT_NE(entry.d3d11Buffer, nullptr);
  EXPECT_EQ(g_D3D11ConstBufferCount, records + 1);
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(&entry), 0);
  EXPECT_EQ(entry.d3d11Buffer, nullptr);
  EXPECT_EQ(g_D3D11ConstBufferCount, records);
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(nullptr), 0);
}

TEST_F(HardwareRouteTest, Direct3D9RowsReachTheirOperations) {
  Start(directx::Interface::Direct3D9);
  ExpectRoutes(false);
  // Direct3D 9 has no constant buffers.
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(nullptr), -1);
  EXPECT_TRUE(CallTrace_Get().empty());
}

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
  d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
  EXPECT_EQ(sent.dialogBoxModeCalls, 2);  // 0, then 1
  EXPECT_EQ(sent.dialogBoxMode, 1);
  EXPECT_EQ(Graphics_Hardware_SetDialogBoxModeFlag(0), 0);
  sent = d3d9::RecordOf(g_D3D9Device);
  EXPECT_EQ(sent.dialogBoxModeCalls, 3);
  EXPECT_EQ(sent.dialogBoxMode, 0);
}

TEST_F(HardwareRouteTest, DialogBoxModeReachesDirect3D9WhateverTheApiAndEndsTheScene) {
  Start(directx::Interface::Direct3D9);
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  ASSERT_TRUE(d3d9::RecordOf(g_D3D9Device).sceneOpen);
  // The window procedure's call around its menu; the active API does not matter.
  g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
  EXPECT_EQ(Graphics_Hardware_SetDialogBoxMode(1), 0);
  const d3d9::DeviceRecord sent = d3d9::RecordOf(g_D3D9Device);
  EXPECT_FALSE(sent.sceneOpen);
  EXPECT_EQ(sent.dialogBoxMode, 1);
  g_GraphicsHardware.activeApi = kGraphicsApiD3D9;
}

TEST_F(HardwareRouteTest, ActivationRefreshesTheScreenOnlyWhenTheDeviceWasLost) {
  Start(directx::Interface::Direct3D9);
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Hardware_OnActivate(), 0);
  EXPECT_EQ(CallTrace_Get(), std::vector<std::string>{"Graphics_Hardware_OnActivate"});
  d3d9::SetDeviceLost(g_D3D9Device, true);
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Hardware_OnActivate(), 0);
  // The refresh re-applies the current mode through the back end, which
  // (keeping the size) restarts the input devices.
  const std::vector<std::string> calls = CallTrace_Get();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{calls[0], calls[1]}),
            (std::vector<std::string>{"Graphics_Hardware_OnActivate", "Graphics_D3D9_ChangeScreenMode"}));
  const auto end = std::find(calls.begin(), calls.end(), "Input_End");
  ASSERT_NE(end, calls.end());
  ASSERT_NE(end + 1, calls.end());
  EXPECT_EQ(*(end + 1), "Input_Start");
}

TEST_F(HardwareRouteTest, PumpSweepsOnlyTheDirect3D9Caches) {
  Start(directx::Interface::Direct3D9);
  CallTrace_Clear();
  Graphics_Hardware_PumpPending();
  EXPECT_EQ(CallTrace_Get(), (std::vector<std::string>{"Graphics_D3D9_MemoryTexture_ReleaseUnused",
                                                       "Graphics_D3D9_MemorySurface_ReleaseUnused"}));
}

}  // namespace
}  // namespace graphics_test
