// The mask's colour buffer as the Direct3D 9 draw target: while masked
// drawing is on, everything is drawn into it and later blended onto the
// real target through the mask.

#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/mask/RzMask.h"

namespace RuZiv {

d3d9::IDirect3DSurface9* Graphics_D3D9_MaskColourSurface() {
  return g_MaskState.active != 0 ? g_MaskState.d3d9ColourSurface : nullptr;
}

int Graphics_D3D9_Mask_ReleaseSurfaces() {
  if (g_MaskState.d3d9ColourSurface != nullptr) GraphicsApi_IUnknown_Release(g_MaskState.d3d9ColourSurface);
  g_MaskState.d3d9ColourSurface = nullptr;
  return 0;
}

}  // namespace RuZiv
