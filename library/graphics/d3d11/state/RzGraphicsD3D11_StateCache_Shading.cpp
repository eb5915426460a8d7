// Matrices, fog, texture transform, alpha test and the other shading
// values the standard shaders read from their constant buffers.

#include <cstring>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"

namespace RuZiv {

namespace {

namespace cb = d3d11_cb;

// Turns shading values into the layout the standard shaders read and writes them to the constant
// buffers; ApplyChanges uploads the dirty ones before a draw. Most setters take the same path:
// refuse without a device, skip an unchanged value unless the state is being forced, flush waiting
// draws, then record and write. The matrix setters are simpler and write each time. Values without
// a field in the record are compared with what the constant buffer already holds.
D3D11StateCache& Cache() { return g_D3D11StateCache; }

// The number e as a float, handed to the shaders as the last fog parameter.
constexpr float kE = 2.7182817f;

// The first `rows` columns of the matrix, each as a row of four floats:
// the shaders read the matrices transposed.
void WriteTransposed(D3D11ConstBufferInfo* buffer, int offset, const Matrix4& m, int rows) {
  for (int column = 0; column < rows; ++column) {
    // Column 1, for example, gathers elements 1, 5, 9 and 13 and lands 16 bytes after column 0, so
    // the translation in elements 12 to 14 ends up as the fourth value of each row. Writing 3 rows
    // drops the last column, which is 0, 0, 0, 1 for a matrix without perspective.
    const float row[4] = {m.m[column], m.m[4 + column], m.m[8 + column], m.m[12 + column]};
    Graphics_D3D11_ConstBuffer_WriteFloats(buffer, offset + 16 * column, row, 4);
  }
}

float Switch(int on) { return on != 0 ? 1.0f : 0.0f; }

// Records an int value with the setter pattern; `write` then puts it where
// the shaders read it (may be null).
template <typename Write>
int SetRecorded(int& recorded, int value, bool drawSettingChanges, Write write) {
  // A skipped value returns 0 just like a written one, so callers can tell only a missing device
  // from the result.
  if (!StateCache_HasDevice()) return -1;
  if (StateCache_Unchanged(recorded == value)) return 0;
  // The flush must come before both the record and the constant change. Afterwards, the waiting
  // draws would go out with the new value.
  StateCache_FlushPending();
  recorded = value;
  write(value);
  if (drawSettingChanges) g_D3D11DrawSettingChanged = 1;
  return 0;
}

// The shaders read a switch as a float, so any non-zero value is written as 1.0. SetRecorded still
// compares the raw ints: going from 1 to 2 counts as a change although the constant stays the
// same.
void WriteBaseSwitch(int offset, int on) {
  const float value = Switch(on);
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBBase, offset, &value, 1);
}

Matrix4 Identity() {
  Matrix4 identity{};
  ModelMath_Mat4Identity(&identity);
  return identity;
}

}  // namespace

// Only the constant is written; unlike the view matrix, the world matrix is not kept in the state
// cache.
int Graphics_D3D11_SetWorldMatrix(const Matrix4* matrix) {
  if (!StateCache_HasDevice() || matrix == nullptr) return -1;
  WriteTransposed(g_D3D11CBBase, cb::kWorldMatrix, *matrix, 3);
  return 0;
}

int Graphics_D3D11_SetViewMatrix(const Matrix4* matrix) {
  if (!StateCache_HasDevice() || matrix == nullptr) return -1;
  // Lights are stored in view space, so a new view matrix makes their written positions and
  // directions stale. The matrix is recorded before the lights are rewritten so that the new one
  // is available to that step.
  Cache().viewMatrix = *matrix;
  WriteTransposed(g_D3D11CBBase, cb::kViewMatrix, *matrix, 3);
  StateCache_RewriteLightPlacements();
  return 0;
}

int Graphics_D3D11_StateCache_SetProjectionMatrix(const Matrix4* matrix) {
  if (!StateCache_HasDevice() || matrix == nullptr) return -1;
  // All four columns are needed here, since a perspective projection computes w from the position
  // in its last column.
  WriteTransposed(g_D3D11CBBase, cb::kProjectionMatrix, *matrix, 4);
  return 0;
}

int Graphics_D3D11_StateCache_SetViewportMatrix(const Matrix4* matrix) {
  if (!StateCache_HasDevice() || matrix == nullptr) return -1;
  WriteTransposed(g_D3D11CBBase, cb::kViewportMatrix, *matrix, 4);
  return 0;
}

// In 2D the projection is the identity kept for 2D times the draw area's
// matrix (pixels to the device's -1..1); in 3D the game's projection and
// viewport come first.
int Graphics_D3D11_RefreshProjectionMatrix() {
  const Matrix4 projection = Graphics_Transform_DeviceProjection();
  return Graphics_D3D11_StateCache_SetProjectionMatrix(&projection);
}

// The argument is ignored; the matrix is worked out afresh from the transform state.
int Graphics_D3D11_SetProjectionMatrix(int) { return Graphics_D3D11_RefreshProjectionMatrix(); }

int Graphics_D3D11_StateCache_SetSpecularEnable(int on) {
  return SetRecorded(Cache().specularOn, on, true, [](int v) { WriteBaseSwitch(cb::kSpecularOn, v); });
}

int Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(int on) {
  return SetRecorded(Cache().useVertexDiffuse, on, true,
                     [](int v) { WriteBaseSwitch(cb::kUseVertexDiffuse, v); });
}

int Graphics_D3D11_StateCache_SetUseVertexSpecularColor(int on) {
  return SetRecorded(Cache().useVertexSpecular, on, true,
                     [](int v) { WriteBaseSwitch(cb::kUseVertexSpecular, v); });
}

