// Creating, deriving and releasing memory images.

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

namespace {

// Builds records over a reference-counted block that owns the pixels and their side buffers.
// Creation checks the kind and size, allocates the block and its buffers, and fills in the record
// last, so a failure leaves the record as it was. Deriving adds a reference and offsets the pixel
// pointers, so views write to the same pixels. Each release drops one reference, and the last one
// frees the block.
constexpr int kPaletteTableBytes = 1024;
constexpr int kPitchAlignment = 16;

int BytesPerPixel(int kind, int palette, int alpha) {
  if (palette != 0) return 1;
  switch (kind) {
    case kMemImgKind16:
      return alpha != 0 ? 4 : 2;
    case kMemImgKind32:
      return 4;
    case kMemImgKindByte:
      return 1;
    // Reached for kMemImgKindWord; MemImgCreate has turned away kinds without a format before
    // calling this.
    default:
      return 2;
  }
}

int PitchShift(std::int64_t pitch) {
  // A power of two has a single bit set, so 64 gives shift 6, while 48 gives -1, as does a zero
  // pitch.
  if (pitch <= 0 || (pitch & (pitch - 1)) != 0) return -1;
  int shift = 0;
  while ((std::int64_t{1} << shift) != pitch) ++shift;
  return shift;
}

std::uint8_t* AllocateBytes(std::int64_t size, bool zeroed) {
  if (size < 0 || size > kMaxImageBytes) return nullptr;
  // An image of zero width or height still gets one byte, so null from here means failure and not
  // an empty image.
  const std::size_t bytes = size == 0 ? 1 : static_cast<std::size_t>(size);
  return static_cast<std::uint8_t*>(zeroed ? Memory_AllocZeroed(bytes, __FILE__, __LINE__)
                                           : Memory_Alloc(bytes, __FILE__, __LINE__));
}

void FreeBlock(MemImgShared* shared) {
  // A caller's pixel buffer is left alone. The second palette needs no free of its own, since it
  // points into the first one's allocation.
  if (shared->userBuffer == 0) Memory_Free(shared->pixelBuffer);
  Memory_Free(shared->premultipliedBuffer);
  Memory_Free(shared->transparencyRuns);
  Memory_Free(shared->palette);
  Memory_Free(shared);
}

// The buffers of a new block; false (the block freed) when memory is short.
bool AllocateBuffers(MemImgShared* s, int auxBuffers, std::uint8_t* userBuffer) {
  const std::int64_t imageBytes = std::int64_t{s->height} * s->pitch;
  bool ok = true;
  if (s->paletteFlag != 0) {
    s->palette = AllocateBytes(2 * kPaletteTableBytes, true);
    s->secondPalette = s->palette != nullptr ? s->palette + kPaletteTableBytes : nullptr;
    ok = s->palette != nullptr;
  }
  if (userBuffer != nullptr) {
    s->pixelBuffer = userBuffer;
    s->userBuffer = 1;
  } else if (ok) {
    s->pixelBuffer = AllocateBytes(imageBytes, false);
    ok = s->pixelBuffer != nullptr;
  }
  if (ok && auxBuffers != 0 && s->alphaFlag != 0) {
    // The contents start undefined; premultipliedValid and runsValid are still 0 from the zeroed
    // block.
    s->premultipliedBuffer = AllocateBytes(imageBytes, false);
    ok = s->premultipliedBuffer != nullptr;
  }
  if (ok && auxBuffers != 0 && s->kind != kMemImgKindByte) {
    s->transparencyRuns = AllocateBytes((std::int64_t{s->width} + kMemImgRunRowExtra) * s->height, false);
    ok = s->transparencyRuns != nullptr;
  }
  // This frees the block itself too, so the caller must not touch it after false.
  if (!ok) FreeBlock(s);
  return ok;
}

}  // namespace

