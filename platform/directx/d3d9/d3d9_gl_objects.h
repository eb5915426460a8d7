#pragma once
// The objects behind the drawing Direct3D 9 device. Internal to
// platform/directx.
//
// A drawing device shares the Direct3D 11 device's core (the OpenGL
// context, the program cache, the state cache and the framebuffers): both
// put Direct3D's conventions onto the same OpenGL objects. Every resource
// holds the device's shared part, so that its GL objects are deleted in the
// right context whenever it goes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/directx/com_ref.h"
#include "platform/directx/d3d11/d3d11_objects.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "platform/directx/d3d9/d3d9_vertex_shader_feeds.h"

namespace d3d9::gl {

using CorePtr = std::shared_ptr<d3d11::detail::DeviceCore>;
using d3d11::detail::GlScope;
using directx::ComRef;

// What every object of one device shares.
struct Shared {
  CorePtr core;
  // Default-pool resources the caller made and still holds: Reset is
  // refused while there are any.
  std::atomic<int> defaultResources{0};
};
using SharedPtr = std::shared_ptr<Shared>;

// Notes a life event in the process-wide log (DeviceLifeLog).
void NoteLife(const char* event);

// How a Direct3D 9 format is kept: the OpenGL core's format, and for the
// luminance formats the swizzle that spreads the one channel.
struct FormatMapping {
  opengl::PixelFormat format = opengl::PixelFormat::Unknown;
  bool luminance = false;
  bool luminanceAlpha = false;
};
FormatMapping MappingOf(int format);
bool IsDepthFormat(int format);

// The pixels of a texture's levels or of one surface: in OpenGL, in
// memory, or both, by pool and usage.
//  - system memory and scratch: memory only;
//  - managed: memory, sent to OpenGL at each unlock;
//  - default: OpenGL; a dynamic texture or a lockable surface also keeps
//    memory, read back at a lock and sent at the unlock.
// A cube keeps six faces of the levels (faces in Direct3D's order); a
// multisampled store (default pool, never locked) only OpenGL's image.
class Store {
 public:
  Store(SharedPtr shared, int format, UINT width, UINT height, UINT levels, int pool, DWORD usage, bool lockable,
        const char* kind, opengl::TextureShape shape = opengl::TextureShape::Plain, UINT samples = 0);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  bool ok() const { return ok_; }

  int format() const { return format_; }
  int pool() const { return pool_; }
  DWORD usage() const { return usage_; }
  UINT levels() const { return levels_; }
  UINT faces() const { return shape_ == opengl::TextureShape::Cube ? 6 : 1; }
  // The multisample type: 0, or the samples a pixel.
  UINT samples() const { return samples_; }
  UINT Width(UINT level) const;
  UINT Height(UINT level) const;
  int Pitch(UINT level) const;
  D3DSURFACE_DESC Desc(UINT level, int type) const;
  opengl::Texture* gl() const { return gl_.get(); }
  bool HasMemory() const { return !memory_.empty(); }
  std::vector<std::uint8_t>& Memory(UINT level, UINT face = 0) { return memory_[face * levels_ + level]; }
  const SharedPtr& shared() const { return shared_; }

  HRESULT Lock(UINT level, const win32::RECT* rect, DWORD flags, D3DLOCKED_RECT* locked, UINT face = 0);
  HRESULT Unlock(UINT level, UINT face = 0);
  // OpenGL's pixels of `level` into memory, and memory's rows of `area`
  // into OpenGL.
  void ReadBack(UINT level, UINT face = 0);
  void Upload(UINT level, const win32::RECT& area, UINT face = 0);
  // A level as it is now, for tests: memory, or OpenGL's pixels read back
  // (null where neither can be had).
  const std::uint8_t* LevelForTests(UINT level, UINT face = 0);
  // The areas of a face's top level locked since the last UpdateTexture
  // (system memory).
  std::vector<win32::RECT>& dirty(UINT face = 0) { return dirty_[face]; }

