/*
 * Connects soft images to the handle system, which calls back here to release an entry's image
 * when its handle is deleted.
 */
#include "library/image/soft/RzSoftImage.h"

#include "library/core/system/RzCallTrace.h"

namespace RuZiv {

namespace {

// Set only after registration succeeds, so a failed start can be tried again.
int g_SoftImageRegistered = 0;

}  // namespace

int SoftImage_OnDelete(HandleEntryHeader* entry) {
  // The cast relies on the header being the first member of SoftImageEntry.
  BaseImage_Release(&reinterpret_cast<SoftImageEntry*>(entry)->image);
  return 0;
}

// The library's start and end record these calls, so their order can be
// read back.
int SoftImage_Initialize() {
  CallTrace_Record("SoftImage_Initialize");
  if (g_SoftImageRegistered != 0) return -1;
  if (HandleType_Register(kHandleType_SoftImage, static_cast<int>(sizeof(SoftImageEntry)), kSoftImageMaximum,
                          nullptr, SoftImage_OnDelete, u"SoftImage") != 0) {
    return -1;
  }
  g_SoftImageRegistered = 1;
  return 0;
}

int SoftImage_DeleteAll() {
  CallTrace_Record("SoftImage_DeleteAll");
  return HandleType_DeleteAll(kHandleType_SoftImage, nullptr);
}

int SoftImage_Terminate() {
  CallTrace_Record("SoftImage_Terminate");
  if (g_SoftImageRegistered == 0) return -1;
  g_SoftImageRegistered = 0;
  HandleType_Unregister(kHandleType_SoftImage);
  return 0;
}

}  // namespace RuZiv
