#pragma once
// Shaders and the programs linked from them, with the conventions the
// devices' GLSL follows (platform/README.md, "The GLSL the devices take"):
//
// - vertex inputs are named after the input layout's semantic and index
//   (`in vec4 POSITION0;`); the device looks their locations up after the
//   link;
// - vertex uniform block `vs_cbN` is the vertex stage's constant buffer slot
//   N, pixel uniform block `ps_cbN` the pixel stage's (bindings N and
//   kPixelBlockBase + N);
// - `uniform sampler2D tN` is pixel texture slot N (unit N), `vs_tN` vertex
//   texture slot N (unit kVertexTextureBase + N);
// - pixel outputs are `SV_Target0` ... `SV_Target7`;
// - the vertex shader writes gl_Position in Direct3D's clip space (y up,
//   depth 0 to w); the device flips y and maps depth for OpenGL, since it
//   keeps images with their top row first. Shaders do not name anything
//   with the prefix `device_`;
// - a vertex shader made with user clip planes also writes
//   gl_ClipDistance[0..5] = dot(device_clip_planes[i], point), the point
//   being the shader's own clip-space position unless it set
//   `device_clip_point` and `device_clip_given` (declared for it at the
//   top: the fixed-function code measures world positions). The device
//   switches the distances on (GL_CLIP_DISTANCEi) for the planes in use.

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace opengl {

inline constexpr int kSlotCount = 16;
inline constexpr GLuint kPixelBlockBase = 16;
inline constexpr GLint kVertexTextureBase = 16;

enum class ClipPlanes { None, User };

class Shader {
 public:
  // Compiles `source`; check ok(), and log() for the driver's message.
  Shader(GLenum stage, std::string source, ClipPlanes clipPlanes = ClipPlanes::None);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  bool ok() const { return ok_; }
  const std::string& log() const { return log_; }
  GLuint name() const { return name_; }

 private:
  GLuint name_ = 0;
  bool ok_ = false;
  std::string log_;
};

class Program {
 public:
  Program(const Shader& vertex, const Shader& pixel);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool ok() const { return ok_; }
  const std::string& log() const { return log_; }
  GLuint name() const { return name_; }
  // The location of a vertex input, -1 when the shader has none by that name.
  GLint InputLocation(const std::string& name) const;
  // Moves every vertex by (x, y) in clip space (times w), while the
  // program is in use. Lines between pixel centres run along the corners
  // of the pixels' diamonds, where rasterisers differ about which pixels a
  // line takes; a nudge of a small fraction of a pixel puts them inside,
  // so that every line lights its start pixel and not its end, as
  // Direct3D's diamond-exit rule has it.
  void SetLineNudge(float x, float y);
  // Unique in the process, unlike OpenGL's names, which come back.
  unsigned long long serial() const { return serial_; }

 private:
  GLuint name_ = 0;
  unsigned long long serial_;
  GLint lineNudge_ = -1;
  float nudge_[2] = {0, 0};
  bool ok_ = false;
  std::string log_;
};

// Programs by the pair of shaders they were linked from. A shader that goes
// away takes its programs with it (Forget).
class ProgramCache {
 public:
  // Null when the pair does not link; *log then holds the driver's message.
  Program* Get(const Shader& vertex, const Shader& pixel, std::string* log);
  void Forget(const Shader& shader);

 private:
  std::map<std::pair<const Shader*, const Shader*>, std::unique_ptr<Program>> programs_;
};

}  // namespace opengl