int Graphics_D3D11_SetTextureAddressTransform(int on, const Matrix4* matrix) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // Only going from off to off is skipped. The matrix is not compared, so switching on with the
  // same matrix again still flushes and writes.
  if (StateCache_Unchanged(on == 0 && cache.textureTransformOn == 0)) return 0;
  StateCache_FlushPending();
  cache.textureTransformOn = on != 0 ? 1 : 0;
  // Switching off stores the identity, so the coordinates pass through unchanged. The same happens
  // when it is switched on without a matrix.
  cache.textureTransform = on != 0 && matrix != nullptr ? *matrix : Identity();
  Graphics_D3D11_StateCache_RefreshTextureTransform();
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Two columns are enough because only the two texture coordinates are produced. There is no check
// or flush here, which SetTextureAddressTransform has done before calling it.
int Graphics_D3D11_StateCache_RefreshTextureTransform() {
  WriteTransposed(g_D3D11CBTexTransform, cb::kTextureTransform, Cache().textureTransform, 2);
  return 0;
}

// The write step is empty: the value lives only in the record, and the raised draw-setting flag
// announces the change. The fog kind and lighting work the same way.
int Graphics_D3D11_SwitchFog(int on) {
  return SetRecorded(Cache().fogOn, on, true, [](int) {});
}

int Graphics_D3D11_SetFogKind(int kind) {
  return SetRecorded(Cache().fogKind, kind, true, [](int) {});
}

int Graphics_D3D11_SetLighting(int on) {
  return SetRecorded(Cache().lightingOn, on, true, [](int) {});
}

// This comparison ignores the force flag, so a matching value stops here even during a forced
// reapply.
int Graphics_D3D11_ApplyFogEnable() {
  if (g_GraphicsState.fog.on == Cache().fogOn) return 0;
  return Graphics_D3D11_SwitchFog(g_GraphicsState.fog.on);
}

int Graphics_D3D11_SetFogRgb(unsigned int colour) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.fogColour == colour)) return 0;
  StateCache_FlushPending();
  cache.fogColour = colour;
  // The colour is packed as 0xRRGGBB: 0xFF8000 becomes 1.0, about 0.502 and 0.0. The top byte is
  // not read, and the fourth value is fixed at 1.
  const float rgb1[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(colour & 0xFF) / 255.0f, 1.0f};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, cb::kFogColour, rgb1, 4);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetFogRange(float start, float end) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.fogStart == start && cache.fogEnd == end)) return 0;
  StateCache_FlushPending();
  cache.fogStart = start;
  cache.fogEnd = end;
  Graphics_D3D11_StateCache_RefreshFogParam();
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_RefreshFogParam() {
  const D3D11StateCache& cache = Cache();
  const float span = cache.fogEnd - cache.fogStart;
  // The first two values are the terms of (end - distance) / span, so that the distance needs only
  // one multiply and one add. For a range of 100 to 300 they are 1.5 and -0.005, and a distance of
  // 200 gives 1.5 - 1.0 = 0.5.
  const float param[4] = {cache.fogEnd / span, -1.0f / span, cache.fogDensity, kE};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, cb::kFogParam, param, 4);
  return 0;
}

int Graphics_D3D11_SetFogRange(float start, float end) {
  return Graphics_D3D11_StateCache_SetFogRange(start, end);
}

// Passes false, so unlike the reference value a new mode does not raise g_D3D11DrawSettingChanged.
// The mode is also written as an int, not as a float.
int Graphics_D3D11_StateCache_SetAlphaTestMode(int mode) {
  return SetRecorded(Cache().alphaTestMode, mode, false, [](int v) {
    Graphics_D3D11_ConstBuffer_WriteInt(g_D3D11CBPixelBase, cb::kAlphaTestMode, v);
  });
}

int Graphics_D3D11_StateCache_SetAlphaTestRef(int ref) {
  return SetRecorded(Cache().alphaTestRef, ref, true, [](int v) {
    // The 0 to 255 reference is scaled to the 0 to 1 range of shader colours; 128 becomes about
    // 0.502.
    const float value = static_cast<float>(v) / 255.0f;
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, cb::kAlphaTestRef, &value, 1);
  });
}

int Graphics_D3D11_StateCache_SetFactorColor(const float colour[4]) {
  if (!StateCache_HasDevice() || colour == nullptr) return -1;
  // The factor colour has no field in the record, so the buffer's own contents are read back. The
  // comparison is exact, and one differing channel is enough to write all four.
  bool equal = true;
  for (int c = 0; c < 4; ++c)
    equal = equal &&
            Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, cb::kFactorColour + 4 * c) == colour[c];
  if (StateCache_Unchanged(equal)) return 0;
  StateCache_FlushPending();
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, cb::kFactorColour, colour, 4);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetModelPixelFlag(int on) {
  if (!StateCache_HasDevice()) return -1;
  // The switch is converted before the comparison, so here 1 and 2 count as the same value.
  const float value = Switch(on);
  if (StateCache_Unchanged(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, cb::kModelPixelFlag) == value))
    return 0;
  StateCache_FlushPending();
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, cb::kModelPixelFlag, &value, 1);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetModelVertexScalar(float value) {
  if (!StateCache_HasDevice()) return -1;
  if (StateCache_Unchanged(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, cb::kModelScalar) == value))
    return 0;
  StateCache_FlushPending();
  // The value fills a whole four-float vector. Comparing just the first float above is enough,
  // because the four are written together.
  const float four[4] = {value, value, value, value};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBBase, cb::kModelScalar, four, 4);
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

}  // namespace RuZiv
