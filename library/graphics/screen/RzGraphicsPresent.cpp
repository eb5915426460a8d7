/*
 * Routes the finished frame to the software present or the active Direct3D back end and passes on
 * that path's result.
 */
#include "library/graphics/screen/RzGraphicsPresent.h"

#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"

namespace RuZiv {

int Graphics_Hardware_Present() {
  CallTrace_Record("Graphics_Hardware_Present");
  // Must come first: the software present shows nothing while its GetDC or StretchDIBits pointer
  // is null.
  WinApi_EnsureBound();
  if (!Graphics_DrawsOnHardware()) return Graphics_Soft_Present();
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      return Graphics_D3D11_Present();
    case kGraphicsApiD3D9:
      return Graphics_D3D9_Present();
    default:
      return 0;
  }
}

}  // namespace RuZiv
