// Data in and out of resources: Map, UpdateSubresource and the copies.

#include <algorithm>
#include <cstring>

#include "platform/directx/call_log.h"
#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {
namespace {

bool HasCopyImage() {
  // Asked once and kept. The first call needs a current OpenGL context, which is why
  // CopyTextureRegion calls this only after taking its scope.
  static const bool has = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  return has;
}

// Discard and no-overwrite belong to dynamic resources, and the other map types to staging ones;
// default and immutable resources cannot be mapped at all.
bool MapAllowed(UINT cpuAccess, int usage, int mapType) {
  switch (mapType) {
    case D3D11_MAP_WRITE_DISCARD:
    case D3D11_MAP_WRITE_NO_OVERWRITE:
      return usage == D3D11_USAGE_DYNAMIC && (cpuAccess & D3D11_CPU_ACCESS_WRITE) != 0;
    case D3D11_MAP_READ:
      return usage == D3D11_USAGE_STAGING && (cpuAccess & D3D11_CPU_ACCESS_READ) != 0;
    case D3D11_MAP_WRITE:
      return usage == D3D11_USAGE_STAGING && (cpuAccess & D3D11_CPU_ACCESS_WRITE) != 0;
    case D3D11_MAP_READ_WRITE:
      // Both flags are needed, hence the comparison with the pair: a plain test against zero would
      // pass with only one of them set.
      return usage == D3D11_USAGE_STAGING && (cpuAccess & (D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)) ==
                                                 (D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE);
    default:
      return false;
  }
}

// The contents of a buffer, wherever they are kept.
std::vector<unsigned char> ContentsOf(Buffer* buffer, DeviceCore& core) {
  // Starts as zeros, which is what the caller gets if the scope cannot be had. Being a separate
  // copy, it also lets CopySubresourceRegion copy between overlapping ranges of one buffer.
  std::vector<unsigned char> bytes(buffer->desc().ByteWidth);
  if (buffer->gl() != nullptr) {
    GlScope scope(core);
    if (scope) buffer->gl()->Read(bytes.data());
  } else {
    void* memory = buffer->Map(D3D11_MAP_READ);
    if (memory != nullptr) std::memcpy(bytes.data(), memory, bytes.size());
    buffer->Unmap();
  }
  return bytes;
}

}  // namespace

// A box of a colour image OpenGL holds, read through a framebuffer into a
// texture kept in memory: a read-back of a few pixels (a frame's
// end, a picked colour) then costs those pixels, not the whole image. False
// where the image cannot be read that way.
bool ImmediateContext::ReadBox(Texture2D* source, unsigned sourceSubresource, UINT left, UINT top, UINT width,
                               UINT height, Texture2D* destination, unsigned destinationSubresource, UINT x,
                               UINT y) {
  // The caller must have checked that the source has an OpenGL object and that the box lies inside
  // its level; neither is tested here.
  const opengl::FormatInfo& info = opengl::InfoOf(source->format());
  // These kinds go back to the caller, which then reads the whole level with Texture2D::Read.
  if (info.compressed || info.depth || source->gl()->decoded()) return false;
  GlScope scope(*core_);
  if (!scope) return false;
  const opengl::Attachment from{source->gl()->name(), static_cast<GLint>(source->LevelOf(sourceSubresource)),
                                source->gl()->ImageTarget(source->FaceOf(sourceSubresource))};
  core_->scratchSource().Bind(GL_READ_FRAMEBUFFER, &from, 1, {}, false);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  const std::size_t pitch = static_cast<std::size_t>(width) * info.bytes;
  std::vector<std::uint8_t> box(pitch * height);
  // Rows must be packed tightly to match pitch. With OpenGL's default alignment of 4, a row of
  // three one-byte pixels would take 4 bytes, and the rows would drift apart and run past the end
  // of box.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // left and top go in unflipped, just as Texture2D::Write passes its y on unflipped, so row 0 is
  // the same row in both.
  glReadPixels(static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), info.format, info.type, box.data());
  destination->Write(destinationSubresource, x, y, width, height, box.data(), pitch);
  return true;
}

