/*
 * Answers format questions from one constant table, with a mutable map of support bits masked out
 * per format laid over it. Storage lookups read the table directly, while FormatSupport subtracts
 * the masked bits. The texture, volume and vertex checks all go through FormatSupport, so a bit
 * taken away there also makes them refuse the format. The map is the only state that changes, and
 * its mutex is held for each access.
 */
#include "platform/directx/d3d11/d3d11_formats.h"

#include <map>
#include <mutex>

namespace d3d11::detail {
namespace {

using opengl::PixelFormat;

// Block-compressed formats make no volumes (the OpenGL core takes none).
constexpr UINT kBlocks = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_TEXTURECUBE |
                         D3D11_FORMAT_SUPPORT_SHADER_SAMPLE | D3D11_FORMAT_SUPPORT_MIP |
                         D3D11_FORMAT_SUPPORT_CPU_LOCKABLE;
// Uncompressed formats add volumes to what blocks can do. This bit alone decides in VolumeAllowed
// that A8 may be a volume and BC1 may not.
constexpr UINT kSampled = kBlocks | D3D11_FORMAT_SUPPORT_TEXTURE3D;
constexpr UINT kDrawable = kSampled | D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE |
                           D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET |
                           D3D11_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE;
// There is no shader-sample bit here: a depth texture that is also read is made with the typeless
// format of its family.
constexpr UINT kDepth = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_DEPTH_STENCIL |
                        D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET;
// Typeless depth families: textures that take a depth view and a colour
// view; multisampled ones too.
constexpr UINT kTypelessDepth = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET;
// Holds buffer bits only, so a row with nothing else, such as R32G32B32_FLOAT, fails the TEXTURE2D
// test in TextureAllowed.
constexpr UINT kVertex = D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
constexpr UINT kIndex = D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;

struct Row {
  dxgi::DXGI_FORMAT format;
  PixelFormat stored;       // as a colour texture (or the depth format)
  // Unknown in rows that have no depth use, which makes TextureFormatOf answer Unknown for a depth
  // binding of them.
  PixelFormat storedDepth;  // when bound as depth-stencil
  // The full set of bits before TakeAwayFormatSupport masks any; read it through FormatSupport so
  // that the mask applies.
  UINT support;
  // For a typeless format: the depth format its depth-stencil view takes,
  // whose support decides whether it may be bound as depth-stencil.
  dxgi::DXGI_FORMAT depthAs = dxgi::DXGI_FORMAT_UNKNOWN;
};

// Every format the device knows. A8 is not drawable: OpenGL keeps it in a
// red channel, where drawing would put red.
constexpr Row kRows[] = {
    {dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT, PixelFormat::Rgba32F, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_R32G32B32_FLOAT, PixelFormat::Unknown, PixelFormat::Unknown, kVertex},
    {dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT, PixelFormat::Rgba16F, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_R16G16B16A16_UNORM, PixelFormat::Rgba16, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_R32G32_FLOAT, PixelFormat::Rg32F, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, PixelFormat::Rgba8, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_R16G16_FLOAT, PixelFormat::Rg16F, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_R16G16_UNORM, PixelFormat::Rg16, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_R32_TYPELESS, PixelFormat::R32F, PixelFormat::Depth32F,
     kTypelessDepth, dxgi::DXGI_FORMAT_D32_FLOAT},
    {dxgi::DXGI_FORMAT_D32_FLOAT, PixelFormat::Depth32F, PixelFormat::Depth32F, kDepth},
    {dxgi::DXGI_FORMAT_R32_FLOAT, PixelFormat::R32F, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_R32_UINT, PixelFormat::Unknown, PixelFormat::Unknown, kIndex | kVertex},
    {dxgi::DXGI_FORMAT_R32G32B32A32_UINT, PixelFormat::Unknown, PixelFormat::Unknown, kVertex},
    {dxgi::DXGI_FORMAT_R16G16B16A16_UINT, PixelFormat::Unknown, PixelFormat::Unknown, kVertex},
    {dxgi::DXGI_FORMAT_R8G8B8A8_UINT, PixelFormat::Unknown, PixelFormat::Unknown, kVertex},
    {dxgi::DXGI_FORMAT_R24G8_TYPELESS, PixelFormat::Depth24Stencil8, PixelFormat::Depth24Stencil8,
     kTypelessDepth, dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT},
    {dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT, PixelFormat::Depth24Stencil8, PixelFormat::Depth24Stencil8, kDepth},
    {dxgi::DXGI_FORMAT_R24_UNORM_X8_TYPELESS, PixelFormat::Unknown, PixelFormat::Unknown,
     D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_SHADER_SAMPLE},
    {dxgi::DXGI_FORMAT_R8G8_UNORM, PixelFormat::Rg8, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_R16_TYPELESS, PixelFormat::R16, PixelFormat::Depth16, kTypelessDepth,
     dxgi::DXGI_FORMAT_D16_UNORM},
    {dxgi::DXGI_FORMAT_R16_FLOAT, PixelFormat::R16F, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_D16_UNORM, PixelFormat::Depth16, PixelFormat::Depth16, kDepth},
    {dxgi::DXGI_FORMAT_R16_UNORM, PixelFormat::R16, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_R16_UINT, PixelFormat::Unknown, PixelFormat::Unknown, kIndex},
    {dxgi::DXGI_FORMAT_R8_UNORM, PixelFormat::R8, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_A8_UNORM, PixelFormat::A8, PixelFormat::Unknown, kSampled},
    {dxgi::DXGI_FORMAT_BC1_UNORM, PixelFormat::Bc1, PixelFormat::Unknown, kBlocks},
    {dxgi::DXGI_FORMAT_BC2_UNORM, PixelFormat::Bc2, PixelFormat::Unknown, kBlocks},
    {dxgi::DXGI_FORMAT_BC3_UNORM, PixelFormat::Bc3, PixelFormat::Unknown, kBlocks},
    {dxgi::DXGI_FORMAT_B5G6R5_UNORM, PixelFormat::B5G6R5, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_B5G5R5A1_UNORM, PixelFormat::B5G5R5A1, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, PixelFormat::Bgra8, PixelFormat::Unknown, kDrawable | kVertex},
    {dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, PixelFormat::Bgrx8, PixelFormat::Unknown, kDrawable},
    {dxgi::DXGI_FORMAT_B4G4R4A4_UNORM, PixelFormat::B4G4R4A4, PixelFormat::Unknown, kDrawable},
};

// Linear search; null means the format has no row, and callers must test for that.
const Row* RowOf(dxgi::DXGI_FORMAT format) {
  for (const Row& row : kRows) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

// Guards the map behind TakenAway(), which does no locking itself: hold this for as long as the
// reference or an iterator from it is in use.
std::mutex g_takenMutex;
// The map is built on first use, so it exists even if another file's static initialiser is the
// first to call in.
std::map<dxgi::DXGI_FORMAT, UINT>& TakenAway() {
  static std::map<dxgi::DXGI_FORMAT, UINT> taken;
  return taken;
}

}  // namespace

// The depth flag picks the column: R32_TYPELESS gives Depth32F with D3D11_BIND_DEPTH_STENCIL and
// R32F without it. Bits taken away have no influence here.
PixelFormat TextureFormatOf(dxgi::DXGI_FORMAT format, UINT bindFlags) {
  const Row* row = RowOf(format);
  if (row == nullptr) return PixelFormat::Unknown;
  return (bindFlags & D3D11_BIND_DEPTH_STENCIL) != 0 ? row->storedDepth : row->stored;
}

UINT FormatSupport(dxgi::DXGI_FORMAT format) {
  const Row* row = RowOf(format);
  if (row == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_takenMutex);
  const auto taken = TakenAway().find(format);
  // Clears only the masked bits. Taking BLENDABLE from R8_UNORM, for example, leaves its
  // render-target and sampling bits reported.
  return taken == TakenAway().end() ? row->support : row->support & ~taken->second;
}

// Gathers the bits the description calls for and requires all of them at once. A depth binding
// splits the test between two formats: R24G8_TYPELESS with four samples needs DEPTH_STENCIL and
// MULTISAMPLE_RENDERTARGET from D24_UNORM_S8_UINT, then only TEXTURE2D from itself.
bool TextureAllowed(const D3D11_TEXTURE2D_DESC& desc) {
  UINT needed = D3D11_FORMAT_SUPPORT_TEXTURE2D;
  if ((desc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0) needed |= D3D11_FORMAT_SUPPORT_TEXTURECUBE;
  if ((desc.BindFlags & D3D11_BIND_RENDER_TARGET) != 0) needed |= D3D11_FORMAT_SUPPORT_RENDER_TARGET;
  if (desc.SampleDesc.Count > 1) needed |= D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET;
  if ((desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0) {
    // A typeless depth texture (one that is also read as a texture) reports
    // no depth-stencil use of its own: the depth format of its view does.
    const Row* row = RowOf(desc.Format);
    // A format that is already a depth format, or has no row, stands for itself.
    const dxgi::DXGI_FORMAT depth =
        row != nullptr && row->depthAs != dxgi::DXGI_FORMAT_UNKNOWN ? row->depthAs : desc.Format;
    // TEXTURE2D is left out because the texture's own format answers for it at the end. Cube and
    // render-target needs stay in, and as kDepth has neither bit, a depth cube or a texture bound
    // as both depth and colour is refused.
    const UINT depthNeeded = (needed & ~D3D11_FORMAT_SUPPORT_TEXTURE2D) | D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
    if ((FormatSupport(depth) & depthNeeded) != depthNeeded) return false;
    // The depth format has answered for the other needs. Asking the typeless format again would
    // wrongly tie the result to bits its row does not carry.
    needed = D3D11_FORMAT_SUPPORT_TEXTURE2D;
  }
  // Support bits alone are not enough: R24_UNORM_X8_TYPELESS has TEXTURE2D, yet has no stored
  // format, so no texture can be made with it.
  return (FormatSupport(desc.Format) & needed) == needed &&
         TextureFormatOf(desc.Format, desc.BindFlags) != PixelFormat::Unknown;
}

// The bind flags are compared for equality, so a volume with no binding at all is refused as well
// as one with an extra binding.
bool VolumeAllowed(const D3D11_TEXTURE3D_DESC& desc) {
  return desc.BindFlags == D3D11_BIND_SHADER_RESOURCE &&
         (FormatSupport(desc.Format) & D3D11_FORMAT_SUPPORT_TEXTURE3D) != 0 &&
         TextureFormatOf(desc.Format, desc.BindFlags) != PixelFormat::Unknown;
}

// Writes `*vertex` only when it returns true. The support test comes first so that taking away the
// vertex-buffer bit refuses a format the switch still lists. A row given kVertex needs a case here
// too, or it reports support and is still refused.
bool VertexFormatOf(dxgi::DXGI_FORMAT format, VertexFormat* vertex) {
  if ((FormatSupport(format) & D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER) == 0) return false;
  switch (format) {
    // The last number is the element's size in bytes, components times component size: 4 x 4 = 16
    // here, 4 x 2 = 8 for four half floats.
    case dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT:
      *vertex = {4, GL_FLOAT, GL_FALSE, 16};
      return true;
    case dxgi::DXGI_FORMAT_R32G32B32_FLOAT:
      *vertex = {3, GL_FLOAT, GL_FALSE, 12};
      return true;
    case dxgi::DXGI_FORMAT_R32G32_FLOAT:
      *vertex = {2, GL_FLOAT, GL_FALSE, 8};
      return true;
    case dxgi::DXGI_FORMAT_R32_FLOAT:
      *vertex = {1, GL_FLOAT, GL_FALSE, 4};
      return true;
    case dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT:
      *vertex = {4, GL_HALF_FLOAT, GL_FALSE, 8};
      return true;
    case dxgi::DXGI_FORMAT_R16G16_FLOAT:
      *vertex = {2, GL_HALF_FLOAT, GL_FALSE, 4};
      return true;
    // Normalized, so a byte of 255 reaches the shader as 1.0; the UINT format of the same layout
    // delivers 255.
    case dxgi::DXGI_FORMAT_R8G8B8A8_UNORM:
      *vertex = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4};
      return true;
    // GL_BGRA in place of a count makes OpenGL swap red and blue while reading; it accepts that
    // only with normalized data.
    case dxgi::DXGI_FORMAT_B8G8R8A8_UNORM:
      *vertex = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
      return true;
    // Integer elements reach the shader as whole numbers (uvec inputs).
    case dxgi::DXGI_FORMAT_R8G8B8A8_UINT:
      *vertex = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4, true};
      return true;
    case dxgi::DXGI_FORMAT_R16G16B16A16_UINT:
      *vertex = {4, GL_UNSIGNED_SHORT, GL_FALSE, 8, true};
      return true;
    case dxgi::DXGI_FORMAT_R32G32B32A32_UINT:
      *vertex = {4, GL_UNSIGNED_INT, GL_FALSE, 16, true};
      return true;
    case dxgi::DXGI_FORMAT_R32_UINT:
      *vertex = {1, GL_UNSIGNED_INT, GL_FALSE, 4, true};
      return true;
    // Reached by a format that has the vertex-buffer bit but no case above.
    default:
      return false;
  }
}

}  // namespace d3d11::detail

namespace d3d11 {

// Calls add up: the bits are or-ed into those already taken from the format, and repeating a call
// changes nothing. A format without a row still gets an entry, but FormatSupport answers 0 for it
// before looking at the map.
void TakeAwayFormatSupport(dxgi::DXGI_FORMAT format, UINT bits) {
  std::lock_guard<std::mutex> lock(detail::g_takenMutex);
  detail::TakenAway()[format] |= bits;
}

namespace detail {
// Drops the masks of all formats together; there is no way to give back a single one.
void RestoreFormatSupport() {
  std::lock_guard<std::mutex> lock(g_takenMutex);
  TakenAway().clear();
}
}  // namespace detail

}  // namespace d3d11
