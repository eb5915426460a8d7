// The Live2D part's start-up and shut-down. Without the core library (the
// normal run) the start fails quietly and leaves nothing behind; with the
// scripted library it registers the handle type, starts the framework and
// opens the shader package of the API in use, whose text is decoded only
// once per run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/model/live2d/RzLive2D.h"
#include "library/model/live2d/RzLive2DCore.h"
#include "library/model/live2d/RzLive2DShaderPackages.h"
#include "tests/library/model/scripted_core_library.h"

namespace model_test {
namespace {

using namespace RuZiv;

const char* const kShaderMembers[] = {"Live2D.vso", "Live2DMasked.vso", "Live2DMask.pso", "Live2D.pso",
                                      "Live2DMasked.pso"};

// Runs with the given API, restores the API and ends the part afterwards,
// and checks that no block of the layer's heap is left.
class Live2DStartupTest : public ::testing::Test {
 protected:
  Live2DStartupTest() : savedApi_(g_GraphicsHardware.activeApi) {
    Log_ClearMemoryText();
    blocksBefore_ = Memory_GetAllocCount();
  }
  ~Live2DStartupTest() override {
    Live2D_TerminateSystem();
    g_GraphicsHardware.activeApi = savedApi_;
    EXPECT_EQ(Memory_GetAllocCount(), blocksBefore_);
  }
  static bool TypeRegistered() { return g_HandleTypeTable[kHandleType_Live2DModel].initialized != 0; }
  static void ExpectEnded() {
    EXPECT_EQ(g_Live2D.initialised, 0);
    EXPECT_FALSE(TypeRegistered());
    EXPECT_EQ(g_Live2DFramework.trueValue, nullptr);
    EXPECT_EQ(g_Live2DFramework.falseValue, nullptr);
    EXPECT_EQ(g_Live2DFramework.errorValue, nullptr);
    EXPECT_EQ(g_Live2DFramework.nullValue, nullptr);
    EXPECT_EQ(g_Live2DFramework.emptyKeys, nullptr);
    EXPECT_EQ(g_Live2D.idTable, nullptr);
    EXPECT_EQ(g_Live2D.shaderPackage, nullptr);
    EXPECT_FALSE(g_Live2D.shaderReader.open);
    EXPECT_EQ(g_Live2DCore.module, nullptr);
    EXPECT_FALSE(ScriptedCoreLibrary::IsLoaded());
  }
  static void ExpectShadersOpen() {
    ASSERT_TRUE(g_Live2D.shaderReader.open);
    for (const char* member : kShaderMembers) {
      std::uint64_t position = 0, size = 0;
      EXPECT_EQ(RzaReader_GetMemberImage(&g_Live2D.shaderReader, member, &position, &size), 0) << member;
      EXPECT_GT(size, 0u) << member;
      // Each member is GLSL text.
      const std::uint8_t* image = RzaReader_GetImage(&g_Live2D.shaderReader);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(image + position), 9), "#version ") << member;
    }
  }

  GraphicsHardwareApi savedApi_;
  std::int32_t blocksBefore_ = 0;
};

TEST_F(Live2DStartupTest, WithoutTheCoreLibraryTheStartFailsAndLeavesNothing) {
  for (GraphicsHardwareApi api : {kGraphicsApiSoftware, kGraphicsApiD3D9, kGraphicsApiD3D11}) {
    SCOPED_TRACE(api);
    g_GraphicsHardware.activeApi = api;
    EXPECT_EQ(Live2D_InitializeSystem(), -1);
    ExpectEnded();
    EXPECT_EQ(Live2D_DeleteAll(), -1);
  }
  // Not a word in the log: the missing library is the normal case.
  EXPECT_EQ(Log_GetMemoryText(), u"");
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore_);
}

