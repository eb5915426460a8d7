#pragma once
// Shadow maps on the front end's side: the light each map looks along,
// the view and projection that fit the area it covers, and the end of
// drawing into a map, which puts back the draw it replaced.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"

namespace RuZiv {

// The entry of a live shadow-map handle, or null; unless `noWait`, a
// pending load is waited for first.
ShadowMapEntry* Graphics_ShadowMap_Lookup(ObjectHandle handle, int noWait);
// Points the map's light along (x, y, z), normalised. 0; -1 for a handle
// that is no live shadow map or a direction of length 0.
int Graphics_ShadowMap_SetLightDirection(ObjectHandle handle, float x, float y, float z);
// The light rotation of a map for a unit direction: right, up and the
// direction as the matrix's first three columns.
int Graphics_ShadowMap_ApplyDirection(ShadowMapEntry* map, float x, float y, float z);
// Fits the map's view and orthographic projection around its area's
// eight corners seen from the light, and makes them the 3D transforms. 0.
int Graphics_ShadowMap_SetupView(ShadowMapEntry* map);
// Ends drawing into the active shadow map and puts back what it saved.
// -1 when no map is being drawn into or it is gone.
int Graphics_ShadowMap_ApplyAll();

}  // namespace RuZiv