HRESULT ImmediateContext::Map(ID3D11Resource* resource, UINT subresource, int mapType, UINT,
                              D3D11_MAPPED_SUBRESOURCE* mapped) {
  // The result goes into mapped only on success. The counters and the record of the last mapping
  // at the end are likewise touched only once the resource is really mapped.
  if (resource == nullptr || mapped == nullptr) return win32::E_INVALIDARG;
  if (core_->removed() != win32::S_OK) return dxgi::DXGI_ERROR_DEVICE_REMOVED;
  if (Buffer* buffer = AsBuffer(resource)) {
    const D3D11_BUFFER_DESC& desc = buffer->desc();
    // A recording device keeps every buffer in memory and lets any
    // writable one be mapped, as it always has.
    const bool allowed = core_->drawing() ? MapAllowed(desc.CPUAccessFlags, desc.Usage, mapType)
                                          : (desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) != 0;
    // A buffer has just one subresource and takes one mapping at a time; a second Map before Unmap
    // is refused.
    if (subresource != 0 || !allowed || buffer->mapped()) return win32::E_INVALIDARG;
    void* pointer = buffer->Map(mapType);
    // Reached when OpenGL gives no mapping or the scope cannot be had, not because the request was
    // wrong.
    if (pointer == nullptr) return win32::E_OUTOFMEMORY;
    mapped->pData = pointer;
    mapped->RowPitch = desc.ByteWidth;
    mapped->DepthPitch = desc.ByteWidth;
  } else if (Texture2D* texture = AsTexture(resource)) {
    // This checks the usage rules, and Texture2D::Map then applies its own. A dynamic texture held
    // by OpenGL passes here with D3D11_MAP_WRITE_NO_OVERWRITE but is refused there, as only
    // discard is possible for it.
    if (!MapAllowed(texture->desc().CPUAccessFlags, texture->desc().Usage, mapType))
      return win32::E_INVALIDARG;
    if (const HRESULT result = texture->Map(subresource, mapType, mapped); result != win32::S_OK)
      return result;
  } else {
    return win32::E_INVALIDARG;
  }
  ++mapCount_;
  lastMapType_ = mapType;
  lastMapped_ = resource;
  mapped_ = true;
  return win32::S_OK;
}

void ImmediateContext::Unmap(ID3D11Resource* resource, UINT subresource) {
  if (Buffer* buffer = AsBuffer(resource)) {
    buffer->Unmap();
  } else if (Texture2D* texture = AsTexture(resource)) {
    texture->Unmap(subresource);
  }
  // Only the latest mapping is remembered, so unmapping some other resource leaves mapped_ as it
  // is.
  if (resource == lastMapped_) mapped_ = false;
}

void ImmediateContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                         const void* data, UINT rowPitch, UINT depthPitch) {
  if (resource == nullptr || data == nullptr) return;
  if (Buffer* buffer = AsBuffer(resource)) {
    // For buffers the box counts bytes and only left and right matter: left 16 and right 48 write
    // 32 bytes at offset 16. A range past the end is then dropped by Buffer::Write.
    const UINT left = box != nullptr ? box->left : 0;
    const UINT right = box != nullptr ? box->right : buffer->desc().ByteWidth;
    if (subresource == 0 && left < right) buffer->Write(left, data, right - left);
    return;
  }
  Texture2D* texture = AsTexture(resource);
  Texture3D* volume = AsVolume(resource);
  if (texture == nullptr && volume == nullptr) return;
  TextureUpload upload;
  upload.texture = resource;
  upload.subresource = subresource;
  upload.hasBox = box != nullptr;
  if (box != nullptr) upload.box = *box;
  // Logged before the subresource and box are checked, so the log also has uploads that change
  // nothing.
  directx::AppendToCallLog(uploads_, upload);
  if (volume != nullptr) {
    const D3D11_TEXTURE3D_DESC& desc = volume->desc();
    // A volume has no slices to number, so its subresource index is simply the mip level.
    const D3D11_BOX whole{0, 0, 0, std::max(1u, desc.Width >> subresource), std::max(1u, desc.Height >> subresource),
                          std::max(1u, desc.Depth >> subresource)};
    volume->Write(subresource, box != nullptr ? *box : whole, data, rowPitch, depthPitch);
    return;
  }
  // Has to come before the level's size is worked out, as an index out of range has no meaningful
  // level.
  if (subresource >= texture->subresources()) return;
  const unsigned level = texture->LevelOf(subresource);
  const UINT left = box != nullptr ? box->left : 0;
  const UINT top = box != nullptr ? box->top : 0;
  const UINT right = box != nullptr ? box->right : texture->Width(level);
  const UINT bottom = box != nullptr ? box->bottom : texture->Height(level);
  // Keeps right - left and bottom - top from wrapping round to huge unsigned sizes. The data
  // pointer stands for the box's first pixel, not the image's, so it is passed on without an
  // offset.
  if (left >= right || top >= bottom) return;
  texture->Write(subresource, left, top, right - left, bottom - top, data, rowPitch);
}

