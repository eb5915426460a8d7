/*
 * Keeps the OpenGL objects that a Direct3D 11 device and its context share, and turns resource
 * interfaces back into their own classes. A GlScope takes the core's mutex and then makes its
 * context current, so OpenGL work opens a scope and tests it first. With no context the scope
 * tests false, and the constructor and destructor skip their OpenGL calls.
 */
#include <cfloat>

#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {

DeviceCore::DeviceCore(std::shared_ptr<opengl::Context> gl) : gl_(std::move(gl)) {
  GlScope scope(*this);
  if (!scope) return;
  drawTarget_ = std::make_unique<opengl::Framebuffer>();
  scratchTarget_ = std::make_unique<opengl::Framebuffer>();
  scratchSource_ = std::make_unique<opengl::Framebuffer>();
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  // Direct3D's default sampler: linear everywhere, clamped, every level.
  glGenSamplers(1, &defaultSampler_);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glSamplerParameterf(defaultSampler_, GL_TEXTURE_MIN_LOD, -FLT_MAX);
  glSamplerParameterf(defaultSampler_, GL_TEXTURE_MAX_LOD, FLT_MAX);
  // Flat values come from a primitive's first vertex in Direct3D.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
}

DeviceCore::~DeviceCore() {
  GlScope scope(*this);
  if (!scope) return;
  // Member destructors would run only after the scope has ended and released the lock, so whatever
  // owns OpenGL names is emptied here, with the context still current.
  programs_ = opengl::ProgramCache();
  drawTarget_.reset();
  scratchTarget_.reset();
  scratchSource_.reset();
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteSamplers(1, &defaultSampler_);
}

std::string DeviceCore::shaderMessage() const {
  // The message has a mutex of its own, so reading it need not wait for OpenGL work done under the
  // core's lock.
  std::lock_guard<std::mutex> lock(messageMutex_);
  return shaderMessage_;
}

void DeviceCore::set_shaderMessage(std::string message) {
  std::lock_guard<std::mutex> lock(messageMutex_);
  shaderMessage_ = std::move(message);
}

// OpenGL may give a deleted name to a new texture, so the framebuffers must drop it; the count
// tells BindTextures to distrust its records.
void DeviceCore::ForgetTexture(GLuint name) {
  CountDeletion();
  drawTarget_->Forget(name);
  scratchTarget_->Forget(name);
  scratchSource_->Forget(name);
}

GlScope::GlScope(DeviceCore& core) : lock_(core.mutex()) {
  ok_ = core.gl() != nullptr && opengl::UseContext(*core.gl());
}

// static_cast checks nothing, so the reported dimension decides; a buffer or a volume gives null.
Texture2D* AsTexture(ID3D11Resource* resource) {
  if (resource == nullptr) return nullptr;
  int dimension = 0;
  resource->GetType(&dimension);
  return dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D
             ? static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(resource))
             : nullptr;
}

Texture3D* AsVolume(ID3D11Resource* resource) {
  if (resource == nullptr) return nullptr;
  int dimension = 0;
  resource->GetType(&dimension);
  return dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D
             ? static_cast<Texture3D*>(static_cast<ID3D11Texture3D*>(resource))
             : nullptr;
}

Buffer* AsBuffer(ID3D11Resource* resource) {
  if (resource == nullptr) return nullptr;
  int dimension = 0;
  resource->GetType(&dimension);
  return dimension == D3D11_RESOURCE_DIMENSION_BUFFER
             ? static_cast<Buffer*>(static_cast<ID3D11Buffer*>(resource))
             : nullptr;
}

}  // namespace d3d11::detail
