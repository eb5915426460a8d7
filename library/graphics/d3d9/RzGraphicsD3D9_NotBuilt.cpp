// Operations of the Direct3D 9 back end that are not built yet. Each fails
// without a device, as every back-end operation does, and otherwise
// records its call (RzCallTrace) and does nothing.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"

namespace RuZiv {

namespace {

int NotBuilt(const char* name) { return g_D3D9Device == nullptr ? -1 : CallTrace_Record(name); }

}  // namespace

int Graphics_D3D9_SupportedShaderModel() { return NotBuilt(__func__); }
int Graphics_D3D9_VertexBufferSetData(BufferHandleEntry*, int, const void*, int) { return NotBuilt(__func__); }
int Graphics_D3D9_IndexBufferSetData(BufferHandleEntry*, int, const void*, int) { return NotBuilt(__func__); }
int Graphics_D3D9_ReleaseBuffer(BufferHandleEntry*) { return NotBuilt(__func__); }
int Graphics_D3D9_CreateShader(const ShaderCreation*) { return NotBuilt(__func__); }
int Graphics_D3D9_ReleaseShader(ShaderHandleEntry*) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawPolygonIndexed(const IndexedPolygonDraw*) { return NotBuilt(__func__); }
int Graphics_D3D9_CheckReadable(int, GraphHandleData*) { return NotBuilt(__func__); }
int Graphics_D3D9_SetTextureAddressTransform(int, const Matrix4F*, int) { return NotBuilt(__func__); }
int Graphics_D3D9_UpdateMovieSurface(MovieHandleData*, GraphHandleData*) { return NotBuilt(__func__); }
// No built-in model shader yet: every model list takes the fixed-function
// path (0) unless a test sets another answer.
int Graphics_D3D9_Model_SetupShader(int, int, int, int) {
  return g_D3D9Device == nullptr ? 0 : CallTrace_Record(__func__);
}

}  // namespace RuZiv
