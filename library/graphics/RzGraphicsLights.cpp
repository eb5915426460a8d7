/*
 * Keeps the front end's lights in a table of pointers and hands the enabled ones to the back end's
 * device slots. Creating, deleting and switching only mark the lights as changed;
 * Graphics_Light_ApplyAll later numbers the slots afresh and sends what differs. Handles carry a
 * table index and a check number, and go through IndexOf before a record is touched. The table's
 * end bounds the walks and must stay above the highest used entry.
 */
#include "library/graphics/RzGraphicsLights.h"

#include <cmath>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

constexpr int kLightHandleKind = 11;
constexpr int kKindShift = 26;
constexpr int kCheckShift = 18;
// The index fills the low 18 bits, the check the next 8 and the kind starts at bit 26: index 3
// with check 5 gives 0x2C140003.
constexpr ObjectHandle kIndexMask = (1 << kCheckShift) - 1;
constexpr ObjectHandle kCheckMask = 0xFF;
constexpr int kLastCheck = 254;

FrontLightTable& Table() { return g_GraphicsState.lights; }

void MarkChanged() {
  g_GraphicsState.lightsChanged = 1;
  g_GraphicsState.stateChanged = 1;
}

LightRecord DefaultParameters() {
  LightRecord p{};
  p.kind = kLightKindPoint;
  for (int c = 0; c < 4; ++c) {
    p.diffuse[c] = 1.0f;
    p.specular[c] = 1.0f;
    p.ambient[c] = 0.33f;
  }
  p.range = 2000.0f;
  p.falloff = 1.0f;
  p.attenuation0 = 0.1f;
  p.theta = 2.0f;
  p.phi = 2.0f;
  return p;
}

// The slot after the highest in use, else the first free one from 0; -1
// when the table is full.
int FreeSlot() {
  const FrontLightTable& t = Table();
  // Holes are left alone until the end reaches the table size, so until then new lights follow the
  // older ones in table order, which also orders their device slots.
  if (t.end < kLightTableSize) return t.end;
  for (int i = 0; i < kLightTableSize; ++i)
    if (t.entries[i] == nullptr) return i;
  return -1;
}

int IndexOf(ObjectHandle light) {
  if (light < 0 || ((light >> kKindShift) & 0x1F) != kLightHandleKind) return -1;
  const int index = static_cast<int>(light & kIndexMask);
  if (index >= kLightTableSize) return -1;
  const FrontLight* entry = Table().entries[index];
  // Rejects an old handle whose slot now holds another light. Checks run from 0 to 254, so a
  // number returns after 255 creations.
  if (entry == nullptr || entry->check != ((light >> kCheckShift) & kCheckMask)) return -1;
  return index;
}

void FreeEntry(int index) {
  FrontLightTable& t = Table();
  Memory_Free(t.entries[index]);
  t.entries[index] = nullptr;
}

// One pass of the slot assignment: the enabled lights of one kind in table
// order.
void AssignKind(int kind, int* slot, bool forced) {
  FrontLightTable& t = Table();
  for (int i = 0; i < t.end; ++i) {
    FrontLight* light = t.entries[i];
    if (light == nullptr || light->enabled == 0 || light->parameters.kind != kind) continue;
    // The counter runs on through all three passes. With a point light at index 0 and a
    // directional one at index 1, the directional light gets slot 0 and the point light slot 1.
    const int assigned = (*slot)++;
    if (assigned < kAppliedLightListSize) t.applied[assigned] = i;
    // A light that keeps its slot and its parameters is not sent again unless the hand-over is
    // forced.
    if (forced || light->changed != 0 || light->appliedSlot != assigned) {
      Graphics_Hardware_SetLight(assigned, &light->parameters);
      Graphics_Hardware_EnableLight(assigned, 1);
    }
    light->appliedSlot = assigned;
    light->changed = 0;
  }
}

}  // namespace

FrontLight* Graphics_Light_Lookup(ObjectHandle light) {
  const int index = IndexOf(light);
  return index < 0 ? nullptr : Table().entries[index];
}

