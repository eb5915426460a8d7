/*
 * Compiles shaders, links them in pairs and ties their uniform blocks and samplers to fixed
 * binding points. A vertex shader's source is rewritten before it is compiled, so that a generated
 * main wraps its own; other stages go through unchanged. Program does its binding work once, right
 * after a successful link, and ProgramCache keeps the result under the addresses of the two
 * shaders. Compile and link failures are not thrown: they show in ok() and log().
 */
#include "platform/opengl/program.h"

#include <atomic>
#include <cctype>
#include <string>
#include <vector>

namespace opengl {
namespace {

// The vertex shader's own main becomes a function that a main of the
// device's calls before flipping the position into OpenGL's terms: images
// are kept top row first, so Direct3D's y goes down, and Direct3D's depth
// 0..w becomes OpenGL's -w..w.
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Where the word `main` stands as a function's name: after `void` and
// blanks, before blanks and `(`. npos when nowhere.
std::size_t FindMain(const std::string& source) {
  // Each hit has to pass checks on both sides. "domain(" fails on the letter before, "main_colour"
  // on the missing bracket, "float main(" on the missing void, and "avoid main(" on the letter in
  // front of "void".
  for (std::size_t at = source.find("main"); at != std::string::npos; at = source.find("main", at + 1)) {
    if (at > 0 && IsNameCharacter(source[at - 1])) continue;
    std::size_t after = at + 4;
    while (after < source.size() && std::isspace(static_cast<unsigned char>(source[after])) != 0) ++after;
    if (after >= source.size() || source[after] != '(') continue;
    std::size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1])) != 0) --before;
    if (before == at || before < 4 || source.compare(before - 4, 4, "void") != 0) continue;
    if (before > 4 && IsNameCharacter(source[before - 5])) continue;
    return at;
  }
  return std::string::npos;
}

// After the #version line (or at the start without one).
std::size_t AfterVersion(const std::string& source) {
  const std::size_t version = source.find("#version");
  // GLSL wants #version ahead of any declaration, so text inserted at the top has to go below that
  // line.
  if (version == std::string::npos) return 0;
  const std::size_t end = source.find('\n', version);
  return end == std::string::npos ? source.size() : end + 1;
}

std::string WithClipSpaceFlip(const std::string& source, ClipPlanes clipPlanes) {
  std::string renamed = source;
  const std::size_t main = FindMain(renamed);
  if (main != std::string::npos) renamed.replace(main, 4, "device_vertex_main");
  const bool user = clipPlanes == ClipPlanes::User;
  // The shader's own code may assign these two, so they have to be declared above it. The rename
  // is already done, so the shift in offsets does no harm.
  if (user) renamed.insert(AfterVersion(renamed), "vec4 device_clip_point;\nbool device_clip_given;\n");
  // The leading newline keeps the declaration apart from a last line that has no line end of its
  // own, such as a comment.
  renamed += "\nuniform vec2 device_line_nudge;\n";
  if (user) renamed += "uniform vec4 device_clip_planes[6];\n";
  renamed += "void main() {\n";
  if (user) renamed += "  device_clip_given = false;\n";
  renamed += "  device_vertex_main();\n";
  if (user) {
    // The distances are taken before the nudge and the flip below, while gl_Position is still in
    // Direct3D's clip space.
    renamed += "  vec4 clipPoint = device_clip_given ? device_clip_point : gl_Position;\n";
    for (int i = 0; i < 6; ++i) {
      const std::string n = std::to_string(i);
      renamed += "  gl_ClipDistance[" + n + "] = dot(device_clip_planes[" + n + "], clipPoint);\n";
    }
  }
  // The nudge is multiplied by w because the perspective divide takes w out again. For depth with
  // w = 2, z of 0, 1 and 2 becomes -2, 0 and 2.
  renamed +=
      "  gl_Position.xy += device_line_nudge * gl_Position.w;\n"
      "  gl_Position.y = -gl_Position.y;\n"
      "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
      "}\n";
  return renamed;
}

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The length OpenGL reports includes the closing null character, which the loop below strips
  // along with trailing newlines.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

}  // namespace

