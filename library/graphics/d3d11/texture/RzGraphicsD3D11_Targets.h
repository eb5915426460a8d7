#pragma once
// What the Direct3D 11 draw-target code offers besides the dispatch's
// operations: the depth buffer that goes with the current target.

namespace RuZiv {

struct ShadowMapEntry;

// Binds the depth buffer slot 0's target draws with: a shadow map's own,
// the depth-buffer graph's, the target image's own or the screen's (none
// when no size fits). 0.
int Graphics_D3D11_SetDepthBufferForTarget();

// A shadow map's depth texture and view, then its texture with the render-
// target and shader-resource views (each made only while missing). 0, or
// -1 at the first failure (logged; what was made stays for the release).
int Graphics_D3D11_ShadowMap_CreateTexture(ShadowMapEntry* map, int async);

}  // namespace RuZiv
