// The quad frame (quad_scene.h) through plain OpenGL in a context of the
// kind the stand-ins draw in (opengl::CreateDeviceContext), with the same
// shaders as the Direct3D 11 case: what the driver itself costs, the
// reference the stand-ins are measured against.
//   OpenGLOneDrawPerQuad: each quad's texture bound, its strip written
//                         with one glBufferSubData into a ring, one draw;
//   OpenGLBatched:        one texture, one glBufferSubData and one draw
//                         per batch of triangles.
// Each frame ends with a one-pixel read-back, which waits for the drawing.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/platform/directx/quad_scene.h"
#include "platform/opengl/context.h"
#include "tests/platform/directx/d3d11_test_shaders.h"

namespace {

using namespace quad_scene;

// Must hold a whole batch as well as the strips: 2340 vertices of 24 bytes take 56160 bytes.
constexpr GLsizeiptr kRingBytes = 65536;

// 24 bytes without padding; BindVertexRing hard-codes the offsets 12 for u and 20 for colour, so a
// change here must be made there too.
struct GlVertex {
  float x, y, z;
  float u, v;
  std::uint32_t colour;
};

// The context with the target, the program, the blend and the vertex ring
// bound, and every sprite's texture; no context when none could be made.
struct Reference {
  std::shared_ptr<opengl::Context> context;
  // Filled by CreateDeviceContext and shown in the message when the benchmark is skipped.
  std::string whyNot;
  std::vector<GLuint> sprites;
  GLuint ring = 0;
};

GLuint Compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Leaves the program in use and its constants bound for the whole run; the draw functions rely on
// that and never bind them again.
void BindProgram() {
  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, d3d11_test::kVertexShader));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, d3d11_test::kTexturedShader));
  // Attribute locations take effect at link time, so they are set before glLinkProgram. The
  // numbers 0, 1 and 2 are those BindVertexRing uses for position, texture coordinates and colour.
  glBindAttribLocation(program, 0, "POSITION0");
  glBindAttribLocation(program, 1, "TEXCOORD0");
  glBindAttribLocation(program, 2, "COLOR0");
  glLinkProgram(program);
  glUseProgram(program);
  // glUniform1i acts on the program in use, so it follows glUseProgram. It points the sampler at
  // texture unit 0.
  glUniform1i(glGetUniformLocation(program, "t0"), 0);
  const float screen[4] = {kWidth, kHeight, 0, 0};
  GLuint constants = 0;
  glGenBuffers(1, &constants);
  glBindBuffer(GL_UNIFORM_BUFFER, constants);
  glBufferData(GL_UNIFORM_BUFFER, sizeof screen, screen, GL_STATIC_DRAW);
  glUniformBlockBinding(program, glGetUniformBlockIndex(program, "vs_cb0"), 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, constants);
}

// The framebuffer stays bound afterwards, so the clears, draws and read-backs in GlFrames all go
// to this texture.
void BindTarget() {
  GLuint target = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  glViewport(0, 0, kWidth, kHeight);
}

GLuint MakeGlSprite(int index) {
  const std::vector<std::uint32_t> texels = SpriteTexels(index);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL_BGRA with unsigned bytes matches the B, G, R, A memory order SpriteTexels produces, so no
  // texel needs rearranging here.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return texture;
}

// The vertex array and the buffer both stay bound: the draws take their layout from the first, and
// glBufferSubData writes to the second. The buffer is bound before the attribute pointers are set
// because each pointer records the buffer bound at that moment.
void BindVertexRing(Reference& r) {
  GLuint array = 0;
  glGenVertexArrays(1, &array);
  glBindVertexArray(array);
  glGenBuffers(1, &r.ring);
  glBindBuffer(GL_ARRAY_BUFFER, r.ring);
  glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
  constexpr auto kStride = static_cast<GLsizei>(sizeof(GlVertex));
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
  // GL_BGRA as the size swaps red and blue on reading, and GL_TRUE scales bytes to 0..1. kColour
  // 0xA0FFFFFF thus arrives as white with alpha 160 / 255.
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<const void*>(20));
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
}

