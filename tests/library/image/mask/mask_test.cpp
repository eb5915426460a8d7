// Masks as the player uses them: the handle type's life, the switch that
// always fails without a mask screen, and the bracket's depth counting.

#include <gtest/gtest.h>

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/mask/RzMask.h"

namespace image_test {
namespace {

using namespace RuZiv;

// The mask state is global, so it is reset on both sides of a test. The destructor ignores the
// result of Mask_Terminate, which is -1 when a test never initialised or has already terminated.
class MaskTest : public ::testing::Test {
 protected:
  MaskTest() { g_MaskState = MaskState{}; }
  ~MaskTest() override {
    Mask_Terminate();
    g_MaskState = MaskState{};
    CallTrace_Clear();
  }
};

const win32::RECT kRect{10, 10, 20, 20};

// Before Mask_Initialize, and again after Mask_Terminate, the calls answer -1. A second
// Mask_Initialize is refused too, so the two must be paired.
TEST_F(MaskTest, InitialisesOnceAndTerminatesOnce) {
  EXPECT_EQ(Mask_DeleteAll(), -1);
  EXPECT_EQ(Mask_Recreate(), -1);
  EXPECT_EQ(Mask_Terminate(), -1);
  ASSERT_EQ(Mask_Initialize(), 0);
  EXPECT_EQ(Mask_Initialize(), -1);
  EXPECT_EQ(g_HandleTypeTable[kHandleType_Mask].maximum, kMaskHandleMaximum);
  EXPECT_EQ(Mask_Recreate(), 0);  // creates nothing
  EXPECT_EQ(g_MaskState.maskBuffer, nullptr);
  EXPECT_EQ(Mask_DeleteAll(), 0);
  EXPECT_EQ(Mask_Terminate(), 0);
  EXPECT_EQ(g_HandleTypeTable[kHandleType_Mask].initialized, 0);
  EXPECT_EQ(Mask_Terminate(), -1);
}

TEST_F(MaskTest, DeletingAMaskFreesItsData) {
  ASSERT_EQ(Mask_Initialize(), 0);
  // Counted after the initialisation but before the handle exists, so whatever the handle and its
  // data allocate must be gone again for the counts to match.
  const std::int32_t before = Memory_GetAllocCount();
  const ObjectHandle handle = Handle_Create(kHandleType_Mask, 0, -1);
  ASSERT_GE(handle, 0);
  auto* entry = reinterpret_cast<MaskEntry*>(Handle_Lookup(handle));
  // The buffer comes from Memory_Alloc because the mask owns it from here on: Mask_DeleteAll frees
  // it along with the handle.
  entry->maskData = static_cast<std::uint8_t*>(Memory_Alloc(64, __FILE__, __LINE__));
  EXPECT_EQ(Mask_DeleteAll(), 0);
  EXPECT_EQ(Handle_Lookup(handle), nullptr);
  EXPECT_EQ(Memory_GetAllocCount(), before);
}

TEST_F(MaskTest, SwitchFailsWithoutAMaskScreen) {
  ASSERT_EQ(Mask_Initialize(), 0);
  // Enabling fails and leaves the switch off. Creating and releasing a screen still report 0, so
  // their success doesn't mean that masking is available.
  EXPECT_EQ(Mask_SetEnabled(1), -1);
  EXPECT_EQ(Mask_IsEnabled(), 0);
  EXPECT_EQ(g_MaskState.active, 0);
  EXPECT_EQ(Mask_CreateScreen(0, 640, 480), 0);
  EXPECT_EQ(Mask_ReleaseScreen(), 0);
}

// The brackets are run without Mask_Initialize: they return 0 and count their depth regardless.
TEST_F(MaskTest, NestedBracketsCountTheirDepth) {
  EXPECT_EQ(Mask_DrawBegin(kRect), 0);
  EXPECT_EQ(Mask_DrawBegin(kRect), 0);
  EXPECT_EQ(g_MaskState.depth, 2);
  EXPECT_EQ(Mask_DrawEnd(kRect), 0);
  EXPECT_EQ(Mask_DrawEnd(kRect), 0);
  EXPECT_EQ(g_MaskState.depth, 0);
}

TEST_F(MaskTest, AnExtraEndMakesTheDepthNegative) {
  EXPECT_EQ(Mask_DrawEnd(kRect), 0);
  EXPECT_EQ(g_MaskState.depth, -1);
  // The next begin brings it back to 0, not to the outermost level.
  EXPECT_EQ(Mask_DrawBegin(kRect), 0);
  EXPECT_EQ(g_MaskState.depth, 0);
  EXPECT_EQ(Mask_DrawBegin(kRect), 0);
  EXPECT_EQ(g_MaskState.depth, 1);
  EXPECT_EQ(Mask_DrawEnd(kRect), 0);
  EXPECT_EQ(g_MaskState.depth, 0);
}

TEST_F(MaskTest, ADeferredEndIsClearedByTheNextBegin) {
  // Set by hand, to put the state where a begin finds an end still pending.
  g_MaskState.deferredEnd = 1;
  EXPECT_EQ(Mask_DrawBegin(kRect), 0);
  EXPECT_EQ(g_MaskState.deferredEnd, 0);
  EXPECT_EQ(g_MaskState.depth, 1);  // inactive: no end was run for it
  // Balances the begin above.
  Mask_DrawEnd(kRect);
}

}  // namespace
}  // namespace image_test
