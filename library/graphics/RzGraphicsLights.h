#pragma once
// The front end's lights: a table of its own (not the handle managers'),
// handles of kind 11 with an 8-bit check number, and the hand-over to the
// back end's device slots — directional lights first, then spot lights,
// then point lights, so that the shaders' light combinations come in one
// fixed order.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

struct FrontLight;

inline constexpr int kLightKindPoint = 1;
inline constexpr int kLightKindSpot = 2;
inline constexpr int kLightKindDirectional = 3;

// A new enabled point light with the default parameters; -1 when every
// slot of the table is in use, or the log call's result when its memory
// cannot be had.
ObjectHandle Graphics_Light_Create();
// A directional light along the normalised direction; -1 on failure.
ObjectHandle Graphics_Light_CreateDefault(float x, float y, float z);
int Graphics_Light_Delete(ObjectHandle light);
// Every light but the default one.
int Graphics_Light_DeleteAll();
// Frees every record of the table, the default light too (start-up of a
// fresh draw state).
void Graphics_Light_FreeTable();
// Sends the lighting switch, then, when the lights changed (or are forced),
// their device slots.
int Graphics_Light_ApplyAll();
// The light's record in the table, or null for an invalid handle.
FrontLight* Graphics_Light_Lookup(ObjectHandle light);

int Graphics_DrawState_SwitchLighting(int on);

}  // namespace RuZiv
