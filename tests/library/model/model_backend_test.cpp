// The eleven back-end operations: dispatched by the API in use, nothing at
// all under software drawing, the empty bodies of each renderer, and the
// contract both renderers keep (handles checked, buffers built once, a
// base handing on to its models), read from the call record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/model/RzModelDraw.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererD3D11.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

// Every operation once, with arguments no body may touch under software
// drawing (null records, handles of nothing).
void CallEveryOperation() {
  EXPECT_EQ(Model_Hardware_Terminate(), 0);
  EXPECT_EQ(Model_Hardware_TerminateBase(nullptr), 0);
  EXPECT_EQ(Model_Hardware_ReleaseBaseData(nullptr), 0);
  EXPECT_EQ(Model_Hardware_CreateBaseBuffers(-1, 1, 0), 0);
  EXPECT_EQ(Model_Hardware_CreateModelBuffers(-1, 0), 0);
  EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(-1), 0);
  EXPECT_EQ(Model_Hardware_ReleaseModelBuffers(-1), 0);
  EXPECT_EQ(Model_Hardware_UpdateShapes(-1), 0);
  EXPECT_EQ(Model_Hardware_DrawBegin(nullptr), 0);
  EXPECT_EQ(Model_Hardware_DrawEnd(), 0);
  Model_Hardware_DrawMesh(nullptr, -1);
}

class SoftwareBackEnd : public ModelLayerTest {
 protected:
  SoftwareBackEnd() : ModelLayerTest(0) {}
};

TEST_F(SoftwareBackEnd, UnderSoftwareDrawingEveryOperationDoesNothing) {
  g_ModelD3D11WorkBuffer.data = Memory_Alloc(8, __FILE__, __LINE__);
  g_ModelD3D11WorkBuffer.size = 8;
  TakeCalls();
  CallEveryOperation();
  EXPECT_TRUE(BackEndCalls().empty());
  // Not even the Direct3D 11 work buffer was touched.
  EXPECT_NE(g_ModelD3D11WorkBuffer.data, nullptr);
  EXPECT_EQ(g_ModelD3D11WorkBuffer.size, 8u);
  Memory_Free(g_ModelD3D11WorkBuffer.data);
  g_ModelD3D11WorkBuffer = {};
}

TEST_F(ModelLayerTest, EachApiReachesItsOwnRendererAndTheEmptyBodiesDoNothing) {
  struct Case {
    int api;
    std::vector<std::string> calls;
  } cases[] = {
      {1, {"MDL_D3D9_CreateBaseBuffers", "MDL_D3D9_CreateModelBuffers", "MDL_D3D9_ReleaseBaseBuffers",
           "MDL_D3D9_ReleaseModelBuffers", "MDL_D3D9_UpdateShapes", "MDL_D3D9_DrawBegin"}},
      {2, {"MDL_D3D11_CreateBaseBuffers", "MDL_D3D11_CreateModelBuffers", "MDL_D3D11_ReleaseBaseBuffers",
           "MDL_D3D11_ReleaseModelBuffers", "MDL_D3D11_UpdateShapes", "MDL_D3D11_DrawBegin",
           "MDL_D3D11_RestoreWorld"}},
  };
  // A Direct3D 9 device that can draw models from device buffers.
  const D3D9DeviceInfo savedInfo = g_D3D9DeviceInfo;
  g_D3D9DeviceInfo.vertexShader20 = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.api);
    g_GraphicsHardware.activeApi = c.api;
    TakeCalls();
    // Handles of nothing: every handle operation refuses.
    EXPECT_EQ(Model_Hardware_Terminate(), 0);
    EXPECT_EQ(Model_Hardware_TerminateBase(nullptr), 0);
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(-1, 1, 0), -1);
    EXPECT_EQ(Model_Hardware_CreateModelBuffers(-1, 0), -1);
    EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(-1), -1);
    EXPECT_EQ(Model_Hardware_ReleaseModelBuffers(-1), -1);
    EXPECT_EQ(Model_Hardware_UpdateShapes(-1), -1);
    EXPECT_EQ(Model_Hardware_DrawBegin(nullptr), 0);
    EXPECT_EQ(Model_Hardware_DrawEnd(), 0);
    EXPECT_EQ(BackEndCalls(), c.calls);
  }
  g_D3D9DeviceInfo = savedInfo;
}