 private:
  SharedPtr shared_;
  int format_;
  UINT width_;
  UINT height_;
  UINT levels_;
  int pool_;
  DWORD usage_;
  const char* kind_;
  opengl::TextureShape shape_;
  UINT samples_;
  bool ok_ = false;
  std::unique_ptr<opengl::Texture> gl_;
  std::vector<std::vector<std::uint8_t>> memory_;
  int lockedLevel_ = -1;
  UINT lockedFace_ = 0;
  DWORD lockFlags_ = 0;
  win32::RECT lockedArea_{};
  std::vector<win32::RECT> dirty_[6];
  std::vector<std::uint8_t> readBack_;
};
using StorePtr = std::shared_ptr<Store>;

inline constexpr win32::IID IID_IDirect3DSurface9 = {
    0x0CFBAF3A, 0x9FF6, 0x429A, {0x99, 0xB3, 0xA2, 0x79, 0x6A, 0xF8, 0xB8, 0x9B}};
inline constexpr win32::IID IID_IDirect3DTexture9 = {
    0x85C31227, 0x3DE5, 0x4F00, {0x9B, 0x3A, 0xF1, 0x1A, 0xC3, 0x8C, 0x18, 0xB5}};
inline constexpr win32::IID IID_IDirect3DCubeTexture9 = {
    0xFFF32F81, 0xD953, 0x473A, {0x92, 0x23, 0x93, 0xD6, 0x52, 0xAB, 0xA9, 0x3F}};
inline constexpr win32::IID IID_IDirect3DVolumeTexture9 = {
    0x2518526C, 0xE789, 0x4111, {0xA7, 0xB9, 0x47, 0xEF, 0x32, 0x8D, 0x13, 0xE6}};
inline constexpr win32::IID IID_IDirect3DResource9 = {
    0x05EEC05D, 0x8F7D, 0x4362, {0xB9, 0x99, 0xD1, 0xBA, 0xF3, 0x57, 0xC7, 0x04}};

// One level of a store (of one cube face): a texture's level or a surface
// of its own.
class Surface final : public win32::ComObject<IDirect3DSurface9, IID_IDirect3DSurface9> {
 public:
  Surface(StorePtr store, UINT level, bool ownsStore, UINT face = 0)
      : store_(std::move(store)), level_(level), face_(face), owns_(ownsStore) {}
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override { return store_->Unlock(level_, face_); }
  Store& store() const { return *store_; }
  UINT level() const { return level_; }
  UINT face() const { return face_; }
  opengl::Attachment Attachment() const;

 private:
  StorePtr store_;
  UINT level_;
  UINT face_;
  bool owns_;
};

class Texture final : public win32::ComObject<IDirect3DTexture9, IID_IDirect3DTexture9> {
 public:
  explicit Texture(StorePtr store) : store_(std::move(store)) {}
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override { return store_->Unlock(level); }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  DWORD GetLevelCount() override { return store_->levels(); }
  Store& store() const { return *store_; }

