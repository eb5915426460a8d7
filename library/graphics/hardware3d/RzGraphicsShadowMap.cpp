/*
 * Turns a light direction and an eight-corner area into the view and projection of a shadow map,
 * and ends drawing into that map. ApplyDirection stores the light's axes, and SetupView fits an
 * orthographic box around the area along those axes and loads it into the global 3D transforms.
 * ApplyAll later puts back the draw state saved in the map's entry, then applies the shadow maps
 * and the optional blur. The global state names the map being drawn and the slots in use, so
 * deletion has to clear the map out of both.
 */
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"

#include <cmath>
#include <cstring>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/mask/RzMask.h"

namespace RuZiv {

namespace {

constexpr float kFirstFactor = 0.002f;
constexpr float kSecondFactor = 0.0007f;
// Compared with a squared length, not with a length or an angle.
constexpr float kParallelLimit = 1e-7f;
// Starting bounds for the search in SetupView; a light-space coordinate within plus or minus 1e8
// replaces both at the first corner.
constexpr float kBoundStart = 1e8f;
constexpr int kBlurFilter = 1;
constexpr int kBlurKind = 8;

using Rows = float[4][4];

void Identity(Rows m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
  }
}

// The product is built in a local array, so `out` may be the same matrix as `a` or `b`. Points are
// row vectors here, so `a` takes effect before `b`.
void Multiply(Rows out, const Rows a, const Rows b) {
  float product[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
      product[r][c] = sum;
    }
  }
  std::memcpy(out, product, sizeof product);
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

Matrix4D ToDouble(const Rows m) {
  Matrix4D out{};
  // The flat array is filled row by row: i = 6 reads m[1][2].
  for (int i = 0; i < 16; ++i) out.m[i] = m[i / 4][i % 4];
  return out;
}

void LeaveSlots(ShadowMapEntry* map) {
  GraphicsState& g = g_GraphicsState;
  // The loop goes on after a match, so a map held by two slots leaves both and lowers
  // shadowMapsInUse by two.
  for (ObjectHandle& slot : g.shadowMapSlots) {
    if (slot != map->header.handle) continue;
    --g.shadowMapsInUse;
    slot = 0;
    Graphics_Hardware_ResetShadowMapState();
    Graphics_Hardware_UpdateShadowMapSlots();
    // The lights' shadow switches read the slots.
    g.lightsChanged = 1;
    Graphics_Hardware_RefreshShadowMapParam();
  }
}

void RestoreSavedDraw(const ShadowMapSavedDraw& saved) {
  GraphicsState& g = g_GraphicsState;
  for (int slot = 0; slot < kDrawTargetSlots; ++slot) {
    Graphics_DrawTarget_SetMulti(slot, saved.drawTargets[slot], saved.surfaceIndex[slot], saved.mipLevel[slot]);
  }
  Mask_SetEnabled(saved.maskEnabled);
  if (g.fog.on != saved.fogOn) {
    g.fog.on = saved.fogOn;
    Graphics_Hardware_SwitchFog(saved.fogOn);
  }
  g.cameraEye = Vector3D{saved.cameraEye[0], saved.cameraEye[1], saved.cameraEye[2]};
  g.cameraTarget = Vector3D{saved.cameraTarget[0], saved.cameraTarget[1], saved.cameraTarget[2]};
  g.cameraUp = Vector3D{saved.cameraUp[0], saved.cameraUp[1], saved.cameraUp[2]};
  Matrix4D view{};
  // This is a bytewise copy, so saved.view must keep the element type and order of Matrix4D.
  std::memcpy(view.m, saved.view, sizeof view.m);
  Graphics_Transform_SetViewMatrixD(&view);
  Graphics_Camera_SetViewCenter(saved.viewCentre[0], saved.viewCentre[1]);
  g.projectionKind = saved.projectionKind;
  g.nearZ = saved.nearZ;
  g.farZ = saved.farZ;
  g.aspectFactor = saved.aspectFactor;
  g.fieldOfView = saved.fieldOfView;
  g.orthographicSize = saved.orthographicSize;
  std::memcpy(g.userProjection.m, saved.userProjection, sizeof g.userProjection.m);
  Graphics_Transform_SetProjectionMatrixD(&g.userProjection);
}

}  // namespace

ShadowMapEntry* Graphics_ShadowMap_Lookup(ObjectHandle handle, int noWait) {
  if (handle <= 0 || (handle & kHandleTypeMask) >> kHandleTypeShift != kHandleType_ShadowMap) return nullptr;
  if (noWait == 0 && Handle_WaitAsync(handle) < 0) return nullptr;
  return reinterpret_cast<ShadowMapEntry*>(Handle_Lookup(handle));
}

ShadowMapEntry* Graphics_ShadowMap_Lookup(ObjectHandle handle) { return Graphics_ShadowMap_Lookup(handle, 0); }

int Graphics_ShadowMap_ApplyDirection(ShadowMapEntry* map, float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  // The negated test also catches NaN, and isfinite catches overflow: x = 1e20 squares past the
  // float range and gives -1. Components so small that their squares vanish count as length 0.
  if (!(length > 0.0f) || !std::isfinite(length)) return -1;
  const float direction[3] = {x / length, y / length, z / length};
  float up[3] = {0.0f, 1.0f, 0.0f};
  float right[3];
  Cross(up, direction, right);
  // A direction along the y axis makes the cross product vanish, so the x axis serves as up
  // instead. For (0, -1, 0), right becomes (0, 0, -1) and upward (1, 0, 0).
  if (right[0] * right[0] + right[1] * right[1] + right[2] * right[2] <= kParallelLimit) {
    up[0] = 1.0f;
    up[1] = 0.0f;
    Cross(up, direction, right);
  }
  float upward[3];
  Cross(direction, right, upward);
  std::memcpy(map->lightDirection, direction, sizeof direction);
  // The axes go into columns, so a row vector times this matrix yields its dot products with
  // right, upward and direction. The view's translation row is left as it was.
  for (int r = 0; r < 3; ++r) {
    map->view[r][0] = map->lightRotation[r][0] = right[r];
    map->view[r][1] = map->lightRotation[r][1] = upward[r];
    map->view[r][2] = map->lightRotation[r][2] = direction[r];
  }
  // While the map is being drawn into, the loaded transforms still follow the old direction, so
  // they are fitted again at once.
  if (map->drawSetupActive != 0) Graphics_ShadowMap_SetupView(map);
  return 0;
}

