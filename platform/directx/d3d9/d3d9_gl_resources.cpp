// The drawing device's resources: textures, surfaces, buffers, vertex
// layouts, and the log of their lives.

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/directx/call_log.h"
#include "platform/directx/d3d9/d3d9_gl_objects.h"

namespace d3d9 {
namespace {

// Guards g_lifeLog, which is touched only while this is held.
std::mutex g_lifeMutex;
std::vector<std::string> g_lifeLog;

}  // namespace

// The copy is made under the lock, so the caller can walk it while other threads keep adding
// events.
std::vector<std::string> DeviceLifeLog() {
  std::lock_guard<std::mutex> lock(g_lifeMutex);
  return g_lifeLog;
}

void ClearDeviceLifeLog() {
  std::lock_guard<std::mutex> lock(g_lifeMutex);
  g_lifeLog.clear();
}

namespace gl {

// Called by the constructors and destructors of default-pool resources. It takes g_lifeMutex
// itself, so a caller must not already hold it.
void NoteLife(const char* event) {
  std::lock_guard<std::mutex> lock(g_lifeMutex);
  directx::AppendToCallLog(g_lifeLog, std::string(event));
}

// Direct3D names these formats from the high bits down and the GL side names bytes from the low
// address up, so A8R8G8B8 becomes Bgra8. The two flags mark luminance formats, which have no GL
// layout of their own and need a swizzle. An unlisted format gives the default mapping, which the
// constructors refuse as Unknown.
FormatMapping MappingOf(int format) {
  using opengl::PixelFormat;
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return {PixelFormat::Bgra8};
    case D3DFMT_X8R8G8B8:
      return {PixelFormat::Bgrx8};
    case D3DFMT_R5G6B5:
      return {PixelFormat::B5G6R5};
    case D3DFMT_A1R5G5B5:
      return {PixelFormat::B5G5R5A1};
    case D3DFMT_A4R4G4B4:
      return {PixelFormat::B4G4R4A4};
    case D3DFMT_A8:
      return {PixelFormat::A8};
    case D3DFMT_L8:
      // Stored as one red channel; the Store constructor spreads it over red, green and blue.
      return {PixelFormat::R8, true};
    case D3DFMT_L16:
      return {PixelFormat::R16, true};
    case D3DFMT_A8L8:
      return {PixelFormat::Rg8, false, true};
    case D3DFMT_G16R16:
      return {PixelFormat::Rg16};
    case D3DFMT_A16B16G16R16:
      return {PixelFormat::Rgba16};
    case D3DFMT_R16F:
      return {PixelFormat::R16F};
    case D3DFMT_G16R16F:
      return {PixelFormat::Rg16F};
    case D3DFMT_A16B16G16R16F:
      return {PixelFormat::Rgba16F};
    case D3DFMT_R32F:
      return {PixelFormat::R32F};
    case D3DFMT_G32R32F:
      return {PixelFormat::Rg32F};
    case D3DFMT_A32B32G32R32F:
      return {PixelFormat::Rgba32F};
    case D3DFMT_DXT1:
      return {PixelFormat::Bc1};
    // DXT2 and DXT3 share one block layout and differ only in whether colour is premultiplied by
    // alpha, which the storage does not record. The same holds for DXT4 and DXT5.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      return {PixelFormat::Bc2};
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return {PixelFormat::Bc3};
    case D3DFMT_D16:
      return {PixelFormat::Depth16};
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
      return {PixelFormat::Depth24Stencil8};
    case D3DFMT_D32:
      return {PixelFormat::Depth32F};
    default:
      return {};
  }
}

// Must list the same formats that MappingOf sends to a depth layout; VolumeTexture relies on it to
// refuse them.
bool IsDepthFormat(int format) {
  return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

namespace {

// Decides whether a store has a CPU copy, and so whether Lock can succeed at all. Outside the
// default pool there is always one; a default-pool store has one only if it is lockable or
// dynamic.
bool KeepsMemory(int pool, DWORD usage, bool lockable) {
  if (pool != D3DPOOL_DEFAULT) return true;
  return lockable || (usage & D3DUSAGE_DYNAMIC) != 0;
}

// Managed stores have both a GL texture and a CPU copy, so Unlock has something to upload to. The
// remaining pools live in memory alone.
bool KeepsGl(int pool) { return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED; }

}  // namespace

// Every early return leaves ok_ false, which is how a failed construction is told from a good one.
// The order matters: the resource is counted and logged last, so the destructor, which tests ok_,
// undoes only what was really counted.
Store::Store(SharedPtr shared, int format, UINT width, UINT height, UINT levels, int pool, DWORD usage,
             bool lockable, const char* kind, opengl::TextureShape shape, UINT samples)
    : shared_(std::move(shared)),
      format_(format),
      width_(width),
      height_(height),
      levels_(levels),
      pool_(pool),
      usage_(usage),
      kind_(kind),
      shape_(shape),
      samples_(shape == opengl::TextureShape::Multisample ? samples : 0) {
  const FormatMapping mapping = MappingOf(format);
  if (mapping.format == opengl::PixelFormat::Unknown || width == 0 || height == 0 || levels == 0) return;
  const bool multisampled = shape == opengl::TextureShape::Multisample;
  // GL multisample textures have no mip chain and cannot be filled or read by plain pixel
  // transfers, so a CPU copy or a second level would be of no use.
  if (multisampled && (pool != D3DPOOL_DEFAULT || lockable || levels != 1)) return;
  if (KeepsMemory(pool, usage, lockable)) {
    // Images are stored face by face, with all levels of one face together. A cube with 3 levels
    // puts face 1, level 0 at index 3.
    for (UINT face = 0; face < faces(); ++face) {
      for (UINT level = 0; level < levels; ++level) {
        // Compressed formats count rows of blocks, not pixel rows, hence RowCount instead of the
        // plain height.
        memory_.emplace_back(opengl::RowBytes(mapping.format, Width(level)) *
                             opengl::RowCount(mapping.format, Height(level)));
      }
    }
  }
  if (KeepsGl(pool)) {
    GlScope scope(*shared_->core);
    if (!scope) return;
    gl_ = std::make_unique<opengl::Texture>(mapping.format, width, height, levels, shape, samples);
    if (mapping.luminance || mapping.luminanceAlpha) {
      // Luminance reads as grey; with alpha, its second channel is alpha.
      const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, mapping.luminanceAlpha ? GL_GREEN : GL_ONE};
      // The binding is made on the scratch unit, so textures bound to the other units stay in
      // place.
      glActiveTexture(opengl::kScratchTextureUnit);
      glBindTexture(gl_->target(), gl_->name());
      glTexParameteriv(gl_->target(), GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
  }
  ok_ = true;
  // A null kind keeps the store out of both the count and the log; the destructor makes the same
  // test.
  if (pool == D3DPOOL_DEFAULT && kind_ != nullptr) {
    ++shared_->defaultResources;
    NoteLife((std::string("Create") + kind_).c_str());
  }
}

// The count and the log are settled before any GL work, so they stay balanced even when no context
// can be entered.
Store::~Store() {
  if (ok_ && pool_ == D3DPOOL_DEFAULT && kind_ != nullptr) {
    --shared_->defaultResources;
    NoteLife(std::strcmp(kind_, "Texture") == 0 ? "ReleaseTexture" : "ReleaseSurface");
  }
  if (!gl_) return;
  GlScope scope(*shared_->core);
  if (!scope) return;
  // The name has to be forgotten while gl_ still exists. GL may hand the same name to a later
  // texture, and a remembered binding would then be taken for the new one.
  shared_->core->ForgetTexture(gl_->name());
  gl_.reset();
}

// Each level halves the one above, rounding down and never below 1: a width of 20 gives 20, 10, 5,
// 2, 1. The clamp matters for long, thin textures, whose short side reaches 1 first.
UINT Store::Width(UINT level) const { return std::max(1u, width_ >> level); }
UINT Store::Height(UINT level) const { return std::max(1u, height_ >> level); }

// Bytes from one row to the next in the CPU copy; for compressed formats a row is a row of blocks.
// Lock, Upload and ReadBack must all use this same pitch.
int Store::Pitch(UINT level) const {
  return static_cast<int>(opengl::RowBytes(MappingOf(format_).format, Width(level)));
}

D3DSURFACE_DESC Store::Desc(UINT level, int type) const {
  D3DSURFACE_DESC desc{};
  desc.Format = format_;
  desc.Type = type;
  desc.Usage = usage_;
  desc.Pool = pool_;
  desc.Width = Width(level);
  desc.Height = Height(level);
  desc.MultiSampleType = static_cast<int>(samples_);
  return desc;
}

// Hands out a pointer into the CPU copy and remembers level, face, flags and area for Unlock. One
// lock covers the whole store: while any level or face is locked, a second Lock fails. A store
// without a CPU copy cannot be locked. Nothing is changed on a refused call.
HRESULT Store::Lock(UINT level, const win32::RECT* rect, DWORD flags, D3DLOCKED_RECT* locked, UINT face) {
  if (locked == nullptr || level >= levels_ || face >= faces() || lockedLevel_ >= 0 || memory_.empty())
    return D3DERR_INVALIDCALL;
  const opengl::PixelFormat format = MappingOf(format_).format;
  const bool compressed = opengl::InfoOf(format).compressed;
  win32::RECT area{0, 0, static_cast<int>(Width(level)), static_cast<int>(Height(level))};
  if (rect != nullptr) {
    // An empty or reversed rectangle is refused, as is one reaching past the level.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > area.right || rect->bottom > area.bottom) {
      return D3DERR_INVALIDCALL;
    }
    // Compressed data can only be addressed by whole 4x4 blocks, so the corner must fall on one.
    if (compressed && (rect->left % 4 != 0 || rect->top % 4 != 0)) return D3DERR_INVALIDCALL;
    area = *rect;
  }
  // Default-pool memory follows what was drawn; a discarding lock does not
  // need the old pixels.
  if (pool_ == D3DPOOL_DEFAULT && gl_ && (flags & D3DLOCK_DISCARD) == 0) ReadBack(level, face);
  const int pitch = Pitch(level);
  // For compressed formats both offsets count blocks. With 8-byte blocks, left 8 and top 4 give
  // row 1 and column 2 * 8 = 16, so the pointer lies one pitch plus 16 bytes into the level.
  const std::size_t row = compressed ? static_cast<std::size_t>(area.top / 4) : static_cast<std::size_t>(area.top);
  const std::size_t column = compressed ? static_cast<std::size_t>(area.left / 4) * opengl::InfoOf(format).bytes
                                        : static_cast<std::size_t>(area.left) * opengl::InfoOf(format).bytes;
  locked->Pitch = pitch;
  locked->pBits = Memory(level, face).data() + row * pitch + column;
  lockedLevel_ = static_cast<int>(level);
  lockedFace_ = face;
  lockFlags_ = flags;
  lockedArea_ = area;
  // Areas are noted at lock time, per face, and only for writable locks of the top level in system
  // memory.
  if (pool_ == D3DPOOL_SYSTEMMEM && level == 0 && (flags & D3DLOCK_READONLY) == 0) {
    constexpr std::size_t kMostDirtyAreas = 64;
    std::vector<win32::RECT>& dirty = dirty_[face];
    if (dirty.size() >= kMostDirtyAreas) {
      // The list is kept short by merging: with 64 areas held, the next lock replaces them all by
      // one rectangle covering the full level, which includes its own area. Later locks append
      // after it.
      dirty.assign(1, win32::RECT{0, 0, static_cast<int>(width_), static_cast<int>(height_)});
    } else {
      dirty.push_back(area);
    }
  }
  return win32::S_OK;
}

// Level and face must match the open lock; a mismatch fails and leaves that lock open.
HRESULT Store::Unlock(UINT level, UINT face) {
  if (lockedLevel_ < 0 || static_cast<UINT>(lockedLevel_) != level || lockedFace_ != face)
    return D3DERR_INVALIDCALL;
  lockedLevel_ = -1;
  // Only the locked area goes to GL, and nothing after a read-only lock. Pixels written outside
  // the area would stay in the CPU copy alone.
  if (gl_ && (lockFlags_ & D3DLOCK_READONLY) == 0) Upload(level, lockedArea_, face);
  return win32::S_OK;
}

// Refreshes the CPU copy of one level from GL. Without a context it returns quietly and the copy
// keeps its old contents.
void Store::ReadBack(UINT level, UINT face) {
  if (!gl_ || memory_.empty()) return;
  GlScope scope(*shared_->core);
  if (!scope) return;
  gl_->Read(level, Memory(level, face).data(), static_cast<std::size_t>(Pitch(level)), face);
}

// Sends one area of the CPU copy to GL. The source pointer starts at the area's first pixel, but
// the pitch stays that of the full level, so each row steps over the pixels beside the area.
void Store::Upload(UINT level, const win32::RECT& area, UINT face) {
  if (!gl_ || memory_.empty()) return;
  GlScope scope(*shared_->core);
  if (!scope) return;
  const opengl::PixelFormat format = MappingOf(format_).format;
  const bool compressed = opengl::InfoOf(format).compressed;
  const int pitch = Pitch(level);
  if (compressed) {
    // Whole block rows: the box starts and ends on blocks (or the edge).
    const int top = area.top / 4 * 4;
    const int left = area.left / 4 * 4;
    const std::size_t offset = static_cast<std::size_t>(top / 4) * pitch +
                               static_cast<std::size_t>(left / 4) * opengl::InfoOf(format).bytes;
    gl_->Write(level, left, top, area.right - left, area.bottom - top, Memory(level, face).data() + offset, pitch,
               face);
    return;
  }
  const std::size_t offset = static_cast<std::size_t>(area.top) * pitch +
                             static_cast<std::size_t>(area.left) * opengl::InfoOf(format).bytes;
  gl_->Write(level, area.left, area.top, area.right - area.left, area.bottom - area.top,
             Memory(level, face).data() + offset, pitch, face);
}

// Returns the level as rows of Pitch(level) bytes, or null if it cannot be had. A default-pool
// copy is refreshed from GL first; other copies are returned as they stand.
const std::uint8_t* Store::LevelForTests(UINT level, UINT face) {
  if (level >= levels_ || face >= faces()) return nullptr;
  if (!memory_.empty()) {
    if (pool_ == D3DPOOL_DEFAULT) ReadBack(level, face);
    return Memory(level, face).data();
  }
  if (!gl_) return nullptr;
  GlScope scope(*shared_->core);
  if (!scope) return nullptr;
  // Stores without a CPU copy share this one buffer, so a pointer from an earlier call is no
  // longer good after the next.
  readBack_.resize(static_cast<std::size_t>(Pitch(level)) *
                   opengl::RowCount(MappingOf(format_).format, Height(level)));
  if (!gl_->Read(level, readBack_.data(), static_cast<std::size_t>(Pitch(level)), face)) return nullptr;
  return readBack_.data();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = store_->Desc(level_, D3DRTYPE_SURFACE);
  return win32::S_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) {
  return store_->Lock(level_, rect, flags, locked, face_);
}

// A store held only in memory has no GL texture and gives an empty attachment. The image target
// picks out the cube face.
opengl::Attachment Surface::Attachment() const {
  if (store_->gl() == nullptr) return {};
  return {store_->gl()->name(), static_cast<GLint>(level_), store_->gl()->ImageTarget(face_)};
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) {
  return store_->Lock(level, rect, flags, locked);
}

// The surface is a view of this texture's own store, so a lock through either one blocks the
// other.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (level >= store_->levels()) return D3DERR_INVALIDCALL;
  *surface = new Surface(store_, level, false);
  return win32::S_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (desc == nullptr || level >= store_->levels()) return D3DERR_INVALIDCALL;
  *desc = store_->Desc(level, D3DRTYPE_SURFACE);
  return win32::S_OK;
}

// The face is checked while still signed; a negative one cast to UINT would become a huge index.
HRESULT CubeTexture::GetCubeMapSurface(int face, UINT level, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (face < 0 || face >= 6 || level >= store_->levels()) return D3DERR_INVALIDCALL;
  *surface = new Surface(store_, level, false, static_cast<UINT>(face));
  return win32::S_OK;
}

HRESULT CubeTexture::LockRect(int face, UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) {
  if (face < 0 || face >= 6) return D3DERR_INVALIDCALL;
  return store_->Lock(level, rect, flags, locked, static_cast<UINT>(face));
}

HRESULT CubeTexture::UnlockRect(int face, UINT level) {
  if (face < 0 || face >= 6) return D3DERR_INVALIDCALL;
  return store_->Unlock(level, static_cast<UINT>(face));
}

// Covers plain and cube textures. Null and volume textures, which keep no Store, give null.
Store* StoreOf(IDirect3DBaseTexture9* texture) {
  if (auto* plain = dynamic_cast<Texture*>(texture)) return &plain->store();
  if (auto* cube = dynamic_cast<CubeTexture*>(texture)) return &cube->store();
  return nullptr;
}

template <typename Interface>
BufferObject<Interface>::BufferObject(SharedPtr shared, UINT length, int pool, int indexFormat, const char* kind)
    : shared_(std::move(shared)), pool_(pool), indexFormat_(indexFormat), kind_(kind), memory_(length) {
  // The parameter has been moved from, so the member must be used here.
  GlScope scope(*shared_->core);
  // gl_ stays null for a zero length or a missing context. The destructor uses gl_ to tell whether
  // the buffer was counted.
  if (!scope || length == 0) return;
  gl_ = std::make_unique<opengl::Buffer>(length, nullptr, true);
  if (pool_ == D3DPOOL_DEFAULT) {
    ++shared_->defaultResources;
    NoteLife((std::string("Create") + kind_).c_str());
  }
}

template <typename Interface>
BufferObject<Interface>::~BufferObject() {
  if (gl_ && pool_ == D3DPOOL_DEFAULT) {
    --shared_->defaultResources;
    NoteLife((std::string("Release") + kind_).c_str());
  }
  GlScope scope(*shared_->core);
  if (scope && gl_) {
    gl_.reset();
    // Its name may come back for another buffer.
    shared_->core->CountDeletion();
  }
}

template <typename Interface>
HRESULT BufferObject<Interface>::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (data == nullptr || locked_) return D3DERR_INVALIDCALL;
  *data = nullptr;
  // A size of 0 locks the rest of the buffer.
  if (offset > memory_.size() || (size == 0 && offset == memory_.size() && offset != 0)) return D3DERR_INVALIDCALL;
  // In a 100-byte buffer, offset 40 with size 0 locks 60 bytes.
  if (size == 0) size = static_cast<UINT>(memory_.size()) - offset;
  // Comparing with what is left, not adding offset and size, keeps a huge size from wrapping round
  // and passing.
  if (size > memory_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  lockFlags_ = flags;
  lockOffset_ = offset;
  lockSize_ = size;
  *data = memory_.data() + offset;
  return win32::S_OK;
}

template <typename Interface>
HRESULT BufferObject<Interface>::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if ((lockFlags_ & D3DLOCK_READONLY) != 0 || lockSize_ == 0) return win32::S_OK;
  GlScope scope(*shared_->core);
  if (!scope || !gl_) return win32::S_OK;
  if ((lockFlags_ & D3DLOCK_DISCARD) != 0) {
    // The draws still reading the old contents keep them; the whole buffer
    // is given anew.
    void* fresh = gl_->MapForWriting(true);
    // The whole copy is written, not just the locked range, because fresh storage holds none of
    // the old bytes.
    std::memcpy(fresh, memory_.data(), memory_.size());
    gl_->Unmap();
  } else {
    gl_->Write(lockOffset_, memory_.data() + lockOffset_, lockSize_);
  }
  return win32::S_OK;
}