Shader::Shader(GLenum stage, std::string source, ClipPlanes clipPlanes) {
  if (stage == GL_VERTEX_SHADER) source = WithClipSpaceFlip(source, clipPlanes);
  name_ = glCreateShader(stage);
  const char* text = source.c_str();
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(name_, 1, &text, &length);
  glCompileShader(name_);
  GLint status = GL_FALSE;
  glGetShaderiv(name_, GL_COMPILE_STATUS, &status);
  ok_ = status == GL_TRUE;
  log_ = ShaderLog(name_);
}

// OpenGL puts off the deletion while the shader is still attached to a program.
Shader::~Shader() { glDeleteShader(name_); }

Program::Program(const Shader& vertex, const Shader& pixel) {
  static std::atomic<unsigned long long> serials{0};
  serial_ = ++serials;
  name_ = glCreateProgram();
  glAttachShader(name_, vertex.name());
  glAttachShader(name_, pixel.name());
  // Output locations take effect at the next link, so they have to be set before it.
  for (GLuint i = 0; i < 8; ++i) glBindFragDataLocation(name_, i, ("SV_Target" + std::to_string(i)).c_str());
  glLinkProgram(name_);
  GLint status = GL_FALSE;
  glGetProgramiv(name_, GL_LINK_STATUS, &status);
  ok_ = status == GL_TRUE;
  log_ = ProgramLog(name_);
  // A program that failed to link cannot be put in use; lineNudge_ stays -1, which makes
  // SetLineNudge send nothing.
  if (!ok_) return;
  for (GLuint slot = 0; slot < kSlotCount; ++slot) {
    const std::string n = std::to_string(slot);
    const GLuint vertexBlock = glGetUniformBlockIndex(name_, ("vs_cb" + n).c_str());
    // A block the shader lacks yields GL_INVALID_INDEX and is skipped. Slot 3 goes to binding 3
    // for vs_cb3 and to 19 for ps_cb3.
    if (vertexBlock != GL_INVALID_INDEX) glUniformBlockBinding(name_, vertexBlock, slot);
    const GLuint pixelBlock = glGetUniformBlockIndex(name_, ("ps_cb" + n).c_str());
    if (pixelBlock != GL_INVALID_INDEX) glUniformBlockBinding(name_, pixelBlock, kPixelBlockBase + slot);
  }
  lineNudge_ = glGetUniformLocation(name_, "device_line_nudge");
  // glUniform1i writes to the program in use, so this one has to be current here. It is still
  // current when the constructor returns.
  glUseProgram(name_);
  for (GLint slot = 0; slot < kSlotCount; ++slot) {
    const std::string n = std::to_string(slot);
    const GLint pixelTexture = glGetUniformLocation(name_, ("t" + n).c_str());
    if (pixelTexture >= 0) glUniform1i(pixelTexture, slot);
    const GLint vertexTexture = glGetUniformLocation(name_, ("vs_t" + n).c_str());
    if (vertexTexture >= 0) glUniform1i(vertexTexture, kVertexTextureBase + slot);
  }
}

Program::~Program() { glDeleteProgram(name_); }

void Program::SetLineNudge(float x, float y) {
  // Uniforms are zero after a link, as nudge_ is at the start, so a first call with (0, 0) sends
  // nothing.
  if (lineNudge_ >= 0 && (x != nudge_[0] || y != nudge_[1])) glUniform2f(lineNudge_, x, y);
  nudge_[0] = x;
  nudge_[1] = y;
}

GLint Program::InputLocation(const std::string& name) const {
  return glGetAttribLocation(name_, name.c_str());
}

// A pair that fails stays cached too, so later calls return its log without linking again. The
// cache owns the returned program, which lives until Forget is called for either shader. Since the
// keys are addresses, Forget has to come before another shader can take the same address.
Program* ProgramCache::Get(const Shader& vertex, const Shader& pixel, std::string* log) {
  auto& slot = programs_[{&vertex, &pixel}];
  if (!slot) slot = std::make_unique<Program>(vertex, pixel);
  if (!slot->ok()) {
    if (log != nullptr) *log = slot->log();
    return nullptr;
  }
  return slot.get();
}

void ProgramCache::Forget(const Shader& shader) {
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.first == &shader || it->first.second == &shader) {
      it = programs_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace opengl
