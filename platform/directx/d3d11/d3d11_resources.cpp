// Buffers, 2D textures and cube maps: OpenGL objects, or memory for staging
// resources and recording devices; volumes: OpenGL objects only.

#include <algorithm>
#include <cstring>

#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {

// Stores the description only. The storage itself comes from Init, which has to succeed before
// Write and Map have anything to work on.
Buffer::Buffer(CorePtr core, const D3D11_BUFFER_DESC& desc) : core_(std::move(core)), desc_(desc) {}

Buffer::~Buffer() {
  if (!gl_) return;
  // Releasing the object is OpenGL work, so gl_ is reset by hand while the scope is held. A buffer
  // kept in memory has already returned.
  GlScope scope(*core_);
  if (!scope) return;
  // Its bindings go with it, and its name may come back for another buffer.
  gl_.reset();
  core_->CountDeletion();
}

// Settles where the contents live: an OpenGL object when the device draws and the usage is not
// staging, otherwise memory_. The other methods tell the two apart by gl_ alone. initialData, when
// given, must hold at least ByteWidth bytes.
HRESULT Buffer::Init(const void* initialData) {
  if (core_->drawing() && desc_.Usage != D3D11_USAGE_STAGING) {
    GlScope scope(*core_);
    if (!scope) return win32::E_FAIL;
    gl_ = std::make_unique<opengl::Buffer>(desc_.ByteWidth, initialData, desc_.Usage == D3D11_USAGE_DYNAMIC);
    return win32::S_OK;
  }
  memory_.assign(desc_.ByteWidth, 0);
  if (initialData != nullptr) std::memcpy(memory_.data(), initialData, desc_.ByteWidth);
  return win32::S_OK;
}

void Buffer::Write(std::size_t offset, const void* data, std::size_t size) {
  // A range that does not fit is dropped whole, not clipped. The size is compared with what is
  // left after offset because offset + size could wrap round: with a ByteWidth of 16, offset 12
  // and size 8 are refused since 8 > 4.
  if (offset > desc_.ByteWidth || size > desc_.ByteWidth - offset) return;
  if (!gl_) {
    std::memcpy(memory_.data() + offset, data, size);
    return;
  }
  GlScope scope(*core_);
  if (scope) gl_->Write(offset, data, size);
}

// A memory buffer hands out memory_ itself, so writes through the pointer land at once. An OpenGL
// buffer is opened for writing whatever mapType says; the type only decides whether the discard
// flag is passed. mapped_ is set only when there is a pointer, so a failed Map needs no Unmap.
void* Buffer::Map(int mapType) {
  void* pointer = nullptr;
  if (!gl_) {
    pointer = memory_.data();
  } else {
    GlScope scope(*core_);
    if (scope) pointer = gl_->MapForWriting(mapType == D3D11_MAP_WRITE_DISCARD);
  }
  mapped_ = pointer != nullptr;
  return pointer;
}

void Buffer::Unmap() {
  if (!mapped_) return;
  mapped_ = false;
  if (!gl_) return;
  GlScope scope(*core_);
  if (scope) gl_->Unmap();
}

Texture2D::Texture2D(CorePtr core, const D3D11_TEXTURE2D_DESC& desc, opengl::PixelFormat format)
    : core_(std::move(core)), desc_(desc), format_(format) {
  // Zero asks for the full chain down to 1x1. A 256x64 texture halves its longer side eight times,
  // which makes nine levels. The count is stored back in desc_, so later code can loop over it
  // directly.
  if (desc_.MipLevels == 0) {
    unsigned levels = 1;
    for (unsigned side = std::max(desc_.Width, desc_.Height); side > 1; side /= 2) ++levels;
    desc_.MipLevels = levels;
  }
  desc_.ArraySize = std::max(desc_.ArraySize, 1u);
}

Texture2D::~Texture2D() {
  if (!gl_) return;
  GlScope scope(*core_);
  if (!scope) return;
  // OpenGL may give the same name to a later texture, so the core has to drop what it holds under
  // this one before the name is freed.
  core_->ForgetTexture(gl_->name());
  gl_.reset();
}

// Sides halve and round down from level to level but stop at 1: a width of 5 gives 5, 2, 1, 1.
unsigned Texture2D::Width(unsigned level) const { return std::max(1u, desc_.Width >> level); }
unsigned Texture2D::Height(unsigned level) const { return std::max(1u, desc_.Height >> level); }
std::size_t Texture2D::RowBytes(unsigned level) const { return opengl::RowBytes(format_, Width(level)); }
unsigned Texture2D::Rows(unsigned level) const { return opengl::RowCount(format_, Height(level)); }

