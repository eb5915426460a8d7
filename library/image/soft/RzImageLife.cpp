/*
 * Holds the mask switch in one process-wide variable, off at the start, while the soft-image calls
 * only record their names and return the recorder's result.
 */
#include "library/image/soft/RzImageLife.h"

#include "library/core/system/RzCallTrace.h"

namespace RuZiv {

namespace {
int g_MaskEnabled = 0;
}  // namespace

int Mask_IsEnabled() { return g_MaskEnabled; }

int Mask_SetEnabled(int enabled) {
  CallTrace_Record("Mask_SetEnabled");
  g_MaskEnabled = enabled;
  return 0;
}

int SoftImage_Initialize() { return CallTrace_Record("SoftImage_Initialize"); }

int SoftImage_Terminate() { return CallTrace_Record("SoftImage_Terminate"); }

int SoftImage_DeleteAll() { return CallTrace_Record("SoftImage_DeleteAll"); }

}  // namespace RuZiv