TEST_F(Live2DStartupTest, WithTheCoreLibraryEachHardwareApiOpensItsOwnPackage) {
  ScriptedCoreLibrary library;
  for (GraphicsHardwareApi api : {kGraphicsApiD3D11, kGraphicsApiD3D9}) {
    SCOPED_TRACE(api);
    g_GraphicsHardware.activeApi = api;
    ASSERT_EQ(Live2D_InitializeSystem(), 0);
    EXPECT_EQ(g_Live2D.initialised, 1);
    EXPECT_TRUE(TypeRegistered());
    EXPECT_EQ(g_HandleTypeTable[kHandleType_Live2DModel].maximum, kLive2DModelMaximum);
    EXPECT_NE(g_Live2DFramework.errorValue, nullptr);
    EXPECT_NE(g_Live2D.idTable, nullptr);
    EXPECT_TRUE(ScriptedCoreLibrary::IsLoaded());
    ExpectShadersOpen();
    EXPECT_EQ(Live2D_DeleteAll(), 0);

    // Started already: nothing happens again.
    const std::size_t lookups = library.Lookups().size();
    EXPECT_EQ(Live2D_InitializeSystem(), 0);
    EXPECT_EQ(library.Lookups().size(), lookups);

    EXPECT_EQ(Live2D_TerminateSystem(), 0);
    ExpectEnded();
    EXPECT_EQ(Live2D_TerminateSystem(), 0);  // a second end is harmless
  }
  EXPECT_TRUE(library.Calls().empty());
}

TEST_F(Live2DStartupTest, UnderSoftwareDrawingTheLibraryIsLoadedAndReleasedAgain) {
  ScriptedCoreLibrary library;
  g_GraphicsHardware.activeApi = kGraphicsApiSoftware;
  EXPECT_EQ(Live2D_InitializeSystem(), -1);
  EXPECT_EQ(library.Lookups().size(), 36u);  // it was loaded and bound
  ExpectEnded();
  EXPECT_EQ(Log_GetMemoryText(), u"Live2DCubismCore.dll の読み込みに成功しました\n");
}

TEST_F(Live2DStartupTest, ThePackageTextIsDecodedOnlyOncePerRun) {
  ScriptedCoreLibrary library;
  g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
  const char* text = Live2D_ShaderPackageText(kGraphicsApiD3D11);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    // Decoding the already decoded bytes again would garble them and the
    // archive would not open.
    ASSERT_EQ(Live2D_InitializeSystem(), 0);
    EXPECT_EQ(g_Live2D.packageDecoded[1], 1);
    ExpectShadersOpen();
    // The text's storage holds the LZ block now: its first four bytes are
    // the decoded size of the package the reader reads.
    std::uint32_t decodedSize = 0;
    std::memcpy(&decodedSize, text, 4);
    EXPECT_EQ(decodedSize, g_Live2D.shaderReader.imageSize);
    Live2D_TerminateSystem();
  }
}

// A model object that notes its end.
int g_modelsEnded = 0;
class NotedModel : public Live2DModelObject {
 public:
  ~NotedModel() override { ++g_modelsEnded; }
};

TEST_F(Live2DStartupTest, HandlesStartWithTheirValuesAndEndTheirModelObject) {
  ScriptedCoreLibrary library;
  g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
  ASSERT_EQ(Live2D_InitializeSystem(), 0);
  const ObjectHandle first = Handle_Create(kHandleType_Live2DModel, 0, -1);
  const ObjectHandle second = Handle_Create(kHandleType_Live2DModel, 0, -1);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  auto* data = reinterpret_cast<Live2DModelHandleData*>(Handle_Lookup(first));
  const float expected[5] = {0, 0, 1, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(data->values[i], expected[i]) << i;
  EXPECT_EQ(data->model, nullptr);
  data->model = Live2DFramework_New<NotedModel>();
  reinterpret_cast<Live2DModelHandleData*>(Handle_Lookup(second))->model = Live2DFramework_New<NotedModel>();

  g_modelsEnded = 0;
  EXPECT_EQ(Handle_Delete(first), 0);
  EXPECT_EQ(g_modelsEnded, 1);
  // The shut-down deletes the rest.
  Live2D_TerminateSystem();
  EXPECT_EQ(g_modelsEnded, 2);
  EXPECT_EQ(Handle_Lookup(second), nullptr);
}

}  // namespace
}  // namespace model_test
