// The Direct3D 9 entries that exist only for the front end's dispatch:
// forwarders whose dispatcher answers 0 whatever the operation returned,
// the fog switch sent again on the way back to 3D drawing, and the shader
// model the device offers.

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

int Graphics_D3D9_Entry_SetFilter(int filter) {
  Graphics_D3D9_SetFilter(filter);
  return 0;
}

int Graphics_D3D9_Entry_SetViewMatrix(const Matrix4F* matrix) {
  Graphics_D3D9_SetViewMatrix(matrix);
  return 0;
}

int Graphics_D3D9_Entry_SwitchFog(int on) {
  Graphics_D3D9_SwitchFog(on);
  return 0;
}

int Graphics_D3D9_Entry_SetFogKind(int mode) {
  Graphics_D3D9_SetFogKind(mode);
  return 0;
}

int Graphics_D3D9_Entry_SetFogRgb(unsigned int colour) {
  Graphics_D3D9_SetFogRgb(colour);
  return 0;
}

// The shader model the device offers.
int Graphics_D3D9_GetSupportedShaderModel() { return Graphics_D3D9_SupportedShaderModel(); }

}  // namespace RuZiv
