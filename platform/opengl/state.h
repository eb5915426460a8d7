#pragma once
// Fixed-function state in OpenGL's terms, set as a whole per draw; the
// last state set is remembered so that unchanged parts cost nothing.

#include <epoxy/gl.h>

namespace opengl {

struct BlendTarget {
  bool enable = false;
  GLenum sourceColour = GL_ONE;
  GLenum destColour = GL_ZERO;
  GLenum colourOp = GL_FUNC_ADD;
  GLenum sourceAlpha = GL_ONE;
  GLenum destAlpha = GL_ZERO;
  GLenum alphaOp = GL_FUNC_ADD;
  bool write[4] = {true, true, true, true};
};

struct BlendState {
  BlendTarget targets[8];
  float factor[4] = {1, 1, 1, 1};
};

struct RasterState {
  GLenum polygonMode = GL_FILL;
  bool cull = true;
  GLenum cullFace = GL_BACK;
  GLenum frontFace = GL_CCW;
  bool depthClamp = false;
  bool scissor = false;
  float offsetFactor = 0;
  float offsetUnits = 0;
};

struct StencilFace {
  GLenum func = GL_ALWAYS;
  GLenum fail = GL_KEEP;
  GLenum depthFail = GL_KEEP;
  GLenum pass = GL_KEEP;
};

struct DepthStencilState {
  bool depthTest = true;
  bool depthWrite = true;
  GLenum depthFunc = GL_LESS;
  bool stencilTest = false;
  GLuint readMask = 0xFF;
  GLuint writeMask = 0xFF;
  GLint reference = 0;
  StencilFace front;
  StencilFace back;
};

// Where drawing goes on the target; y counts from the top row (the row
// stored first).
struct Viewport {
  float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class StateCache {
 public:
  void Apply(const BlendState& blend);
  void Apply(const RasterState& raster);
  void Apply(const DepthStencilState& depthStencil);
  void ApplyViewport(const Viewport& viewport);
  void ApplyScissor(const Rect& rect);
  // After code that changed state behind the cache's back.
  void Forget() { hasBlend_ = hasRaster_ = hasDepth_ = hasViewport_ = hasScissor_ = false; }

 private:
  bool hasBlend_ = false, hasRaster_ = false, hasDepth_ = false, hasViewport_ = false, hasScissor_ = false;
  BlendState blend_;
  RasterState raster_;
  DepthStencilState depthStencil_;
  Viewport viewport_;
  Rect scissor_;
};

}  // namespace opengl