ObjectHandle Graphics_Light_Create() {
  FrontLightTable& t = Table();
  const int index = FreeSlot();
  if (index < 0) return -1;
  auto* light = static_cast<FrontLight*>(Memory_AllocZeroed(sizeof(FrontLight), __FILE__, __LINE__));
  if (light == nullptr) return Log_Add(u"ライト用のメモリの確保に失敗しました");
  light->parameters = DefaultParameters();
  // No real slot equals -1, so the first hand-over always sends the new light.
  light->appliedSlot = -1;
  light->check = t.nextCheck;
  t.nextCheck = t.nextCheck >= kLastCheck ? 0 : t.nextCheck + 1;
  light->handle = (kLightHandleKind << kKindShift) | (light->check << kCheckShift) | index;
  t.entries[index] = light;
  ++t.count;
  if (index == t.end) t.end = index + 1;
  light->enabled = 1;
  MarkChanged();
  return light->handle;
}

ObjectHandle Graphics_Light_CreateDefault(float x, float y, float z) {
  const ObjectHandle handle = Graphics_Light_Create();
  FrontLight* light = Graphics_Light_Lookup(handle);
  if (light == nullptr) return -1;
  const float length = std::sqrt(x * x + y * y + z * z);
  light->parameters.kind = kLightKindDirectional;
  // A zero vector would divide by zero; the direction then stays at its zeros. (0, -3, 4) has
  // length 5 and becomes (0, -0.6, 0.8).
  if (length > 0.0f) {
    light->parameters.direction[0] = x / length;
    light->parameters.direction[1] = y / length;
    light->parameters.direction[2] = z / length;
  }
  light->changed = 1;
  return handle;
}

int Graphics_Light_Delete(ObjectHandle light) {
  const int index = IndexOf(light);
  if (index < 0) return -1;
  FrontLightTable& t = Table();
  --t.count;
  // Moves the end down past any holes: with entries 0, 3 and 5 in use, deleting 5 takes the end
  // from 6 to 4.
  if (index == t.end - 1) {
    int end = index;
    while (end > 0 && t.entries[end - 1] == nullptr) --end;
    t.end = end;
  }
  FreeEntry(index);
  MarkChanged();
  return 0;
}

int Graphics_Light_DeleteAll() {
  FrontLightTable& t = Table();
  // The end is read again on each round because the deletions lower it.
  for (int i = 0; i < t.end; ++i) {
    const FrontLight* light = t.entries[i];
    if (light != nullptr && light->handle != g_GraphicsState.defaultLight) Graphics_Light_Delete(light->handle);
  }
  return 0;
}

void Graphics_Light_FreeTable() {
  FrontLightTable& t = Table();
  for (int i = 0; i < kLightTableSize; ++i)
    if (t.entries[i] != nullptr) FreeEntry(i);
  t.count = 0;
  t.end = 0;
  // With no applied slots on record, the next hand-over switches none of the old ones off.
  t.appliedCount = 0;
}

int Graphics_Light_ApplyAll() {
  GraphicsState& g = g_GraphicsState;
  // Sent on every call, even when the lights themselves are unchanged.
  Graphics_Hardware_SwitchLighting(g.lightingOff == 0 ? 1 : 0);
  if (g.lightsChanged == 0 && g.lightsForced == 0) return 0;
  FrontLightTable& t = Table();
  const bool forced = g.lightsForced != 0;
  int slot = 0;
  for (int kind : {kLightKindDirectional, kLightKindSpot, kLightKindPoint}) AssignKind(kind, &slot, forced);
  // Slots the previous hand-over used and this one did not are switched off.
  for (int unused = slot; unused < t.appliedCount; ++unused) Graphics_Hardware_EnableLight(unused, 0);
  t.appliedCount = slot;
  g.activeLightCount = slot;
  g.lightsChanged = 0;
  g.lightsForced = 0;
  g.stateChanged = 1;
  Graphics_Hardware_RefreshShadowMapParam();
  return 0;
}

int Graphics_DrawState_SwitchLighting(int on) {
  GraphicsState& g = g_GraphicsState;
  g.lightingOff = on == 0 ? 1 : 0;
  Graphics_Hardware_SwitchLighting(on);
  MarkChanged();
  return 0;
}

}  // namespace RuZiv
