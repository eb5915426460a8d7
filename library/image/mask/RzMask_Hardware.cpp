#include "library/image/mask/RzMask_Hardware.h"

namespace RuZiv {

// Masked drawing on either API blends through the mask's textures, which
// exist only with a mask screen. The player never makes one, so neither
// back end holds mask objects, the mask is never active, and the hooks
// leave every draw alone whichever API is active.
int Mask_Hardware_DrawBegin(const win32::RECT* /*rect*/) { return 0; }

int Mask_Hardware_DrawEnd(const win32::RECT* /*rect*/) { return 0; }

int Mask_Hardware_ReleaseSurfaces() { return 0; }

}  // namespace RuZiv