int MemImgCreate(MEMIMG* image, int width, int height, int pitch, std::uint32_t transparentValue, int kind,
                 int palette, int alpha, int auxBuffers, std::uint8_t* userBuffer) {
  if (image->magic == kMemImgMagic) return -1;
  const ColorFormat* format = MemImgColorFormat(kind, alpha, palette);
  if (format == nullptr || width < 0 || height < 0) return -1;
  // The flags are normalised before the final format lookup, so format, bytes per pixel and stored
  // flags agree. The earlier lookup only rejects bad kinds.
  if (kind == kMemImgKindByte || kind == kMemImgKindWord) palette = alpha = 0;
  if (palette != 0) alpha = 0;
  format = MemImgColorFormat(kind, alpha, palette);

  const std::int64_t rowBytes = std::int64_t{width} * BytesPerPixel(kind, palette, alpha);
  // With pitch -1, a 5-pixel row of kind 0 without alpha takes 10 bytes and is padded to 16. A
  // pitch given by the caller is used unrounded but must hold a full row.
  const std::int64_t chosenPitch =
      pitch == -1 ? (rowBytes + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment : pitch;
  if (chosenPitch < rowBytes || !ImageBytesFit(chosenPitch, height)) return -1;

  // A record that is not created holds nothing of value: a fresh block
  // is taken whatever its pointer says.
  auto* shared = static_cast<MemImgShared*>(Memory_AllocZeroed(sizeof(MemImgShared), __FILE__, __LINE__));
  if (shared == nullptr) return -1;
  shared->referenceCount = 1;
  shared->width = width;
  shared->height = height;
  shared->pitch = static_cast<std::int32_t>(chosenPitch);
  shared->pitchShift = PitchShift(chosenPitch);
  shared->format = format;
  shared->colorKeyFlag = 1;
  shared->transparentValue = transparentValue;
  shared->kind = kind;
  shared->paletteFlag = palette != 0 ? 1 : 0;
  shared->alphaFlag = alpha != 0 ? 1 : 0;
  if (!AllocateBuffers(shared, auxBuffers, userBuffer)) return -1;

  image->magic = kMemImgMagic;
  image->width = width;
  image->height = height;
  image->pixels = shared->pixelBuffer;
  image->premultipliedPixels = shared->premultipliedBuffer;
  image->shared = shared;
  return 0;
}

int MemImgCreateDefault(MEMIMG* image, int width, int height, int kind) {
  std::memset(image, 0, sizeof *image);
  if (kind == -1) kind = g_MemImgDrawState.defaultKind;
  return MemImgCreate(image, width, height, -1, 0, kind, 0, 0, 0, nullptr);
}

void MemImgDerive(MEMIMG* dest, const MEMIMG* source, int x, int y, int width, int height) {
  if (MemImgIsValid(source) == 0 || x < 0 || y < 0 || width < 0 || height < 0 ||
      std::int64_t{x} + width > source->width || std::int64_t{y} + height > source->height) {
    return;
  }
  MemImgShared* shared = source->shared;
  // The offset counts from the source's own pixels, so a view of a view adds up. With 4-byte
  // pixels and pitch 64, x 3 and y 2 give 12 + 128 = 140.
  const std::int64_t offset = std::int64_t{x} * shared->format->bytesPerPixel + std::int64_t{y} * shared->pitch;
  dest->magic = kMemImgMagic;
  dest->width = width;
  dest->height = height;
  dest->shared = shared;
  dest->pixels = source->pixels + offset;
  dest->premultipliedPixels = shared->premultipliedBuffer != nullptr && source->premultipliedPixels != nullptr
                                  ? source->premultipliedPixels + offset
                                  : nullptr;
  ++shared->referenceCount;
}

int MemImgIsValid(const MEMIMG* image) { return image->magic == kMemImgMagic && image->shared != nullptr; }

void MemImgRelease(MEMIMG* image) {
  if (image->magic != kMemImgMagic) return;
  MemImgShared* shared = image->shared;
  if (shared != nullptr && --shared->referenceCount == 0) FreeBlock(shared);
  image->shared = nullptr;
  // Clearing the magic makes a second release do nothing and lets MemImgCreate accept the record
  // again.
  image->magic = 0;
}

}  // namespace RuZiv
