// The pipeline setters of the Direct3D 9 state cache: vertex format or
// declaration, shaders and the buffers the device draws from.

#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

// Binds what the device draws with and skips calls whose value the cache already holds. Vertex
// format and declaration replace each other in Direct3D 9, so changing the declaration also clears
// the cached format. Shader changes first draw what is pending and can mark the 2D settings for
// rebuilding; declaration, format and buffer changes do neither. Every setter returns -1 without a
// device and then leaves the cache as it was.
int Graphics_D3D9_StateCache_SetVertexDeclaration(d3d9::IDirect3DVertexDeclaration9* declaration) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.vertexDeclaration == declaration)) return 0;
  GraphicsApi_IDirect3DDevice9_SetVertexDeclaration(declaration);
  cache.vertexDeclaration = declaration;
  // Without this, a later SetFVF with the earlier format would look unchanged and be skipped,
  // though the declaration had replaced it.
  cache.fvf = 0;
  return 0;
}

int Graphics_D3D9_StateCache_SetFVF(d3d9::DWORD fvf) {
  if (!D3D9StateCache_HasDevice()) return -1;
  // If a declaration was bound, this clears the cached format too, so the comparison below sees a
  // difference and a nonzero format is sent. If none was bound it returns early, and repeating the
  // same format costs no device call.
  Graphics_D3D9_StateCache_SetVertexDeclaration(nullptr);
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.fvf == fvf)) return 0;
  GraphicsApi_IDirect3DDevice9_SetFVF(fvf);
  cache.fvf = fvf;
  return 0;
}

int Graphics_D3D9_StateCache_SetVertexShader(d3d9::IDirect3DVertexShader9* shader, int standard) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.vertexShader == shader)) return 0;
  D3D9StateCache_FlushPending();
  GraphicsApi_IDirect3DDevice9_SetVertexShader(shader);
  cache.vertexShader = shader;
  cache.vertexShaderStandard = standard;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D9_StateCache_ResetVertexShader(int keepStandard) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  const bool forced = g_D3D9StateForceSet != 0;
  // A library shader stays bound together with its declaration when the caller wants to keep it;
  // the force flag overrides this.
  if (!forced && cache.vertexShaderStandard != 0 && keepStandard != 0) return 0;
  if (!forced && cache.vertexShader == nullptr && cache.vertexDeclaration == nullptr) return 0;
  D3D9StateCache_FlushPending();
  // Only what is bound gets a device call: with a declaration but no shader, just the declaration
  // is cleared. When forced, both calls are made.
  if (forced || cache.vertexShader != nullptr) GraphicsApi_IDirect3DDevice9_SetVertexShader(nullptr);
  if (forced || cache.vertexDeclaration != nullptr)
    GraphicsApi_IDirect3DDevice9_SetVertexDeclaration(nullptr);
  cache.vertexShader = nullptr;
  cache.vertexDeclaration = nullptr;
  cache.vertexShaderStandard = 0;
  // The next nonzero format is therefore sent again, even if it was the last one used.
  cache.fvf = 0;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D9_StateCache_SetPixelShader(d3d9::IDirect3DPixelShader9* shader, int standard) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.pixelShader == shader)) return 0;
  D3D9StateCache_FlushPending();
  GraphicsApi_IDirect3DDevice9_SetPixelShader(shader);
  cache.pixelShader = shader;
  cache.pixelShaderStandard = standard;
  // The library's own pixel shaders belong to the 2D settings already.
  if (standard == 0) g_D3D9DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D9_StateCache_ResetPixelShader(int keepStandard) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  const bool forced = g_D3D9StateForceSet != 0;
  // The same order of checks as for the vertex shader, but with no declaration to consider.
  if (!forced && cache.pixelShaderStandard != 0 && keepStandard != 0) return 0;
  if (!forced && cache.pixelShader == nullptr) return 0;
  D3D9StateCache_FlushPending();
  GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);
  cache.pixelShader = nullptr;
  cache.pixelShaderStandard = 0;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D9_StateCache_SetVertexBuffer(d3d9::IDirect3DVertexBuffer9* buffer, int stride) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  // The stride counts as well: the same buffer with stride 20 and then 28 is sent twice.
  if (D3D9StateCache_Unchanged(cache.vertexBuffer == buffer && cache.vertexStride == stride)) return 0;
  // With null the device keeps its old stream, but the cache forgets it. Setting buffer A, then
  // null, then A again calls the device twice.
  if (buffer != nullptr)
    GraphicsApi_IDirect3DDevice9_SetStreamSource(0, buffer, 0, static_cast<win32::UINT>(stride));
  cache.vertexBuffer = buffer;
  cache.vertexStride = stride;
  return 0;
}

int Graphics_D3D9_StateCache_SetIndexBuffer(d3d9::IDirect3DIndexBuffer9* buffer) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.indexBuffer == buffer)) return 0;
  // Null is only remembered here too, so the device keeps its old indices until another buffer is
  // set.
  if (buffer != nullptr) GraphicsApi_IDirect3DDevice9_SetIndices(buffer);
  cache.indexBuffer = buffer;
  return 0;
}

}  // namespace RuZiv