int Graphics_ShadowMap_SetLightDirection(ObjectHandle handle, float x, float y, float z) {
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  if (map == nullptr) return -1;
  return Graphics_ShadowMap_ApplyDirection(map, x, y, z);
}

int Graphics_ShadowMap_SetupView(ShadowMapEntry* map) {
  const float(*corners)[3] = map->userAreaSet != 0 ? map->userArea : map->defaultArea;
  float low[3] = {kBoundStart, kBoundStart, kBoundStart};
  float high[3] = {-kBoundStart, -kBoundStart, -kBoundStart};
  for (int corner = 0; corner < 8; ++corner) {
    for (int axis = 0; axis < 3; ++axis) {
      float seen = 0.0f;
      // Dot product of the corner with one light axis: axis 0 is right, 1 upward, 2 the light's
      // direction.
      for (int k = 0; k < 3; ++k) seen += corners[corner][k] * map->lightRotation[k][axis];
      if (seen < low[axis]) low[axis] = seen;
      if (seen > high[axis]) high[axis] = seen;
    }
  }
  Identity(map->view);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) map->view[r][c] = map->lightRotation[r][c];
  }
  // The translation, seen through the rotation: the area's centre in x and
  // y and its nearest point in z go to the origin.
  map->view[3][0] = -(low[0] + high[0]) / 2.0f;
  map->view[3][1] = -(low[1] + high[1]) / 2.0f;
  map->view[3][2] = -low[2];
  Identity(map->projection);
  const float spans[3] = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
  // Scales x and y to -1..1 and depth to 0..1. With x from -10 to 30 the translation is -10 and
  // the scale 0.05, so 30 becomes 1 and -10 becomes -1. A flat span keeps scale 1, which avoids a
  // division by zero.
  map->projection[0][0] = spans[0] > 0.0f ? 2.0f / spans[0] : 1.0f;
  map->projection[1][1] = spans[1] > 0.0f ? 2.0f / spans[1] : 1.0f;
  map->projection[2][2] = spans[2] > 0.0f ? 1.0f / spans[2] : 1.0f;
  Multiply(map->viewProjection, map->view, map->projection);
  const Matrix4D view = ToDouble(map->view);
  Graphics_Transform_SetViewMatrixD(&view);
  GraphicsState& g = g_GraphicsState;
  g.userProjection = ToDouble(map->projection);
  g.projectionKind = kProjectionUser;
  // Takes no arguments, so the user matrix and its kind must already be in the state.
  Graphics_Camera_UpdateProjection();
  return 0;
}

int Graphics_ShadowMap_ApplyAll() {
  GraphicsState& g = g_GraphicsState;
  if (g.shadowMapDrawing == 0) return -1;
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(g.shadowMapDrawn, 0);
  if (map == nullptr) {
    // The saved draw lived in the entry that is gone, so nothing can be put back; clearing the
    // flag makes later calls return at once.
    g.shadowMapDrawing = 0;
    return -1;
  }
  if (map->drawSetupActive == 0) return -1;
  // With both flags cleared, a second call returns -1 and a later change of direction no longer
  // touches the global transforms.
  map->drawSetupActive = 0;
  g.shadowMapDrawing = 0;
  RestoreSavedDraw(map->saved);
  Graphics_Hardware_ApplyShadowMaps();
  // The blur addresses the map by its handle and runs last, after the earlier draw targets are
  // back.
  if (map->blur > 0) ImageFilter_Apply(map->header.handle, kBlurFilter, kBlurKind, map->blur);
  return 0;
}

int Graphics_ShadowMap_OnCreate(HandleEntryHeader* entry) {
  auto* map = reinterpret_cast<ShadowMapEntry*>(entry);
  map->firstFactor = kFirstFactor;
  map->secondFactor = kSecondFactor;
  map->scale[0] = map->scale[1] = 1.0f;
  map->unsetFields[0] = map->unsetFields[1] = -1;
  map->blur = 0;
  Identity(map->view);
  Identity(map->projection);
  // The product of two identities stands until SetupView runs, because ApplyDirection by itself
  // rewrites only the view's upper 3x3 part.
  Multiply(map->viewProjection, map->view, map->projection);
  // The entry is not yet reachable by its handle: the direction is set on
  // it directly.
  Graphics_ShadowMap_ApplyDirection(map, 0.0f, -1.0f, 0.0f);
  return 0;
}

int Graphics_ShadowMap_OnDelete(HandleEntryHeader* entry) {
  auto* map = reinterpret_cast<ShadowMapEntry*>(entry);
  // The slots are emptied before the device side is released, so none of them still holds this
  // handle by then.
  LeaveSlots(map);
  if (map->drawSetupActive != 0) Graphics_ShadowMap_ApplyAll();
  Graphics_Hardware_ReleaseShadowMap(map);
  // The flag belongs to whoever registered it and must stay valid until the map is deleted.
  if (map->deletedNotify != nullptr) *map->deletedNotify = 1;
  return 0;
}

}  // namespace RuZiv