// Clips the box to both images, then takes the cheapest way open to it: a direct image copy, a
// framebuffer blit, a read of just the box, or a read of the whole source level followed by a
// write. Unlike Texture2D::Write, which drops an area that sticks out, this copies the part that
// fits.
void ImmediateContext::CopyTextureRegion(Texture2D* destination, unsigned destinationSubresource, UINT x, UINT y,
                                         Texture2D* source, unsigned sourceSubresource, const D3D11_BOX* box) {
  if (destinationSubresource >= destination->subresources() || sourceSubresource >= source->subresources()) return;
  const unsigned destinationLevel = destination->LevelOf(destinationSubresource);
  const unsigned sourceLevel = source->LevelOf(sourceSubresource);
  UINT left = box != nullptr ? box->left : 0;
  UINT top = box != nullptr ? box->top : 0;
  UINT right = std::min(box != nullptr ? box->right : source->Width(sourceLevel), source->Width(sourceLevel));
  UINT bottom =
      std::min(box != nullptr ? box->bottom : source->Height(sourceLevel), source->Height(sourceLevel));
  if (left >= right || top >= bottom || x >= destination->Width(destinationLevel) ||
      y >= destination->Height(destinationLevel)) {
    return;
  }
  // The room left in the destination shortens the box. Copying 0 to 64 to x = 16 in a level 32
  // wide gives right = 0 + 32 - 16 = 16, so 16 columns are copied. The test above has made sure
  // that x is inside the level, so the difference is at least 1.
  right = std::min(right, left + destination->Width(destinationLevel) - x);
  bottom = std::min(bottom, top + destination->Height(destinationLevel) - y);
  const UINT width = right - left;
  const UINT height = bottom - top;
  if (destination->gl() != nullptr && source->gl() != nullptr) {
    GlScope scope(*core_);
    if (!scope) return;
    const unsigned sourceFace = source->FaceOf(sourceSubresource);
    const unsigned destinationFace = destination->FaceOf(destinationSubresource);
    // An image copy moves the raw data without converting it, so it is used only when the formats
    // are equal. It needs no framebuffer and leaves the bindings and masks alone, so nothing has
    // to be forgotten afterwards.
    if (HasCopyImage() && destination->format() == source->format()) {
      // A cube's faces are its layers here.
      glCopyImageSubData(source->gl()->name(), source->gl()->target(), static_cast<GLint>(sourceLevel),
                         static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLint>(sourceFace),
                         destination->gl()->name(), destination->gl()->target(),
                         static_cast<GLint>(destinationLevel), static_cast<GLint>(x), static_cast<GLint>(y),
                         static_cast<GLint>(destinationFace), static_cast<GLsizei>(width),
                         static_cast<GLsizei>(height), 1);
      return;
    }
    const opengl::FormatInfo& info = opengl::InfoOf(source->format());
    const opengl::Attachment from{source->gl()->name(), static_cast<GLint>(sourceLevel),
                                  source->gl()->ImageTarget(sourceFace)};
    const opengl::Attachment to{destination->gl()->name(), static_cast<GLint>(destinationLevel),
                                destination->gl()->ImageTarget(destinationFace)};
    // Depth images are attached as depth, with stencil if the format has it, and no colour; other
    // images are the single colour attachment.
    if (info.depth) {
      core_->scratchSource().Bind(GL_READ_FRAMEBUFFER, nullptr, 0, from, info.stencil);
      core_->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, nullptr, 0, to, info.stencil);
    } else {
      core_->scratchSource().Bind(GL_READ_FRAMEBUFFER, &from, 1, {}, false);
      core_->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, &to, 1, {}, false);
    }
    // A blit is clipped by the scissor test, so a rectangle left from earlier drawing would cut
    // the copy short. The write masks are opened too, so the copy does not depend on what the last
    // draw set.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    const GLbitfield mask =
        info.depth ? (GL_DEPTH_BUFFER_BIT | (info.stencil ? GL_STENCIL_BUFFER_BIT : 0)) : GL_COLOR_BUFFER_BIT;
    // Both rectangles have the same size, so nothing is scaled. GL_NEAREST is also the only filter
    // OpenGL accepts for depth and stencil.
    glBlitFramebuffer(static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLint>(right),
                      static_cast<GLint>(bottom), static_cast<GLint>(x), static_cast<GLint>(y),
                      static_cast<GLint>(x + width), static_cast<GLint>(y + height), mask, GL_NEAREST);
    // The scissor, masks and framebuffers were changed directly above, so the core's record of the
    // state no longer holds and must not be used to skip later calls.
    core_->state().Forget();
    return;
  }
  // Worth trying only when the destination is in memory. If ReadBox returns false it has written
  // nothing, and the general way below takes over.
  if (destination->gl() == nullptr && source->gl() != nullptr &&
      ReadBox(source, sourceSubresource, left, top, width, height, destination, destinationSubresource, x, y)) {
    return;
  }
  // One side is memory: the source level as rows, then the box written.
  std::vector<std::uint8_t> rows;
  if (!source->Read(sourceSubresource, &rows)) return;
  const opengl::FormatInfo& info = opengl::InfoOf(source->format());
  const unsigned block = info.compressed ? 4 : 1;
  const std::size_t pitch = source->RowBytes(sourceLevel);
  // Points at the box's first pixel, or block in compressed formats. With 4 bytes to a pixel, left
  // 10 and top 3 start 3 * pitch + 40 bytes in. The pitch stays that of the whole source level, so
  // each step down skips the columns outside the box.
  destination->Write(destinationSubresource, x, y, width, height,
                     rows.data() + (top / block) * pitch + (left / block) * info.bytes, pitch);
}