// initialData, when not null, must point to one entry for each subresource. A bad entry stops the
// loop with E_INVALIDARG after the earlier entries were written, so the texture may then be partly
// filled.
HRESULT Texture2D::Init(const D3D11_SUBRESOURCE_DATA* initialData) {
  if (core_->drawing() && desc_.Usage != D3D11_USAGE_STAGING) {
    GlScope scope(*core_);
    if (!scope) return win32::E_FAIL;
    gl_ = std::make_unique<opengl::Texture>(format_, desc_.Width, desc_.Height, desc_.MipLevels,
                                            cube() ? opengl::TextureShape::Cube : opengl::TextureShape::Plain);
  } else {
    // Each subresource gets its own zeroed block with no padding between rows. Write, Read and Map
    // all rely on RowBytes being the pitch inside it.
    memory_.resize(subresources());
    for (unsigned sub = 0; sub < subresources(); ++sub)
      memory_[sub].assign(RowBytes(LevelOf(sub)) * Rows(LevelOf(sub)), 0);
  }
  if (initialData == nullptr) return win32::S_OK;
  for (unsigned sub = 0; sub < subresources(); ++sub) {
    const unsigned level = LevelOf(sub);
    const D3D11_SUBRESOURCE_DATA& data = initialData[sub];
    if (data.pSysMem == nullptr || data.SysMemPitch < RowBytes(level)) return win32::E_INVALIDARG;
    Write(sub, 0, 0, Width(level), Height(level), data.pSysMem, data.SysMemPitch);
  }
  return win32::S_OK;
}

void Texture2D::Write(unsigned subresource, unsigned x, unsigned y, unsigned width, unsigned height,
                      const void* data, std::size_t rowPitch) {
  const unsigned level = LevelOf(subresource);
  // x and y are compared first, since Width(level) - x would wrap if x were past the edge. An area
  // that sticks out is dropped whole: in a level 8 wide, x = 6 with a width of 4 is refused
  // because only 2 remain.
  if (subresource >= subresources() || x >= Width(level) || y >= Height(level) || width > Width(level) - x ||
      height > Height(level) - y || width == 0 || height == 0) {
    return;
  }
  if (gl_) {
    GlScope scope(*core_);
    if (scope) gl_->Write(level, x, y, width, height, data, rowPitch, FaceOf(subresource));
    return;
  }
  const opengl::FormatInfo& info = opengl::InfoOf(format_);
  // Compressed formats are stored in blocks of 4x4 pixels, so rows and columns are counted in
  // blocks. With 16 bytes to a block, x = 8 and y = 4 start one pitch plus 32 bytes into the
  // level.
  const unsigned block = info.compressed ? 4 : 1;
  const std::size_t rowBytes = opengl::RowBytes(format_, width);
  const std::size_t pitch = RowBytes(level);
  for (unsigned row = 0; row < opengl::RowCount(format_, height); ++row) {
    std::memcpy(memory_[subresource].data() + (y / block + row) * pitch + (x / block) * info.bytes,
                static_cast<const std::uint8_t*>(data) + row * rowPitch, rowBytes);
  }
}

// Replaces the contents of data with the whole subresource, its rows RowBytes apart with no
// padding, whichever side holds the texture.
bool Texture2D::Read(unsigned subresource, std::vector<std::uint8_t>* data) const {
  if (subresource >= subresources()) return false;
  if (!gl_) {
    *data = memory_[subresource];
    return true;
  }
  GlScope scope(*core_);
  if (!scope) return false;
  const unsigned level = LevelOf(subresource);
  data->resize(RowBytes(level) * Rows(level));
  return gl_->Read(level, data->data(), RowBytes(level), FaceOf(subresource));
}

HRESULT Texture2D::Map(unsigned subresource, int mapType, D3D11_MAPPED_SUBRESOURCE* mapped) {
  // Only one subresource can be mapped at a time; a negative mappedSubresource_ means none is.
  if (subresource >= subresources() || mappedSubresource_ >= 0) return win32::E_INVALIDARG;
  const bool reads = mapType == D3D11_MAP_READ || mapType == D3D11_MAP_READ_WRITE;
  // Everything except a plain read counts as writing, so D3D11_MAP_READ_WRITE needs both access
  // flags.
  const bool writes = mapType != D3D11_MAP_READ;
  if ((reads && (desc_.CPUAccessFlags & D3D11_CPU_ACCESS_READ) == 0) ||
      (writes && (desc_.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) == 0)) {
    return win32::E_INVALIDARG;
  }
  const unsigned level = LevelOf(subresource);
  if (gl_) {
    // Only dynamic textures are mapped while OpenGL holds them: the new
    // contents are gathered here and go up whole at Unmap.
    if (desc_.Usage != D3D11_USAGE_DYNAMIC || mapType != D3D11_MAP_WRITE_DISCARD) return win32::E_INVALIDARG;
    // Starts from zeros, not from the old image: whatever the caller leaves unwritten goes up as
    // zero.
    mapScratch_.assign(RowBytes(level) * Rows(level), 0);
    mapped->pData = mapScratch_.data();
  } else {
    mapped->pData = memory_[subresource].data();
  }
  mapped->RowPitch = static_cast<UINT>(RowBytes(level));
  mapped->DepthPitch = static_cast<UINT>(RowBytes(level) * Rows(level));
  mappedSubresource_ = static_cast<int>(subresource);
  return win32::S_OK;
}

