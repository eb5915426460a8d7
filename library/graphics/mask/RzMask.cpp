// The mask module's life, its handles and the mask-screen switch.

#include "library/graphics/mask/RzMask.h"

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/mask/RzMask_Hardware.h"

namespace RuZiv {

MaskState g_MaskState{};

int Mask_Initialize() {
  if (g_MaskState.initialised != 0) return -1;
  if (HandleType_Register(kHandleType_Mask, static_cast<int>(sizeof(MaskEntry)), kMaskHandleMaximum, nullptr,
                          Mask_OnDelete, u"Mask") != 0) {
    return -1;
  }
  g_MaskState.initialised = 1;
  return 0;
}

int Mask_Terminate() {
  if (g_MaskState.initialised == 0) return -1;
  if (g_MaskState.enabled != 0) Mask_SetEnabled(0);
  Mask_ReleaseScreen();
  g_MaskState.screenRequested = 0;
  g_MaskState.active = 0;
  HandleType_DeleteAll(kHandleType_Mask, nullptr);
  g_MaskState.initialised = 0;
  HandleType_Unregister(kHandleType_Mask);
  return 0;
}

int Mask_DeleteAll() {
  if (g_MaskState.initialised == 0) return -1;
  return HandleType_DeleteAll(kHandleType_Mask, nullptr);
}

int Mask_OnDelete(HandleEntryHeader* entry) {
  auto* mask = reinterpret_cast<MaskEntry*>(entry);
  Memory_Free(mask->maskData);
  mask->maskData = nullptr;
  return 0;
}

int Mask_IsEnabled() { return g_MaskState.enabled; }

int Mask_SetEnabled(int /*enabled*/) {
  // The window's move handler switches the mask off and on again; the
  // call is recorded so that the library's tests can tell it apart.
  CallTrace_Record("Mask_SetEnabled");
  // Drawing through the mask needs a mask screen, which the player never
  // makes: the switch fails and changes nothing.
  return -1;
}

int Mask_CreateScreen(int createFlag, int /*width*/, int /*height*/) {
  // Every caller passes the request flag, and the player never requests a
  // mask screen: nothing is made. (There is no mask-screen machinery to
  // make one with.)
  return createFlag == 0 ? 0 : -1;
}

int Mask_ReleaseScreen() {
  // The device reset's order is checked through the call trace.
  CallTrace_Record("Mask_ReleaseScreen");
  Memory_Free(g_MaskState.maskBuffer);
  g_MaskState.maskBuffer = nullptr;
  g_MaskState.screenWidth = 0;
  g_MaskState.screenHeight = 0;
  if (g_MaskState.maskImageMade == 1) {
    MemImgRelease(&g_MaskState.maskImage);
    g_MaskState.maskImageMade = 0;
  }
  Mask_Hardware_ReleaseSurfaces();
  return 0;
}

int Mask_Recreate() {
  CallTrace_Record("Mask_Recreate");
  if (g_MaskState.initialised == 0) return -1;
  int width = 0;
  int height = 0;
  Graphics_Graph_QuerySize(Graphics_DrawTarget_Get(), &width, &height);
  Mask_CreateScreen(g_MaskState.screenRequested, width, height);
  if (g_MaskState.enabled != 0) Mask_SetEnabled(1);
  return 0;
}

}  // namespace RuZiv
