// Buffers and 2D textures: OpenGL objects, or memory for staging resources
// and recording devices.

#include <algorithm>
#include <cstring>

#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {

Buffer::Buffer(CorePtr core, const D3D11_BUFFER_DESC& desc) : core_(std::move(core)), desc_(desc) {}

Buffer::~Buffer() {
  if (!gl_) return;
  GlScope scope(*core_);
  if (!scope) return;
  // Its bindings go with it, and its name may come back for another buffer.
  gl_.reset();
  core_->CountDeletion();
}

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
  if (offset > desc_.ByteWidth || size > desc_.ByteWidth - offset) return;
  if (!gl_) {
    std::memcpy(memory_.data() + offset, data, size);
    return;
  }
  GlScope scope(*core_);
  if (scope) gl_->Write(offset, data, size);
}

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
  if (desc_.MipLevels == 0) {
    unsigned levels = 1;
    for (unsigned side = std::max(desc_.Width, desc_.Height); side > 1; side /= 2) ++levels;
    desc_.MipLevels = levels;
  }
}

Texture2D::~Texture2D() {
  if (!gl_) return;
  GlScope scope(*core_);
  if (!scope) return;
  core_->ForgetTexture(gl_->name());
  gl_.reset();
}

unsigned Texture2D::Width(unsigned level) const { return std::max(1u, desc_.Width >> level); }
unsigned Texture2D::Height(unsigned level) const { return std::max(1u, desc_.Height >> level); }
std::size_t Texture2D::RowBytes(unsigned level) const { return opengl::RowBytes(format_, Width(level)); }
unsigned Texture2D::Rows(unsigned level) const { return opengl::RowCount(format_, Height(level)); }

HRESULT Texture2D::Init(const D3D11_SUBRESOURCE_DATA* initialData) {
  if (core_->drawing() && desc_.Usage != D3D11_USAGE_STAGING) {
    GlScope scope(*core_);
    if (!scope) return win32::E_FAIL;
    gl_ = std::make_unique<opengl::Texture>(format_, desc_.Width, desc_.Height, desc_.MipLevels);
  } else {
    memory_.resize(desc_.MipLevels);
    for (unsigned level = 0; level < desc_.MipLevels; ++level)
      memory_[level].assign(RowBytes(level) * Rows(level), 0);
  }
  if (initialData == nullptr) return win32::S_OK;
  for (unsigned level = 0; level < desc_.MipLevels; ++level) {
    const D3D11_SUBRESOURCE_DATA& data = initialData[level];
    if (data.pSysMem == nullptr || data.SysMemPitch < RowBytes(level)) return win32::E_INVALIDARG;
    Write(level, 0, 0, Width(level), Height(level), data.pSysMem, data.SysMemPitch);
  }
  return win32::S_OK;
}

void Texture2D::Write(unsigned level, unsigned x, unsigned y, unsigned width, unsigned height,
                      const void* data, std::size_t rowPitch) {
  if (level >= desc_.MipLevels || x >= Width(level) || y >= Height(level) || width > Width(level) - x ||
      height > Height(level) - y || width == 0 || height == 0) {
    return;
  }
  if (gl_) {
    GlScope scope(*core_);
    if (scope) gl_->Write(level, x, y, width, height, data, rowPitch);
    return;
  }
  const opengl::FormatInfo& info = opengl::InfoOf(format_);
  const unsigned block = info.compressed ? 4 : 1;
  const std::size_t rowBytes = opengl::RowBytes(format_, width);
  const std::size_t pitch = RowBytes(level);
  for (unsigned row = 0; row < opengl::RowCount(format_, height); ++row) {
    std::memcpy(memory_[level].data() + (y / block + row) * pitch + (x / block) * info.bytes,
                static_cast<const std::uint8_t*>(data) + row * rowPitch, rowBytes);
  }
}

bool Texture2D::Read(unsigned level, std::vector<std::uint8_t>* data) const {
  if (level >= desc_.MipLevels) return false;
  if (!gl_) {
    *data = memory_[level];
    return true;
  }
  GlScope scope(*core_);
  if (!scope) return false;
  data->resize(RowBytes(level) * Rows(level));
  return gl_->Read(level, data->data(), RowBytes(level));
}

std::uint8_t* Texture2D::Memory(unsigned level) { return gl_ ? nullptr : memory_[level].data(); }

HRESULT Texture2D::Map(unsigned level, int mapType, D3D11_MAPPED_SUBRESOURCE* mapped) {
  if (level >= desc_.MipLevels || mappedLevel_ >= 0) return win32::E_INVALIDARG;
  const bool reads = mapType == D3D11_MAP_READ || mapType == D3D11_MAP_READ_WRITE;
  const bool writes = mapType != D3D11_MAP_READ;
  if ((reads && (desc_.CPUAccessFlags & D3D11_CPU_ACCESS_READ) == 0) ||
      (writes && (desc_.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) == 0)) {
    return win32::E_INVALIDARG;
  }
  if (gl_) {
    // Only dynamic textures are mapped while OpenGL holds them: the new
    // contents are gathered here and go up whole at Unmap.
    if (desc_.Usage != D3D11_USAGE_DYNAMIC || mapType != D3D11_MAP_WRITE_DISCARD) return win32::E_INVALIDARG;
    mapScratch_.assign(RowBytes(level) * Rows(level), 0);
    mapped->pData = mapScratch_.data();
  } else {
    mapped->pData = memory_[level].data();
  }
  mapped->RowPitch = static_cast<UINT>(RowBytes(level));
  mapped->DepthPitch = static_cast<UINT>(RowBytes(level) * Rows(level));
  mappedLevel_ = static_cast<int>(level);
  return win32::S_OK;
}

void Texture2D::Unmap(unsigned level) {
  if (mappedLevel_ != static_cast<int>(level)) return;
  mappedLevel_ = -1;
  if (!gl_ || mapScratch_.empty()) return;
  Write(level, 0, 0, Width(level), Height(level), mapScratch_.data(), RowBytes(level));
  mapScratch_.clear();
}

const std::uint8_t* Texture2D::TopLevelForTests(UINT* rowPitch) {
  if (rowPitch != nullptr) *rowPitch = static_cast<UINT>(RowBytes(0));
  if (!gl_) return memory_[0].data();
  if (!Read(0, &readBack_)) readBack_.assign(RowBytes(0) * Rows(0), 0);
  return readBack_.data();
}

}  // namespace d3d11::detail
