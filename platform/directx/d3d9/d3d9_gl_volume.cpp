// The drawing device's volume textures.

#include <algorithm>
#include <cstring>

#include "platform/directx/d3d9/d3d9_gl_objects.h"

namespace d3d9::gl {

// Refuses unknown, compressed and depth formats and any zero size, leaving ok_ false. Counting and
// logging come last, so the destructor can rely on ok_ to undo them.
VolumeTexture::VolumeTexture(SharedPtr shared, int format, UINT width, UINT height, UINT depth, UINT levels,
                             int pool)
    : shared_(std::move(shared)),
      format_(format),
      width_(width),
      height_(height),
      depth_(depth),
      levels_(levels),
      pool_(pool) {
  const opengl::PixelFormat glFormat = MappingOf(format).format;
  if (glFormat == opengl::PixelFormat::Unknown || opengl::InfoOf(glFormat).compressed || IsDepthFormat(format) ||
      width == 0 || height == 0 || depth == 0 || levels == 0) {
    return;
  }
  // Default-pool volumes get no CPU copy, so LockBox fails on them; they are filled through
  // UpdateInto.
  if (pool != D3DPOOL_DEFAULT) {
    for (UINT level = 0; level < levels; ++level)
      memory_.emplace_back(static_cast<std::size_t>(SlicePitch(level)) * Depth(level));
  }
  if (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED) {
    GlScope scope(*shared_->core);
    if (!scope) return;
    gl_ = std::make_unique<opengl::Texture>(glFormat, width, height, levels, opengl::TextureShape::Volume, 0, depth);
  }
  ok_ = true;
  if (pool == D3DPOOL_DEFAULT) {
    ++shared_->defaultResources;
    NoteLife("CreateTexture");
  }
}

VolumeTexture::~VolumeTexture() {
  if (ok_ && pool_ == D3DPOOL_DEFAULT) {
    --shared_->defaultResources;
    NoteLife("ReleaseTexture");
  }
  if (!gl_) return;
  GlScope scope(*shared_->core);
  if (!scope) return;
  // Has to come before the reset, while the name can still be read.
  shared_->core->ForgetTexture(gl_->name());
  gl_.reset();
}

// Each side halves on its own and stops at 1, so a 16x16x4 volume has a depth of 1 from level 2
// on.
UINT VolumeTexture::Width(UINT level) const { return std::max(1u, width_ >> level); }
UINT VolumeTexture::Height(UINT level) const { return std::max(1u, height_ >> level); }
UINT VolumeTexture::Depth(UINT level) const { return std::max(1u, depth_ >> level); }

int VolumeTexture::RowPitch(UINT level) const {
  return static_cast<int>(opengl::RowBytes(MappingOf(format_).format, Width(level)));
}

// Only one level can be locked at a time. Without a box the whole level is locked; an empty,
// reversed or oversized box is refused before any state changes.
HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  if (locked == nullptr || level >= levels_ || lockedLevel_ >= 0 || memory_.empty()) return D3DERR_INVALIDCALL;
  D3DBOX area{0, 0, Width(level), Height(level), 0, Depth(level)};
  if (box != nullptr) {
    if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back || box->Right > area.Right ||
        box->Bottom > area.Bottom || box->Back > area.Back) {
      return D3DERR_INVALIDCALL;
    }
    area = *box;
  }
  const std::size_t bytes = opengl::InfoOf(MappingOf(format_).format).bytes;
  locked->RowPitch = RowPitch(level);
  locked->SlicePitch = SlicePitch(level);
  // Whole slices, then rows, then pixels. With 4-byte pixels, a row pitch of 64 and a slice pitch
  // of 1024, Front 2, Top 3, Left 5 gives 2048 + 192 + 20 = 2260.
  locked->pBits = memory_[level].data() + static_cast<std::size_t>(area.Front) * SlicePitch(level) +
                  static_cast<std::size_t>(area.Top) * RowPitch(level) + area.Left * bytes;
  lockedLevel_ = static_cast<int>(level);
  lockFlags_ = flags;
  return win32::S_OK;
}

HRESULT VolumeTexture::UnlockBox(UINT level) {
  if (lockedLevel_ < 0 || static_cast<UINT>(lockedLevel_) != level) return D3DERR_INVALIDCALL;
  lockedLevel_ = -1;
  // The box is not remembered, so the full level is uploaded even after a small lock.
  if (gl_ && (lockFlags_ & D3DLOCK_READONLY) == 0) Upload(level);
  return win32::S_OK;
}

// Does not test gl_ itself; the caller must have done so.
void VolumeTexture::Upload(UINT level) {
  GlScope scope(*shared_->core);
  if (!scope) return;
  gl_->WriteBox(level, 0, 0, 0, Width(level), Height(level), Depth(level), memory_[level].data(),
                static_cast<std::size_t>(RowPitch(level)), static_cast<std::size_t>(SlicePitch(level)));
}

// Copies from a system-memory volume into a default-pool one of the same format and size. Each
// level goes over whole.
HRESULT VolumeTexture::UpdateInto(VolumeTexture& to) {
  if (pool_ != D3DPOOL_SYSTEMMEM || to.pool_ != D3DPOOL_DEFAULT || format_ != to.format_ || width_ != to.width_ ||
      height_ != to.height_ || depth_ != to.depth_ || to.gl_ == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  // The level counts may differ; only levels that both volumes have are copied.
  for (UINT level = 0; level < std::min(levels_, to.levels_); ++level) {
    to.gl_->WriteBox(level, 0, 0, 0, Width(level), Height(level), Depth(level), memory_[level].data(),
                     static_cast<std::size_t>(RowPitch(level)), static_cast<std::size_t>(SlicePitch(level)));
  }
  return win32::S_OK;
}

// Finds the GL texture behind any of the three texture kinds. The result is null for null input
// and also for a texture kept only in memory, so callers must check it.
const opengl::Texture* GlTextureOf(IDirect3DBaseTexture9* texture) {
  if (texture == nullptr) return nullptr;
  if (Store* store = StoreOf(texture)) return store->gl();
  if (auto* volume = dynamic_cast<VolumeTexture*>(texture)) return volume->gl();
  return nullptr;
}

}  // namespace d3d9::gl