template <typename Interface>
GLuint BufferObject<Interface>::name() const {
  return gl_ ? gl_->name() : 0;
}

// The member templates are defined in this source file, so both kinds must be instantiated here
// for other files to link to them.
template class BufferObject<IDirect3DVertexBuffer9>;
template class BufferObject<IDirect3DIndexBuffer9>;

// Turns a fixed vertex format code into a list of elements in stream 0. Fields are packed in the
// fixed order Direct3D lays down, so the order of the add calls sets the offsets. Position, normal
// and one two-float texture set give offsets 0, 12 and 24 and a stride of 32. stride may be null.
std::vector<Element> ElementsOfFvf(DWORD fvf, UINT* stride) {
  std::vector<Element> elements;
  UINT offset = 0;
  const auto add = [&](int type, int usage, int index, UINT bytes) {
    elements.push_back({0, offset, type, usage, index});
    offset += bytes;
  };
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZ) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
  } else if (position == D3DFVF_XYZRHW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
  } else if (position == D3DFVF_XYZW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
  } else if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    // The blend codes go up in steps of 2, so D3DFVF_XYZB3 gives 4 / 2 + 1 = 3 weights.
    const int weights = static_cast<int>((position - D3DFVF_XYZB1) / 2 + 1);
    // No element type holds more than four floats. With five weights the element is declared as
    // FLOAT4, yet 20 bytes are passed over so that later fields keep their offsets.
    add(D3DDECLTYPE_FLOAT1 + std::min(weights, 4) - 1, D3DDECLUSAGE_BLENDWEIGHT, 0,
        4 * static_cast<UINT>(weights));
  } else {
    // Without a known position there is no layout: the list is empty and the stride 0.
    if (stride != nullptr) *stride = 0;
    return {};
  }
  if ((fvf & D3DFVF_NORMAL) != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
  if ((fvf & D3DFVF_PSIZE) != 0) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
  if ((fvf & D3DFVF_DIFFUSE) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
  if ((fvf & D3DFVF_SPECULAR) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
  const int coordinates = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  for (int i = 0; i < coordinates && i < 8; ++i) {
    // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
    static constexpr int kFloats[4] = {2, 3, 4, 1};
    // If bits 16 and 17 are both set, set 0 reads index 3, so it has one float and takes 4 bytes.
    const int floats = kFloats[(fvf >> (16 + 2 * i)) & 3];
    add(D3DDECLTYPE_FLOAT1 + floats - 1, D3DDECLUSAGE_TEXCOORD, i, 4 * static_cast<UINT>(floats));
  }
  if (stride != nullptr) *stride = offset;
  return elements;
}

// The table is indexed by the D3DDECLUSAGE value, so its order must not change. Usage 5 with index
// 1 gives TEXCOORD1; a usage outside the table gives an empty name.
std::string InputName(int usage, int usageIndex) {
  static constexpr const char* kNames[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",   "PSIZE",
                                           "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                           "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
  if (usage < 0 || usage >= static_cast<int>(std::size(kNames))) return "";
  return kNames[usage] + std::to_string(usageIndex);
}

}  // namespace gl
}  // namespace d3d9
