// The binding of the outside core library: absent (the normal run here) it
// is silent and leaves nothing loaded; present (a scripted stand-in) every
// name is looked up in table order into its own slot, and the first missing
// name is logged by its decorated name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/model/live2d/RzLive2DCore.h"
#include "tests/library/model/scripted_core_library.h"

namespace model_test {
namespace {

using namespace RuZiv;

// The 36 exported names in the order the library's interface lists them,
// written out here independently of the binding's table.
const std::vector<std::string> kNamesInOrder = {
    "csmGetVersion", "csmGetLatestMocVersion", "csmGetMocVersion", "csmGetLogFunction", "csmSetLogFunction",
    "csmReviveMocInPlace", "csmGetSizeofModel", "csmInitializeModelInPlace", "csmUpdateModel",
    "csmReadCanvasInfo", "csmGetParameterCount", "csmGetParameterIds", "csmGetParameterMinimumValues",
    "csmGetParameterMaximumValues", "csmGetParameterDefaultValues", "csmGetParameterValues", "csmGetPartCount",
    "csmGetPartIds", "csmGetPartOpacities", "csmGetPartParentPartIndices", "csmGetDrawableCount",
    "csmGetDrawableIds", "csmGetDrawableConstantFlags", "csmGetDrawableDynamicFlags",
    "csmGetDrawableTextureIndices", "csmGetDrawableDrawOrders", "csmGetDrawableRenderOrders",
    "csmGetDrawableOpacities", "csmGetDrawableMaskCounts", "csmGetDrawableMasks", "csmGetDrawableVertexCounts",
    "csmGetDrawableVertexPositions", "csmGetDrawableVertexUvs", "csmGetDrawableIndexCounts",
    "csmGetDrawableIndices", "csmResetDrawableDynamicFlags"};

const std::u16string kLoadedLine = u"Live2DCubismCore.dll の読み込みに成功しました\n";

class CoreBindingTest : public ::testing::Test {
 protected:
  CoreBindingTest() { Log_ClearMemoryText(); }
  ~CoreBindingTest() override { Live2D_UnloadCoreDll(); }
  static bool AllSlotsNull() {
    for (win32::FARPROC entry : g_Live2DCore.entries)
      if (entry != nullptr) return false;
    return true;
  }
};

TEST_F(CoreBindingTest, WithoutTheLibraryLoadingFailsSilentlyAndLeavesNothing) {
  EXPECT_EQ(Live2D_LoadCoreDll(), -1);
  EXPECT_EQ(g_Live2DCore.module, nullptr);
  EXPECT_TRUE(AllSlotsNull());
  EXPECT_EQ(Log_GetMemoryText(), u"");
  // Unloading what was never loaded is harmless.
  EXPECT_EQ(Live2D_UnloadCoreDll(), 0);
  EXPECT_EQ(Live2D_EndCore(), 0);
  EXPECT_TRUE(AllSlotsNull());
}

TEST_F(CoreBindingTest, EveryNameIsLookedUpInOrderIntoItsOwnSlot) {
  ScriptedCoreLibrary library;
  EXPECT_EQ(Live2D_LoadCoreDll(), 0);
  EXPECT_EQ(library.Lookups(), kNamesInOrder);
  for (std::size_t i = 0; i < kNamesInOrder.size(); ++i)
    EXPECT_EQ(g_Live2DCore.entries[i], library.AddressOf(kNamesInOrder[i])) << kNamesInOrder[i];
  EXPECT_EQ(Log_GetMemoryText(), kLoadedLine);
  EXPECT_TRUE(library.Calls().empty());  // bound, never called
  EXPECT_TRUE(ScriptedCoreLibrary::IsLoaded());

  // Loaded already: nothing is looked up or logged again.
  EXPECT_EQ(Live2D_LoadCoreDll(), 0);
  EXPECT_EQ(library.Lookups().size(), kNamesInOrder.size());
  EXPECT_EQ(Log_GetMemoryText(), kLoadedLine);

  EXPECT_EQ(Live2D_EndCore(), 0);
  EXPECT_FALSE(ScriptedCoreLibrary::IsLoaded());
  EXPECT_EQ(g_Live2DCore.module, nullptr);
  EXPECT_TRUE(AllSlotsNull());
}

TEST_F(CoreBindingTest, OnlyTheFirstMissingNameIsLoggedAndTheLibraryStaysLoaded) {
  struct Case {
    std::vector<std::string> missing;
    std::u16string message;
  } cases[] = {
      {{"csmResetDrawableDynamicFlags"},
       u"Error : Live2D API _csmResetDrawableDynamicFlags@4\tを取得できませんでした\n"},
      {{"csmUpdateModel", "csmGetVersion"}, u"Error : Live2D API _csmGetVersion@0\t\t\t\t\tを取得できませんでした\n"},
      {{"csmInitializeModelInPlace"},
       u"Error : Live2D API _csmInitializeModelInPlace@12\t\tを取得できませんでした\n"},
      {{"csmReadCanvasInfo", "csmGetDrawableMasks"},
       u"Error : Live2D API _csmReadCanvasInfo@16\t\t\t\tを取得できませんでした\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing.front());
    Log_ClearMemoryText();
    ScriptedCoreLibrary library(c.missing);
    EXPECT_EQ(Live2D_LoadCoreDll(), -1);
    EXPECT_EQ(Log_GetMemoryText(), kLoadedLine + c.message);
    // All 36 were still looked up; the missing ones stay null.
    EXPECT_EQ(library.Lookups(), kNamesInOrder);
    for (std::size_t i = 0; i < kNamesInOrder.size(); ++i)
      EXPECT_EQ(g_Live2DCore.entries[i], library.AddressOf(kNamesInOrder[i])) << kNamesInOrder[i];
    EXPECT_TRUE(ScriptedCoreLibrary::IsLoaded());
    // The handle is set: a second load reports success without a word.
    EXPECT_EQ(Live2D_LoadCoreDll(), 0);
    EXPECT_EQ(Log_GetMemoryText(), kLoadedLine + c.message);
    EXPECT_EQ(Live2D_UnloadCoreDll(), 0);
    EXPECT_FALSE(ScriptedCoreLibrary::IsLoaded());
    EXPECT_TRUE(AllSlotsNull());
  }
}

}  // namespace
}  // namespace model_test
