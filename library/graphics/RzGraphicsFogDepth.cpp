// The fog and depth switches of 3D drawing. Each setter leaves a repeat of
// the current value alone, so the back end's batch is not drawn early.
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace RuZiv {

int Graphics_DrawState_SetZEnable(int on) {
  GraphicsState& g = g_GraphicsState;
  // The numbers themselves are compared, not their truth: going from 1 to 2 counts as a change and
  // flushes.
  if (g.depth3D.enable == on) return 0;
  Graphics_Hardware_FlushAll();
  g.depth3D.enable = on;
  // No device call is made here; the new value is only stored and the state marked as changed.
  g.stateChanged = 1;
  return 0;
}

int Graphics_DrawState_SwitchFog(int on) {
  GraphicsState& g = g_GraphicsState;
  if (g.fog.on == on) return 0;
  Graphics_Hardware_FlushAll();
  g.fog.on = on;
  g.stateChanged = 1;
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SwitchFog(on);
  return 0;
}

int Graphics_DrawState_SetFogRange(float start, float end) {
  FogSettings& fog = g_GraphicsState.fog;
  // The range is skipped only when both ends match exactly, so a change to either one sends the
  // pair.
  if (start == fog.start && end == fog.end) return 0;
  Graphics_Hardware_FlushAll();
  fog.start = start;
  fog.end = end;
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SetFogRange(start, end);
  return 0;
}

int Graphics_DrawState_ResendFog() {
  // The stored values go to the device without comparison. The setters can't do this job, since
  // they return early when the value equals the stored one, even if the device no longer holds it.
  if (!Graphics_DrawsOnHardware()) return 0;
  const FogSettings& fog = g_GraphicsState.fog;
  Graphics_Hardware_SetFogKind(fog.kind);
  Graphics_Hardware_SetFogRgb(static_cast<unsigned int>(fog.colour));
  Graphics_Hardware_SetFogRange(fog.start, fog.end);
  Graphics_Hardware_SwitchFog(fog.on);
  return 0;
}

int Graphics_Hardware_ReapplyFogSwitch() { return Graphics_Hardware_ApplyFogEnable(); }

}  // namespace RuZiv
