/*
 * Forwards the front end's device operations to whichever back end activeApi names at the moment
 * of the call. Most of the functions are generated from the RZ_HARDWARE_OPS table; those written
 * out below differ between the back ends in arguments, in results or in which side does any work.
 * No state is kept here, and only the API number is tested, not whether a device exists. A result
 * of 0 can therefore mean either success or that nothing was done.
 */
#include "library/graphics/RzGraphicsHardwareOps.h"

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"

namespace RuZiv {

// Turns one table row into one function. params and args arrive with their own parentheses, so
// they are pasted directly after the names: the GetPixel row becomes unsigned int
// Graphics_Hardware_GetPixel(int x, int y), which returns Graphics_D3D11_GetPixel(x, y) or
// Graphics_D3D9_GetPixel(x, y). The default branch returns 0, so a row's result type must accept
// 0.
#define RZ_DEFINE_HARDWARE_OP(result, name, d3d11, d3d9, params, args) \
  result Graphics_Hardware_##name params {                              \
    switch (g_GraphicsHardware.activeApi) {                             \
      case kGraphicsApiD3D11:                                           \
        return d3d11 args;                                              \
      case kGraphicsApiD3D9:                                            \
        return d3d9 args;                                               \
      default:                                                          \
        return 0;                                                       \
    }                                                                   \
  }
// Emits the definitions for the whole table. RzGraphicsHardwareOps.h makes the declarations from
// the same rows, so a signature is changed in the table and nowhere else on the front-end side.
RZ_HARDWARE_OPS(RZ_DEFINE_HARDWARE_OP)
#undef RZ_DEFINE_HARDWARE_OP

int Graphics_Hardware_FlushBatch(int flag) {
  // Not a table row because the argument lists differ: a flag of 1 is sent as (-1, 1) to Direct3D
  // 11 and as (1) to Direct3D 9.
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      return Graphics_D3D11_FlushBatch(-1, flag);
    case kGraphicsApiD3D9:
      return Graphics_D3D9_FlushBatch(flag);
    default:
      return 0;
  }
}

int Graphics_Hardware_CheckReadable(int unused, GraphHandleData* graph) {
  // Under Direct3D 11 and in software the graph is not looked at, and the 0 returned counts as
  // readable.
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D9) return 0;
  return Graphics_D3D9_CheckDepthGraph(unused, graph);
}

int Graphics_Hardware_SetTextureTransform(int on, const Matrix4F* matrix, int third) {
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      return Graphics_D3D11_SetTextureAddressTransform(on, matrix);
    case kGraphicsApiD3D9:
      // Here the Direct3D 9 result is dropped and 0 returned, whereas the Direct3D 11 result is
      // passed on. A caller can learn of a failure only from Direct3D 11.
      Graphics_D3D9_SetTextureAddressTransform(on, matrix, third);
      return 0;
    default:
      return 0;
  }
}

int Graphics_Hardware_OnScreenSelect(int target) {
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9) {
    // Direct3D 9 is told of each selection: 1 for the front screen and 0 for another target, so
    // choosing another target also switches the mode off again.
    Graphics_D3D9_OnScreenSelect(target == kDrawTargetFrontScreen ? 1 : 0);
    return 0;
  }
  // The other paths react only to the front screen; selecting any other target does nothing here
  // and does not stop the timer.
  if (target == kDrawTargetFrontScreen) Graphics_FrontScreenTimer_Start();
  return 0;
}

int Graphics_Hardware_UpdateMovieSurface(MovieHandleData* movie, GraphHandleData* graph) {
  // A result of 0 under another API means that no surface was updated, so it must not be read as
  // proof that the graph holds a new movie frame.
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D9) return 0;
  return Graphics_D3D9_UpdateMovieSurface(movie, graph);
}

int Graphics_Hardware_ReleaseGraphCaches() {
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D9) return 0;
  return Graphics_D3D9_ReleaseGraphCaches();
}

int Graphics_Hardware_ApplyShadowMaps() {
  // As in the two functions above, the other APIs get 0 with no work done.
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D9) return 0;
  return Graphics_D3D9_ApplyShadowMaps();
}

int Graphics_Hardware_ReleaseConstantBuffer(ConstantBufferEntry* buffer) {
  // The three cases answer differently, which the table rule cannot express: Direct3D 11 returns
  // its own result, Direct3D 9 refuses with -1, and without hardware the release counts as done
  // with 0.
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D11:
      return Graphics_D3D11_ReleaseConstantBuffer(buffer);
    case kGraphicsApiD3D9:
      return -1;
    default:
      return 0;
  }
}

}  // namespace RuZiv
