#include "library/graphics/mask/RzMask_Hardware.h"

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"

namespace RuZiv {

// Masked drawing on either API blends through the mask's textures, which
// exist only with a mask screen. The player never makes one, so the mask
// is never active and the draw hooks leave every draw alone whichever API
// is active.
int Mask_Hardware_DrawBegin(const win32::RECT* /*rect*/) { return 0; }

int Mask_Hardware_DrawEnd(const win32::RECT* /*rect*/) { return 0; }

int Mask_Hardware_ReleaseSurfaces() {
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9) return Graphics_D3D9_Mask_ReleaseSurfaces();
  return 0;
}

}  // namespace RuZiv
