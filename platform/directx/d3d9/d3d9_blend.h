#pragma once
// Direct3D 9's blend render states in OpenGL's terms.

#include <epoxy/gl.h>

#include <span>

#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "platform/opengl/state.h"

namespace d3d9 {

// The OpenGL factor of a D3DBLEND_* value (GL_ONE for values without one).
GLenum BlendFactorOf(DWORD blend);
// The OpenGL equation of a D3DBLENDOP_* value (add for unknown ones).
GLenum BlendOperationOf(DWORD operation);

// Target 0's blending from the render states (indexed by D3DRS_*):
// D3DRS_ALPHABLENDENABLE, the colour factors and operation, and the alpha
// ones when D3DRS_SEPARATEALPHABLENDENABLE is set (else alpha blends with
// the colour's). Write masks stay all on.
opengl::BlendTarget BlendTargetOf(std::span<const DWORD> renderStates);

}  // namespace d3d9
