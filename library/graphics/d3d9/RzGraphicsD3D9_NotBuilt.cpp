// Operations of the Direct3D 9 back end that are not built yet. Each fails
// without a device, as every back-end operation does, and otherwise
// records its call (RzCallTrace) and does nothing.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"

namespace RuZiv {

namespace {

int NotBuilt(const char* name) { return g_D3D9Device == nullptr ? -1 : CallTrace_Record(name); }

}  // namespace

int Graphics_D3D9_MemoryTexture_ReleaseUnused() { return NotBuilt(__func__); }
int Graphics_D3D9_MemorySurface_ReleaseUnused() { return NotBuilt(__func__); }
int Graphics_D3D9_UpdateDrawColor() { return NotBuilt(__func__); }
int Graphics_D3D9_SetBlendGraph(GraphHandleData*, int, const int*) { return NotBuilt(__func__); }
int Graphics_D3D9_SupportedShaderModel() { return NotBuilt(__func__); }
int Graphics_D3D9_SetLighting(int) { return NotBuilt(__func__); }
int Graphics_D3D9_SetDrawTarget(const DrawTargetSwitch*) { return NotBuilt(__func__); }
int Graphics_D3D9_SetRenderTarget(int, int, int, int) { return NotBuilt(__func__); }
int Graphics_D3D9_ApplyTargetDepth() { return NotBuilt(__func__); }
int Graphics_D3D9_ApplyDrawArea() { return NotBuilt(__func__); }
int Graphics_D3D9_ClearDrawTarget(const win32::RECT*) { return NotBuilt(__func__); }
int Graphics_D3D9_LockTarget(const TargetLockRequest*) { return NotBuilt(__func__); }
int Graphics_D3D9_UnlockTarget() { return NotBuilt(__func__); }
unsigned int Graphics_D3D9_GetPixel(int, int) { return static_cast<unsigned int>(NotBuilt(__func__)); }
int Graphics_D3D9_CopyGraphRect(const GraphRectCopy*) { return NotBuilt(__func__); }
int Graphics_D3D9_VertexBufferSetData(BufferHandleEntry*, int, const void*, int) { return NotBuilt(__func__); }
int Graphics_D3D9_IndexBufferSetData(BufferHandleEntry*, int, const void*, int) { return NotBuilt(__func__); }
int Graphics_D3D9_ReleaseBuffer(BufferHandleEntry*) { return NotBuilt(__func__); }
int Graphics_D3D9_CreateShader(const ShaderCreation*) { return NotBuilt(__func__); }
int Graphics_D3D9_ReleaseShader(ShaderHandleEntry*) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawGraphAt(int, int, float, float, GraphHandleData*, GraphHandleData*, int, int) {
  return NotBuilt(__func__);
}
int Graphics_D3D9_DrawGraphStretched(int, int, int, int, float, float, float, float, GraphHandleData*,
                                     GraphHandleData*, int, int) {
  return NotBuilt(__func__);
}
int Graphics_D3D9_DrawGraphRotated(int, int, float, float, double, double, GraphHandleData*, GraphHandleData*, int,
                                   int, int, int) {
  return NotBuilt(__func__);
}
int Graphics_D3D9_DrawGraphQuad(float, float, float, float, float, float, float, float, GraphHandleData*,
                                GraphHandleData*, int, int) {
  return NotBuilt(__func__);
}
int Graphics_D3D9_DrawPrimitives(const void*, GraphHandleData*, GraphHandleData*) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawPolygonIndexed(const IndexedPolygonDraw*) { return NotBuilt(__func__); }
int Graphics_D3D9_FillBox(int, int, int, int, unsigned int) { return NotBuilt(__func__); }
int Graphics_D3D9_BoxOutline(int, int, int, int, unsigned int) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawLine(int, int, int, int, unsigned int) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawTriangle(int, int, int, int, int, int, unsigned int, int) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawQuad(float, float, float, float, float, float, float, float, unsigned int, int) {
  return NotBuilt(__func__);
}
int Graphics_D3D9_DrawCircleThin(int, int, int, unsigned int, int, int, int) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawOvalThin(int, int, int, int, unsigned int, int, int, int) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawCircle(int, int, int, unsigned int, int) { return NotBuilt(__func__); }
int Graphics_D3D9_DrawOval(int, int, int, int, unsigned int, int) { return NotBuilt(__func__); }
int Graphics_D3D9_FlushBatch(int) { return NotBuilt(__func__); }
int Graphics_D3D9_CheckReadable(int, GraphHandleData*) { return NotBuilt(__func__); }
int Graphics_D3D9_SetTextureAddressTransform(int, const Matrix4F*, int) { return NotBuilt(__func__); }
int Graphics_D3D9_UpdateMovieSurface(MovieHandleData*, GraphHandleData*) { return NotBuilt(__func__); }
int Graphics_D3D9_ReleaseGraphCaches() { return NotBuilt(__func__); }

}  // namespace RuZiv