void ImmediateContext::CopySubresourceRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x,
                                             UINT y, UINT, ID3D11Resource* source, UINT sourceSubresource,
                                             const D3D11_BOX* box) {
  if (core_->removed() != win32::S_OK) return;
  Buffer* toBuffer = AsBuffer(destination);
  Buffer* fromBuffer = AsBuffer(source);
  // Between buffers x is a byte offset, and y plays no part. The source range is clipped to the
  // source, but a range that does not fit in the destination is dropped whole by Buffer::Write.
  if (toBuffer != nullptr && fromBuffer != nullptr) {
    const std::vector<unsigned char> bytes = ContentsOf(fromBuffer, *core_);
    const UINT left = box != nullptr ? box->left : 0;
    const UINT right = std::min<UINT>(box != nullptr ? box->right : fromBuffer->desc().ByteWidth,
                                      fromBuffer->desc().ByteWidth);
    if (left < right) toBuffer->Write(x, bytes.data() + left, right - left);
    return;
  }
  Texture2D* to = AsTexture(destination);
  Texture2D* from = AsTexture(source);
  // Volumes, and pairs of a buffer and a texture, are not copied.
  if (to == nullptr || from == nullptr) return;
  CopyTextureRegion(to, destinationSubresource, x, y, from, sourceSubresource, box);
}

void ImmediateContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source) {
  Texture2D* to = AsTexture(destination);
  Texture2D* from = AsTexture(source);
  // Anything but a pair of 2D textures is passed on as a single copy of subresource 0, which for
  // two buffers is the whole content.
  if (to == nullptr || from == nullptr) {
    CopySubresourceRegion(destination, 0, 0, 0, 0, source, 0, nullptr);
    return;
  }
  // CopyTextureRegion does not ask whether the device was removed, so it is asked here.
  if (core_->removed() != win32::S_OK) return;
  // Both have the same shape (Direct3D asks it): level by level of each
  // slice.
  const unsigned levels = std::min(to->desc().MipLevels, from->desc().MipLevels);
  const unsigned slices = std::min(to->desc().ArraySize, from->desc().ArraySize);
  for (unsigned slice = 0; slice < slices; ++slice) {
    for (unsigned level = 0; level < levels; ++level) {
      // Subresources run through all levels of one slice before the next: with 3 levels, level 2
      // of slice 1 is 2 + 1 * 3 = 5. Each side uses its own level count, as the index depends on
      // it.
      CopyTextureRegion(to, level + slice * to->desc().MipLevels, 0, 0, from, level + slice * from->desc().MipLevels,
                        nullptr);
    }
  }
}

void ImmediateContext::ResolveSubresource(ID3D11Resource* destination, UINT destinationSubresource,
                                          ID3D11Resource* source, UINT sourceSubresource, dxgi::DXGI_FORMAT) {
  // Texture2D::Init passes on no sample count, so a resolve is carried out as a copy of the whole
  // subresource to the origin. The format argument is not used.
  CopySubresourceRegion(destination, destinationSubresource, 0, 0, 0, source, sourceSubresource, nullptr);
}

}  // namespace d3d11::detail