// Direct3D 9 builds device buffers only on a device made for mixed vertex
// processing or with vertex shader 2.0; on any other the build returns at
// once, before it even looks at the handle, and the base stays unbuilt
// (its lists are drawn from system memory).
TEST_F(ModelLayerTest, Direct3D9BuildsNoBuffersOnADeviceThatCannotDrawFromThem) {
  const D3D9DeviceInfo savedInfo = g_D3D9DeviceInfo;
  g_GraphicsHardware.activeApi = 1;
  const ObjectHandle base = MakeBase(BaseLayout{});
  struct Case {
    const char* device;
    int mixedVertexProcessing;
    int vertexShader20;
    bool built;
  } cases[] = {
      {"neither", 0, 0, false},
      {"mixed vertex processing", 1, 0, true},
      {"vertex shader 2.0", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    g_D3D9DeviceInfo.mixedVertexProcessing = c.mixedVertexProcessing;
    g_D3D9DeviceInfo.vertexShader20 = c.vertexShader20;
    Base(base)->deviceBuffersBuilt = 0;
    TakeCalls();
    EXPECT_EQ(Model_RestoreDeviceObjects(0), 0);
    EXPECT_EQ(Base(base)->deviceBuffersBuilt, c.built ? 1 : 0);
    EXPECT_EQ(BackEndCalls(), c.built ? std::vector<std::string>{"MDL_D3D9_CreateBaseBuffers"}
                                      : std::vector<std::string>{});
    // Not even a handle of nothing is refused on such a device.
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(-1, 1, 0), c.built ? -1 : 0);
  }
  g_D3D9DeviceInfo = savedInfo;
}

TEST_F(ModelLayerTest, TheRenderersEndTheirOwnDataOnly) {
  // Direct3D 9 keeps two arrays per triangle list, Direct3D 11 one.
  ModelBaseTriangleList list{};
  const std::int32_t before = Memory_GetAllocCount();
  list.d3d9SystemVertices = Memory_Alloc(16, __FILE__, __LINE__);
  list.d3d9ExpandedPositions = Memory_Alloc(16, __FILE__, __LINE__);
  list.d3d11SystemVertices = Memory_Alloc(16, __FILE__, __LINE__);
  g_GraphicsHardware.activeApi = 1;
  EXPECT_EQ(Model_Hardware_ReleaseBaseData(&list), 0);
  EXPECT_EQ(list.d3d9SystemVertices, nullptr);
  EXPECT_EQ(list.d3d9ExpandedPositions, nullptr);
  EXPECT_NE(list.d3d11SystemVertices, nullptr);
  g_GraphicsHardware.activeApi = 2;
  EXPECT_EQ(Model_Hardware_ReleaseBaseData(&list), 0);
  EXPECT_EQ(list.d3d11SystemVertices, nullptr);
  EXPECT_EQ(Memory_GetAllocCount(), before);

  // Only Direct3D 11 ends a shared work buffer.
  g_ModelD3D11WorkBuffer.data = Memory_Alloc(32, __FILE__, __LINE__);
  g_ModelD3D11WorkBuffer.size = 32;
  g_GraphicsHardware.activeApi = 1;
  EXPECT_EQ(Model_Hardware_Terminate(), 0);
  EXPECT_EQ(g_ModelD3D11WorkBuffer.size, 32u);
  g_GraphicsHardware.activeApi = 2;
  EXPECT_EQ(Model_Hardware_Terminate(), 0);
  EXPECT_EQ(g_ModelD3D11WorkBuffer.data, nullptr);
  EXPECT_EQ(g_ModelD3D11WorkBuffer.size, 0u);
}