void Texture2D::Unmap(unsigned subresource) {
  if (mappedSubresource_ != static_cast<int>(subresource)) return;
  // An index other than the mapped one has returned above and leaves the mapping open. For
  // textures in memory this is all there is to do, as the caller wrote straight into memory_.
  mappedSubresource_ = -1;
  if (!gl_ || mapScratch_.empty()) return;
  const unsigned level = LevelOf(subresource);
  Write(subresource, 0, 0, Width(level), Height(level), mapScratch_.data(), RowBytes(level));
  mapScratch_.clear();
}

// For an OpenGL texture the pointer leads into readBack_, which the next call overwrites. If the
// read fails, zeros of the full size stand in, so the row pitch still fits the data.
const std::uint8_t* Texture2D::TopLevelForTests(UINT* rowPitch) {
  if (rowPitch != nullptr) *rowPitch = static_cast<UINT>(RowBytes(0));
  if (!gl_) return memory_[0].data();
  if (!Read(0, &readBack_)) readBack_.assign(RowBytes(0) * Rows(0), 0);
  return readBack_.data();
}

Texture3D::Texture3D(CorePtr core, const D3D11_TEXTURE3D_DESC& desc, opengl::PixelFormat format)
    : core_(std::move(core)), desc_(desc), format_(format) {
  // As for 2D textures, but depth counts too: 16x16x64 gets seven levels, from 64 down to 1.
  if (desc_.MipLevels == 0) {
    unsigned levels = 1;
    for (unsigned side = std::max({desc_.Width, desc_.Height, desc_.Depth}); side > 1; side /= 2) ++levels;
    desc_.MipLevels = levels;
  }
}

Texture3D::~Texture3D() {
  if (!gl_) return;
  GlScope scope(*core_);
  if (!scope) return;
  core_->ForgetTexture(gl_->name());
  gl_.reset();
}

HRESULT Texture3D::Init(const D3D11_SUBRESOURCE_DATA* initialData) {
  if (core_->drawing()) {
    GlScope scope(*core_);
    if (!scope) return win32::E_FAIL;
    gl_ = std::make_unique<opengl::Texture>(format_, desc_.Width, desc_.Height, desc_.MipLevels,
                                            opengl::TextureShape::Volume, 0, desc_.Depth);
  }
  if (initialData == nullptr) return win32::S_OK;
  const std::size_t pixelBytes = opengl::InfoOf(format_).bytes;
  // The entries are checked even when there is no OpenGL object and Write will drop the data, so
  // bad input gets the same answer on a recording device.
  for (unsigned level = 0; level < desc_.MipLevels; ++level) {
    const D3D11_SUBRESOURCE_DATA& data = initialData[level];
    const D3D11_BOX whole{0, 0, 0, std::max(1u, desc_.Width >> level), std::max(1u, desc_.Height >> level),
                          std::max(1u, desc_.Depth >> level)};
    // A slice must hold all its rows at the caller's own pitch. A 4x4 level with 4 bytes to a
    // pixel needs a pitch of at least 16; if the rows are padded to 32 bytes, the slice pitch must
    // be at least 128.
    if (data.pSysMem == nullptr || data.SysMemPitch < whole.right * pixelBytes ||
        data.SysMemSlicePitch < data.SysMemPitch * whole.bottom) {
      return win32::E_INVALIDARG;
    }
    Write(level, whole, data.pSysMem, data.SysMemPitch, data.SysMemSlicePitch);
  }
  return win32::S_OK;
}

void Texture3D::Write(unsigned level, const D3D11_BOX& box, const void* data, std::size_t rowPitch,
                      std::size_t slicePitch) {
  if (!gl_ || level >= desc_.MipLevels) return;
  const unsigned width = std::max(1u, desc_.Width >> level);
  const unsigned height = std::max(1u, desc_.Height >> level);
  const unsigned depth = std::max(1u, desc_.Depth >> level);
  // The box is half open: left 2 and right 6 cover four columns. Empty boxes and boxes that leave
  // the level are dropped whole.
  if (box.left >= box.right || box.top >= box.bottom || box.front >= box.back || box.right > width ||
      box.bottom > height || box.back > depth) {
    return;
  }
  GlScope scope(*core_);
  if (!scope) return;
  gl_->WriteBox(level, box.left, box.top, box.front, box.right - box.left, box.bottom - box.top,
                box.back - box.front, data, rowPitch, slicePitch);
}

}  // namespace d3d11::detail
