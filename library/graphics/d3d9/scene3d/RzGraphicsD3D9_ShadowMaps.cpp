// The shadow-map constants of the 3D shaders: each slot's matrix, and per
// slot its two depth parameters and which of the first three lights in use
// cast shadows into it.

#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"

namespace RuZiv {

namespace {

// Two depth parameters, then one cell for each of the three lights. Slots are packed without
// regard to register borders: slot 1 starts at cells[5], the second component of the second
// register.
constexpr int kCellsPerSlot = 5;
constexpr int kShadowLights = 3;

// Null stands for an empty slot, and both callers then write neutral values instead of skipping
// the slot, so no earlier map's constants remain.
const ShadowMapEntry* MapInSlot(int slot) {
  const ObjectHandle handle = g_GraphicsState.shadowMapSlots[slot];
  return handle == 0 ? nullptr : Graphics_ShadowMap_Lookup(handle, 0);
}

}  // namespace

int Graphics_D3D9_UpdateShadowMapSlots() {
  if (!D3D9StateCache_HasDevice()) return 0;
  for (int slot = 0; slot < kShadowMapSlots; ++slot) {
    float rows[16];
    if (const ShadowMapEntry* map = MapInSlot(slot); map != nullptr) {
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[r * 4 + c] = map->viewProjection[r][c];
    } else {
      // Every position projects behind the map: nothing is in its shadow.
      for (int r = 0; r < 4; ++r) {
        // Already in register layout: each row times (x, y, z, 1) gives -1 whatever the position.
        // It is therefore written directly, since the transposing writer would turn it into three
        // zero rows and one of -1.
        rows[r * 4] = rows[r * 4 + 1] = rows[r * 4 + 2] = 0.0f;
        rows[r * 4 + 3] = -1.0f;
      }
      D3D9Scene3D_WriteVertexFloats(kD3D9VsShadowMatrix + 4 * slot, rows, 4);
      continue;
    }
    D3D9Scene3D_WriteVertexMatrix(kD3D9VsShadowMatrix + 4 * slot, rows);
  }
  return 0;
}

int Graphics_D3D9_RefreshShadowMapParam() {
  if (!D3D9StateCache_HasDevice()) return 0;
  const GraphicsState& g = g_GraphicsState;
  // Lights past the active count keep the value 1 below: with two active lights, the third cell is
  // 1 in each slot.
  const int lights = g.activeLightCount < kShadowLights ? g.activeLightCount : kShadowLights;
  float cells[16];
  for (int slot = 0; slot < kShadowMapSlots; ++slot) {
    float* cell = cells + kCellsPerSlot * slot;
    const ShadowMapEntry* map = MapInSlot(slot);
    cell[0] = map != nullptr ? map->firstFactor : 1.0f;
    cell[1] = map != nullptr ? map->secondFactor : 0.0f;
    // A cell is 0 only when the slot has a map, the light is in use and its flag for this slot is
    // 0.
    for (int light = 0; light < kShadowLights; ++light)
      cell[2 + light] =
          map != nullptr && light < lights && g.lightCastsShadow[light][slot] == 0 ? 0.0f : 1.0f;
  }
  cells[15] = 0.0f;
  D3D9Scene3D_WritePixelFloats(kD3D9PsShadowParameters, cells, 4);
  return 0;
}

int Graphics_D3D9_ApplyShadowMaps() {
  Graphics_D3D9_RefreshShaderVariantIndex();
  return 0;
}

// Leaves the constants as they are; only the variant choice is refreshed and the draw settings
// marked as changed.
int Graphics_D3D9_ResetShadowMapState() {
  Graphics_D3D9_RefreshShaderVariantIndex();
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

}  // namespace RuZiv
