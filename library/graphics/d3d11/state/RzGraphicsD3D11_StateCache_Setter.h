#pragma once
// The steps every state setter shares, for the state cache's own files.

namespace RuZiv {

// True while a device exists to set state on.
bool StateCache_HasDevice();
// True when the requested value can be skipped: it equals the record and
// the whole state is not being forced onto the device.
bool StateCache_Unchanged(bool equalsRecord);
// Draws what is waiting (the 2D batch and a held-back model draw) before
// the state it was recorded with changes.
void StateCache_FlushPending();
// Writes every light's position and direction again in view space.
void StateCache_RewriteLightPlacements();

}  // namespace RuZiv
