/*
 * Turns a plain-array model of Direct3D 9 state into a generated OpenGL program, draws a triangle
 * list with it into an offscreen texture and reads the pixels back. The state is reduced to a key,
 * the key fetches a program from the cache, and the draw then uploads constants, binds textures,
 * sets blending and issues the triangles. A target must be made before the first draw or
 * read-back, because it supplies the colour attachment, the viewport and the viewport constants.
 * The GL objects live in the context made in SetUp, so they are released while that context is
 * current.
 */
#include "tests/platform/directx/d3d9_fixed_fixture.h"

#include <string>

#include "platform/directx/d3d9/d3d9_blend.h"

namespace d3d9_test {

using namespace d3d9;

// The array is indexed directly by D3DRS_* value. States not assigned below stay 0, which leaves
// alpha blending and alpha testing off.
DeviceState::DeviceState() : renderStates(kRenderStateCount, 0) {
  renderStates[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  renderStates[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  renderStates[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  renderStates[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  renderStates[D3DRS_LIGHTING] = 1;
  renderStates[D3DRS_COLORVERTEX] = 1;
  renderStates[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  renderStates[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  // Only stage 0 works by default: colour is texture times current, and current at stage 0 means
  // the diffuse colour, while alpha comes from the texture alone.
  for (unsigned i = 0; i < kFixedFunctionStageCount; ++i) {
    auto& s = stages[i];
    s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    s[D3DTSS_COLORARG0] = s[D3DTSS_ALPHAARG0] = s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    // Each stage reads the coordinate set of its own number, so stage 1 samples set 1 unless a
    // test overrides this.
    s[D3DTSS_TEXCOORDINDEX] = i;
  }
}

// Textures enter the key only as bound or not bound; two states that differ just in which texture
// is bound give equal keys.
FixedFunctionKey DeviceState::Key() const {
  FixedFunctionState state;
  state.renderStates = renderStates;
  state.stageStates = stages;
  for (unsigned i = 0; i < kFixedFunctionStageCount; ++i) state.stageHasTexture[i] = textures[i] != nullptr;
  state.fvf = fvf;
  state.enabledLightTypes = enabledLights;
  return MakeFixedFunctionKey(state);
}

void FixedFunctionDrawing::SetUp() {
  std::string whyNot;
  context_ = opengl::CreateDeviceContext(&whyNot);
  // The skip returns from this function only, so a derived SetUp has to check IsSkipped() before
  // it uses GL.
  if (!context_) GTEST_SKIP() << "no OpenGL context: " << whyNot;
  ASSERT_TRUE(opengl::UseContext(*context_));
  programs_ = std::make_unique<FixedFunctionProgramCache>();
  glGenFramebuffers(1, &framebuffer_);
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(2, blocks_);
  // Direct3D takes a flat-shaded triangle's colour from its first vertex, while OpenGL defaults to
  // the last.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
}

// GL deletions act on the current context, so it is made current first and released last. A
// skipped test has no context and nothing to delete.
void FixedFunctionDrawing::TearDown() {
  if (!context_) return;
  opengl::UseContext(*context_);
  programs_.reset();
  textures_.clear();
  target_.reset();
  glDeleteBuffers(2, blocks_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteFramebuffers(1, &framebuffer_);
  context_.reset();
  opengl::ForgetCurrentContext();
}

// `pixels` must hold width * height entries; nothing checks it. A second call replaces the earlier
// target and attaches the new one to the same framebuffer.
void FixedFunctionDrawing::Target(unsigned width, unsigned height, const std::vector<std::uint32_t>& pixels) {
  width_ = width;
  height_ = height;
  target_ = std::make_unique<opengl::Texture>(opengl::PixelFormat::Bgra8, width, height, 1);
  target_->Write(0, 0, 0, width, height, pixels.data(), width * 4);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_->name(), 0);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  const float viewport[4] = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  std::copy(viewport, viewport + 4, vertexConstants_.viewport);
  // depthRange[0] keeps its initial zero, giving the range 0 to 1.
  vertexConstants_.depthRange[1] = 1;
}

// The returned pointer is not owned by the caller and stays valid until TearDown clears textures_.
// Later additions may move the unique_ptrs but not the textures they own.
opengl::Texture* FixedFunctionDrawing::Texture(unsigned width, unsigned height,
                                               const std::vector<std::uint32_t>& texels) {
  auto texture = std::make_unique<opengl::Texture>(opengl::PixelFormat::Bgra8, width, height, 1);
  texture->Write(0, 0, 0, width, height, texels.data(), width * 4);
  glActiveTexture(opengl::kScratchTextureUnit);
  glBindTexture(GL_TEXTURE_2D, texture->name());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_.push_back(std::move(texture));
  return textures_.back().get();
}

bool FixedFunctionDrawing::Draw(const DeviceState& state, const std::vector<Vertex>& vertices) {
  // A colour such as 0x80C04020 lies in little-endian memory as 20 40 C0 80, that is B, G, R, A.
  // GL_BGRA puts the channels back in order and GL_TRUE scales them to 0..1.
  return DrawWith(state, vertices.data(), sizeof(Vertex), vertices.size(),
                  {{"POSITION0", 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, x)},
                   {"COLOR0", GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, diffuse)},
                   {"COLOR1", GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, specular)},
                   {"TEXCOORD0", 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u0)},
                   {"TEXCOORD1", 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u1)}});
}

// state.fvf must be set to kLitVertexFvf by the caller, since DeviceState starts with the
// pre-transformed layout and the key is built from it.
bool FixedFunctionDrawing::Draw(const DeviceState& state, const std::vector<LitVertex>& vertices) {
  return DrawWith(state, vertices.data(), sizeof(LitVertex), vertices.size(),
                  {{"POSITION0", 3, GL_FLOAT, GL_FALSE, offsetof(LitVertex, x)},
                   {"NORMAL0", 3, GL_FLOAT, GL_FALSE, offsetof(LitVertex, nx)},
                   {"COLOR0", GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(LitVertex, diffuse)},
                   {"TEXCOORD0", 2, GL_FLOAT, GL_FALSE, offsetof(LitVertex, u)}});
}

bool FixedFunctionDrawing::DrawWith(const DeviceState& state, const void* vertexData, std::size_t stride,
                                    std::size_t count, const std::vector<Input>& inputs) {
  const FixedFunctionKey key = state.Key();
  std::string log;
  opengl::Program* program = programs_->Get(key, &log);
  if (program == nullptr) {
    // The sources are generated again just to print them beside the log; nothing is drawn in this
    // case.
    const GeneratedProgram code = FixedFunctionProgram(key);
    ADD_FAILURE() << log << "\n" << code.vertexSource << "\n" << code.pixelSource;
    return false;
  }
  glUseProgram(program->name());

  // Only these two constants come from the state. The rest are whatever the test stored in
  // vertexConstants_ and pixelConstants_ before drawing. The alpha reference stays on the 0..255
  // scale, with higher bits dropped: 0x1FF becomes 255.
  ColorToFloats(state.renderStates[D3DRS_TEXTUREFACTOR], pixelConstants_.textureFactor);
  pixelConstants_.alphaReference[0] = static_cast<float>(state.renderStates[D3DRS_ALPHAREF] & 0xFF);
  glBindBuffer(GL_UNIFORM_BUFFER, blocks_[0]);
  glBufferData(GL_UNIFORM_BUFFER, sizeof vertexConstants_, &vertexConstants_, GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, kFixedFunctionBlockSlot, blocks_[0]);
  glBindBuffer(GL_UNIFORM_BUFFER, blocks_[1]);
  glBufferData(GL_UNIFORM_BUFFER, sizeof pixelConstants_, &pixelConstants_, GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, opengl::kPixelBlockBase + kFixedFunctionBlockSlot, blocks_[1]);

  // Stages without a texture are bound to 0, so nothing lingers from an earlier draw.
  for (unsigned i = 0; i < kFixedFunctionStageCount; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, state.textures[i] != nullptr ? state.textures[i]->name() : 0);
  }

  const opengl::BlendTarget blend = BlendTargetOf(state.renderStates);
  if (blend.enable) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(blend.sourceColour, blend.destColour, blend.sourceAlpha, blend.destAlpha);
    glBlendEquationSeparate(blend.colourOp, blend.alphaOp);
  } else {
    glDisable(GL_BLEND);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * stride), vertexData, GL_STREAM_DRAW);
  // The vertex array is shared by both vertex layouts, so attributes enabled by a previous draw
  // must be turned off or they would keep their old offsets and stride.
  for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
  for (const Input& input : inputs) {
    const GLint location = program->InputLocation(input.name);
    // A negative location means the program has no such active input, for instance a colour its
    // stages do not use.
    if (location < 0) continue;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), input.size, input.type, input.normalised,
                          static_cast<GLsizei>(stride), reinterpret_cast<const void*>(input.offset));
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  // The error flag is not tied to this draw: one left pending by earlier GL calls also makes this
  // false.
  return glGetError() == GL_NO_ERROR;
}

std::vector<std::uint32_t> FixedFunctionDrawing::ReadBack() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
  glFinish();
  target_->Read(0, pixels.data(), width_ * 4);
  return pixels;
}

std::vector<Vertex> Quad(float left, float top, float right, float bottom, std::uint32_t diffuse,
                         std::uint32_t specular) {
  // With edges 0 and 8 the corners are -0.5 and 7.5, so pixel 0 gets u0 = 0.5 / 8 = 0.0625, the
  // centre of texel 0 in an 8-wide texture, and u1 = 0.9375, the centre of texel 7.
  const float l = left - 0.5f, t = top - 0.5f, r = right - 0.5f, b = bottom - 0.5f;
  const Vertex tl{l, t, 0, 1, diffuse, specular, 0, 0, 1, 0};
  const Vertex tr{r, t, 0, 1, diffuse, specular, 1, 0, 0, 0};
  const Vertex bl{l, b, 0, 1, diffuse, specular, 0, 1, 1, 1};
  const Vertex br{r, b, 0, 1, diffuse, specular, 1, 1, 0, 1};
  return {tl, tr, bl, bl, tr, br};
}

}  // namespace d3d9_test
