/*
 * Translates Direct3D 9 blend state into the values an OpenGL blend target takes. Two switch
 * tables map single factors and operations, and BlendTargetOf reads the render states and passes
 * each through them. Nothing is stored and no OpenGL call is made here, so applying the result is
 * up to the caller.
 */
#include "platform/directx/d3d9/d3d9_blend.h"

namespace d3d9 {

GLenum BlendFactorOf(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // The constant colour itself is not part of this mapping; OpenGL reads it from its own blend
    // colour state.
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum BlendOperationOf(DWORD operation) {
  switch (operation) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

opengl::BlendTarget BlendTargetOf(std::span<const DWORD> renderStates) {
  // An index past the span reads as 0, which is no D3DBLEND or D3DBLENDOP value, so a short or
  // empty span gives blending off, GL_ONE factors and GL_FUNC_ADD.
  const auto state = [&](DWORD which) { return which < renderStates.size() ? renderStates[which] : 0; };
  opengl::BlendTarget target;
  target.enable = state(D3DRS_ALPHABLENDENABLE) != 0;
  // Factors are filled in even when blending is disabled.
  target.sourceColour = BlendFactorOf(state(D3DRS_SRCBLEND));
  target.destColour = BlendFactorOf(state(D3DRS_DESTBLEND));
  target.colourOp = BlendOperationOf(state(D3DRS_BLENDOP));
  if (state(D3DRS_SEPARATEALPHABLENDENABLE) != 0) {
    target.sourceAlpha = BlendFactorOf(state(D3DRS_SRCBLENDALPHA));
    target.destAlpha = BlendFactorOf(state(D3DRS_DESTBLENDALPHA));
    target.alphaOp = BlendOperationOf(state(D3DRS_BLENDOPALPHA));
  } else {
    target.sourceAlpha = target.sourceColour;
    target.destAlpha = target.destColour;
    target.alphaOp = target.colourOp;
  }
  return target;
}

}  // namespace d3d9