TEST_F(ModelLayerTest, BuffersAreBuiltOnceAndABaseHandsOnToItsModels) {
  BaseLayout layout;
  layout.frames = {FrameLayout{}, FrameLayout{0}};
  layout.frames[1].shapeCount = 1;
  layout.shapeCount = 1;
  layout.meshes = {MeshLayout{0}, MeshLayout{1}};
  layout.meshes[1].hasShapes = 1;
  const ObjectHandle base = MakeBase(layout);
  const ObjectHandle first = MakeModel(base);
  const ObjectHandle second = MakeModel(base);
  const ObjectHandle unbuilt = MakeBase(BaseLayout{});
  TakeCalls();

  EXPECT_EQ(Model_RestoreDeviceObjects(0), 0);
  EXPECT_EQ(BackEndCalls(), (std::vector<std::string>{"MDL_D3D11_CreateBaseBuffers", "MDL_D3D11_CreateModelBuffers",
                                                      "MDL_D3D11_CreateModelBuffers", "MDL_D3D11_CreateBaseBuffers"}));
  EXPECT_EQ(Base(base)->deviceBuffersBuilt, 1);
  EXPECT_EQ(Base(base)->deviceBuffersFlag, 1);
  // The models' shape buffers wait to be filled by the next draw.
  EXPECT_EQ(Model(first)->shapesDirty, 1);
  EXPECT_EQ(Model(first)->frames[1].shapeDirty, 1);
  EXPECT_EQ(Model(first)->frames[0].shapeDirty, 0);
  EXPECT_EQ(Model_Hardware_UpdateShapes(first), 0);
  EXPECT_EQ(Model(first)->shapesDirty, 0);
  EXPECT_EQ(Model(first)->frames[1].shapeDirty, 0);

  // Built already: its models are not touched again.
  TakeCalls();
  EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
  EXPECT_EQ(BackEndCalls(), std::vector<std::string>{"MDL_D3D11_CreateBaseBuffers"});

  // Before the device goes: each base hands on to its models, then every
  // model is released once more by the loop.
  Base(unbuilt)->deviceBuffersBuilt = 0;
  EXPECT_EQ(Model_ReleaseDeviceObjects(), 0);
  EXPECT_EQ(BackEndCalls(),
            (std::vector<std::string>{"MDL_D3D11_ReleaseBaseBuffers", "MDL_D3D11_ReleaseModelBuffers",
                                      "MDL_D3D11_ReleaseModelBuffers", "MDL_D3D11_ReleaseBaseBuffers",
                                      "MDL_D3D11_ReleaseModelBuffers", "MDL_D3D11_ReleaseModelBuffers"}));
  EXPECT_EQ(Base(base)->deviceBuffersBuilt, 0);

  // A base never built releases nothing and leaves its models alone.
  EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(base), 0);
  EXPECT_EQ(BackEndCalls(), std::vector<std::string>{"MDL_D3D11_ReleaseBaseBuffers"});
  (void)second;
  Model_DeleteAll();
  Model_DeleteAllBases();
}

TEST_F(ModelLayerTest, ModelOperationsRefuseWhileTheLayerIsDown) {
  const ObjectHandle model = MakeModel(MakeBase(BaseLayout{}));
  g_ModelSystem.initialised = 0;
  EXPECT_EQ(Model_Hardware_CreateModelBuffers(model, 0), -1);
  EXPECT_EQ(Model_Hardware_UpdateShapes(model), -1);
  EXPECT_EQ(Model_DrawPending(Model(model)), -1);
  g_ModelSystem.initialised = 1;
  EXPECT_EQ(Model_Hardware_CreateModelBuffers(model, 0), 0);
  // A base handle is no model handle, and the reverse.
  EXPECT_EQ(Model_Hardware_UpdateShapes(Model(model)->baseHandle), -1);
  EXPECT_EQ(Model_Hardware_CreateBaseBuffers(model, 1, 0), -1);
  Model_DeleteAll();
  Model_DeleteAllBases();
}

}  // namespace
}  // namespace model_test
