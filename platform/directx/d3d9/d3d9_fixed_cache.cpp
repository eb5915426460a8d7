/*
 * Turns fixed-function keys into compiled OpenGL objects, building each on first request and
 * keeping it for the cache's lifetime. Whole programs, lone vertex stages and lone pixel stages
 * live in separate maps, so a vertex stage built for one is not reused by another. Failed builds
 * are kept as well: asking again returns null and the same log without recompiling.
 */
#include "platform/directx/d3d9/d3d9_fixed_function.h"

#include "platform/directx/d3d9/d3d9_fixed_glsl.h"

namespace d3d9 {

GeneratedProgram FixedFunctionProgram(const FixedFunctionKey& key) {
  return {fixed_glsl::VertexSource(key), fixed_glsl::PixelSource(key)};
}

// The program is built from the two shaders, and members initialise in declaration order, so it
// must stay declared after them.
struct FixedFunctionProgramCache::Entry {
  explicit Entry(const GeneratedProgram& code)
      : vertex(GL_VERTEX_SHADER, code.vertexSource, opengl::ClipPlanes::User),
        pixel(GL_FRAGMENT_SHADER, code.pixelSource),
        program(vertex, pixel) {}
  opengl::Shader vertex;
  opengl::Shader pixel;
  opengl::Program program;
};

// Defaulted here, where Entry is complete, because destroying the unique_ptr<Entry> values needs
// its full definition.
FixedFunctionProgramCache::FixedFunctionProgramCache() = default;
FixedFunctionProgramCache::~FixedFunctionProgramCache() = default;

opengl::Program* FixedFunctionProgramCache::Get(const FixedFunctionKey& key, std::string* log) {
  auto& entry = entries_[key];
  if (!entry) entry = std::make_unique<Entry>(FixedFunctionProgram(key));
  // Checked in build order, so the log comes from the earliest step that failed, not from the link
  // error it causes.
  if (!entry->vertex.ok() || !entry->pixel.ok() || !entry->program.ok()) {
    if (log != nullptr) {
      *log = !entry->vertex.ok() ? entry->vertex.log()
             : !entry->pixel.ok() ? entry->pixel.log()
                                  : entry->program.log();
    }
    return nullptr;
  }
  // Owned by the cache; the heap-allocated entry keeps its address when the map rehashes.
  return &entry->program;
}

const opengl::Shader* FixedFunctionProgramCache::VertexStage(const FixedFunctionKey& key, std::string* log) {
  auto& shader = vertexStages_[key];
  if (!shader)
    shader = std::make_unique<opengl::Shader>(GL_VERTEX_SHADER, fixed_glsl::VertexSource(key), opengl::ClipPlanes::User);
  if (!shader->ok()) {
    if (log != nullptr) *log = shader->log();
    return nullptr;
  }
  return shader.get();
}

const opengl::Shader* FixedFunctionProgramCache::PixelStage(const FixedFunctionKey& key,
                                                             const VertexShaderFeeds& feeds, std::string* log) {
  // The same key gives different GLSL for different feeds, hence the outer map by their text.
  auto& shader = pixelStages_[feeds.Text()][key];
  if (!shader) shader = std::make_unique<opengl::Shader>(GL_FRAGMENT_SHADER, fixed_glsl::PixelSource(key, &feeds));
  if (!shader->ok()) {
    if (log != nullptr) *log = shader->log();
    return nullptr;
  }
  return shader.get();
}

// Counts whole programs only, including failed ones, not the lone stages.
std::size_t FixedFunctionProgramCache::size() const { return entries_.size(); }

}  // namespace d3d9