 private:
  StorePtr store_;
};

// Six square faces of the same levels, sampled by a direction.
class CubeTexture final : public win32::ComObject<IDirect3DCubeTexture9, IID_IDirect3DCubeTexture9> {
 public:
  explicit CubeTexture(StorePtr store) : store_(std::move(store)) {}
  HRESULT GetCubeMapSurface(int face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(int face, UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(int face, UINT level) override;
  Store& store() const { return *store_; }

 private:
  StorePtr store_;
};

// The store behind a plain or cube texture of the drawing device (null for
// anything else).
Store* StoreOf(IDirect3DBaseTexture9* texture);

// Slices of the same levels, kept by pool as a store keeps a texture's
// levels: system memory in memory, managed in memory sent to OpenGL at
// each unlock, default in OpenGL only (filled by UpdateTexture). Block
// compressed and depth formats are not taken.
class VolumeTexture final : public win32::ComObject<IDirect3DVolumeTexture9, IID_IDirect3DVolumeTexture9> {
 public:
  VolumeTexture(SharedPtr shared, int format, UINT width, UINT height, UINT depth, UINT levels, int pool);
  ~VolumeTexture() override;
  VolumeTexture(const VolumeTexture&) = delete;
  VolumeTexture& operator=(const VolumeTexture&) = delete;
  bool ok() const { return ok_; }

  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox(UINT level) override;
  DWORD GetLevelCount() override { return levels_; }

  int format() const { return format_; }
  int pool() const { return pool_; }
  UINT Width(UINT level) const;
  UINT Height(UINT level) const;
  UINT Depth(UINT level) const;
  int RowPitch(UINT level) const;
  int SlicePitch(UINT level) const { return RowPitch(level) * static_cast<int>(Height(level)); }
  opengl::Texture* gl() const { return gl_.get(); }
  // Every level of this (system-memory) volume into `to`'s OpenGL texture.
  HRESULT UpdateInto(VolumeTexture& to);

 private:
  void Upload(UINT level);

  SharedPtr shared_;
  int format_;
  UINT width_, height_, depth_, levels_;
  int pool_;
  bool ok_ = false;
  std::unique_ptr<opengl::Texture> gl_;
  std::vector<std::vector<std::uint8_t>> memory_;
  int lockedLevel_ = -1;
  DWORD lockFlags_ = 0;
};

// The OpenGL texture behind any texture of the drawing device (null for
// none, or one kept only in memory).
const opengl::Texture* GlTextureOf(IDirect3DBaseTexture9* texture);

// Vertex and index buffers: memory, sent to OpenGL at each unlock.
template <typename Interface>
class BufferObject final : public win32::ComObject<Interface, IID_IDirect3DResource9> {
 public:
  BufferObject(SharedPtr shared, UINT length, int pool, int indexFormat, const char* kind);
  ~BufferObject() override;
  bool ok() const { return gl_ != nullptr; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  GLuint name() const;
  int indexFormat() const { return indexFormat_; }

 private:
  SharedPtr shared_;
  int pool_;
  int indexFormat_;
  const char* kind_;
  std::vector<std::uint8_t> memory_;
  std::unique_ptr<opengl::Buffer> gl_;
  bool locked_ = false;
  DWORD lockFlags_ = 0;
  UINT lockOffset_ = 0;
  UINT lockSize_ = 0;
};
using VertexBuffer = BufferObject<IDirect3DVertexBuffer9>;
using IndexBuffer = BufferObject<IDirect3DIndexBuffer9>;

// One vertex element, as declared or as an FVF code gives it.
struct Element {
  UINT stream;
  UINT offset;
  int type;
  int usage;
  int usageIndex;
};
// The elements an FVF code stands for (empty for a code without a
// position), and the stride of its vertices.
std::vector<Element> ElementsOfFvf(DWORD fvf, UINT* stride);
// The vertex input a shader names for an element: usage and index, as
// "POSITION0", "COLOR1", "TEXCOORD3".
std::string InputName(int usage, int usageIndex);

class VertexDeclaration final : public win32::ComObject<IDirect3DVertexDeclaration9, IID_IDirect3DResource9> {
 public:
  explicit VertexDeclaration(std::vector<Element> elements) : elements_(std::move(elements)) {}
  const std::vector<Element>& elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

// A shader object: GLSL compiled in the device's context; a vertex shader
// also knows what it hands a fixed-function pixel stage.
template <typename Interface>
class ShaderObject final : public win32::ComObject<Interface, IID_IDirect3DResource9> {
 public:
  ShaderObject(SharedPtr shared, std::unique_ptr<opengl::Shader> shader, VertexShaderFeeds feeds = {})
      : shared_(std::move(shared)), shader_(std::move(shader)), feeds_(feeds) {}
  ~ShaderObject() override {
    GlScope scope(*shared_->core);
    if (!scope) return;
    shared_->core->programs().Forget(*shader_);
    shader_.reset();
  }
  const opengl::Shader& shader() const { return *shader_; }
  const VertexShaderFeeds& feeds() const { return feeds_; }

 private:
  SharedPtr shared_;
  std::unique_ptr<opengl::Shader> shader_;
  VertexShaderFeeds feeds_;
};
using VertexShader = ShaderObject<IDirect3DVertexShader9>;
using PixelShader = ShaderObject<IDirect3DPixelShader9>;

}  // namespace d3d9::gl
