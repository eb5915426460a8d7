#include "library/graphics/RzGraphicsHardware.h"

namespace RuZiv {

GraphicsHardwareState g_GraphicsHardware = {1, 0, kGraphicsApiSoftware, 0, nullptr, 0};

bool Graphics_IsHardwareUsed() { return g_GraphicsHardware.hardwareUsed != 0; }

void* Graphics_Hardware_GetDirectDrawObject() { return g_GraphicsHardware.directDrawObject; }

int Graphics_Hardware_GetDialogBoxModeFlag() { return g_GraphicsHardware.dialogBoxMode; }

int Graphics_Hardware_SetDialogBoxModeFlag(int flag) {
  g_GraphicsHardware.dialogBoxMode = flag;
  return 0;
}

}  // namespace RuZiv
