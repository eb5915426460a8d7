// Soft images: the handle type's registration and its entries' images.

#include <gtest/gtest.h>

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/image/soft/RzSoftImage.h"

namespace image_test {
namespace {

using namespace RuZiv;

TEST(SoftImageTest, RegistersOnceAndReleasesEntryImages) {
  // Terminating an unregistered type fails, so this test needs the type to be unregistered when it
  // starts.
  EXPECT_EQ(SoftImage_Terminate(), -1);
  ASSERT_EQ(SoftImage_Initialize(), 0);
  EXPECT_EQ(SoftImage_Initialize(), -1);
  EXPECT_EQ(g_HandleTypeTable[kHandleType_SoftImage].maximum, kSoftImageMaximum);

  // Counted before the handle exists, so the final comparison covers the entry as well as its
  // image.
  const std::int32_t before = Memory_GetAllocCount();
  const ObjectHandle handle = Handle_Create(kHandleType_SoftImage, 0, -1);
  ASSERT_GE(handle, 0);
  auto* entry = reinterpret_cast<SoftImageEntry*>(Handle_Lookup(handle));
  // The image is built straight into the entry and not released here: SoftImage_DeleteAll has to
  // free its pixels along with the handle, or the count stays too high.
  ASSERT_EQ(BaseImage_CreateXRGB8(8, 8, &entry->image), 0);
  EXPECT_EQ(SoftImage_DeleteAll(), 0);
  EXPECT_EQ(Handle_Lookup(handle), nullptr);
  EXPECT_EQ(Memory_GetAllocCount(), before);

  EXPECT_EQ(SoftImage_Terminate(), 0);
  EXPECT_EQ(g_HandleTypeTable[kHandleType_SoftImage].initialized, 0);
  EXPECT_EQ(SoftImage_Terminate(), -1);
}

}  // namespace
}  // namespace image_test