// Set up once, and not retried after a failure. The context must be current before any of the Bind
// functions or MakeGlSprite runs, since GL calls act on the current context.
Reference& TheReference() {
  static Reference r;
  static bool made = false;
  if (made) return r;
  made = true;
  RasteriseOnCallingThread();
  r.context = opengl::CreateDeviceContext(&r.whyNot);
  if (!r.context || !opengl::UseContext(*r.context)) return r;
  BindTarget();
  BindProgram();
  for (int i = 0; i < kQuads; ++i) r.sprites.push_back(MakeGlSprite(i));
  BindVertexRing(r);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  // Colour is weighted by source alpha, but alpha itself uses GL_ONE, giving as + ad * (1 - as). A
  // target cleared to alpha 1 therefore stays at 1 under every sprite.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return r;
}

// Takes whole positions without a half-pixel shift, because OpenGL has pixel centres at half
// coordinates: x = 10 spans 10 to 42 and covers pixels 10 to 41.
void GlQuadVertices(float x, float y, GlVertex* out, bool list) {
  const GlVertex a{x, y, 0, 0, 0, kColour};
  const GlVertex b{x + kSide, y, 0, 1, 0, kColour};
  const GlVertex c{x, y + kSide, 0, 0, 1, kColour};
  const GlVertex d{x + kSide, y + kSide, 0, 1, 1, kColour};
  if (list) {
    const GlVertex quad[6] = {a, b, c, c, b, d};
    std::copy(std::begin(quad), std::end(quad), out);
  } else {
    const GlVertex strip[4] = {a, b, c, d};
    std::copy(std::begin(strip), std::end(strip), out);
  }
}

void GlDrawOnePerQuad(const Reference& r, int textures) {
  // 65536 / 96 = 682 whole strips; the 64 bytes left over stay unused.
  constexpr GLint kStripsInRing = kRingBytes / (4 * sizeof(GlVertex));
  GlVertex strip[4];
  for (int i = 0; i < kQuads; ++i) {
    glBindTexture(GL_TEXTURE_2D, r.sprites[i % textures]);
    GlQuadVertices(Places()[i].first, Places()[i].second, strip, false);
    // First vertex of this quad's slot: quad 681 starts at vertex 2724, and quad 682 wraps round
    // to 0. A slot is written again only after 682 draws, though OpenGL still guarantees that
    // earlier draws see the old contents.
    const GLint first = i % kStripsInRing * 4;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(GlVertex)), sizeof strip, strip);
    glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
  }
}

// Each batch is written at the start of the buffer, over the one before it, and so always drawn
// from vertex 0.
void GlDrawBatched(const Reference& r, int) {
  glBindTexture(GL_TEXTURE_2D, r.sprites[0]);
  static std::vector<GlVertex> vertices(kBatchVertices);
  const std::vector<std::pair<float, float>>& places = Places();
  const std::size_t perBatch = kBatchVertices / 6;
  // Starts run 0, 390, ... 1950. The last batch is cut to the 50 places that remain, so count is
  // never zero.
  for (std::size_t first = 0; first < places.size(); first += perBatch) {
    const std::size_t count = std::min(perBatch, places.size() - first);
    for (std::size_t i = 0; i < count; ++i)
      GlQuadVertices(places[first + i].first, places[first + i].second, vertices.data() + i * 6, true);
    const auto bytes = static_cast<GLsizeiptr>(count * 6 * sizeof(GlVertex));
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 6));
  }
}

void GlFrames(benchmark::State& state, void (*draw)(const Reference&, int)) {
  const Reference& r = TheReference();
  // Made current again on each run, since the GL calls below act on whichever context is current.
  if (!r.context || !opengl::UseContext(*r.context)) {
    state.SkipWithError(("no OpenGL context: " + r.whyNot).c_str());
    return;
  }
  const float clear[4] = {0, 0, 0, 1};
  std::uint32_t pixel = 0;
  for (auto _ : state) {
    glClearBufferfv(GL_COLOR, 0, clear);
    draw(r, static_cast<int>(state.range(0)));
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    // The pixel is not used otherwise; this keeps the compiler from treating the result as
    // unneeded.
    benchmark::DoNotOptimize(pixel);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void OpenGLOneDrawPerQuad(benchmark::State& state) { GlFrames(state, GlDrawOnePerQuad); }
// With kQuads the bound texture changes for each quad, with 1 it stays the same, so the difference
// between the two shows the cost of texture changes.
BENCHMARK(OpenGLOneDrawPerQuad)->Arg(kQuads)->Arg(1)->Unit(benchmark::kMillisecond);

void OpenGLBatched(benchmark::State& state) { GlFrames(state, GlDrawBatched); }
BENCHMARK(OpenGLBatched)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
