/*
 * Makes, fills and releases plain 16- or 32-bit pixel images, and keeps the software draw state
 * and the mask flags. A MEMIMG is a small record pointing to a counted MemImgShared, which holds
 * the format, pitch and buffer ownership. Its magic number marks it as live: creation refuses a
 * live record, and release and clearing ignore one that is not. The setters only store values in
 * g_MemImgDrawState, of which creation reads the default kind.
 */
#include "library/graphics/RzGraphicsImageCalls.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsDrawState.h"

namespace RuZiv {

MemImgDrawState g_MemImgDrawState = {kMemImgKind16, {0, 0, 0, 0}, 0, 0, 0xFFFFFF};
MaskState g_MaskState = {};

namespace {

constexpr int kPitchAlignment = 16;

int BytesPerPixel(int kind) { return kind == kMemImgKind32 ? 4 : 2; }

// Gives 11 for a pitch of 2048 and -1 for 1280, which is no power of two. The loop stops at shift
// 30 because 1 << 31 does not fit a positive int.
int PitchShift(int pitch) {
  for (int shift = 0; shift < 31; ++shift) {
    if ((1 << shift) == pitch) return shift;
  }
  return -1;
}

}  // namespace

// The formats are static, built once on the first call, so images can keep the returned pointer
// without owning it.
const ColorFormat* MemImgColorFormat(int kind, int /*alpha*/, int /*palette*/) {
  static const ColorFormat r5g6b5 = [] {
    ColorFormat format{};
    ColorFormat_InitMasks(&format, 16, 0xF800, 0x7E0, 0x1F, 0, 0, 0, 0);
    return format;
  }();
  static const ColorFormat x8r8g8b8 = [] {
    ColorFormat format{};
    ColorFormat_InitMasks(&format, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0);
    return format;
  }();
  if (kind == kMemImgKind16) return &r5g6b5;
  if (kind == kMemImgKind32) return &x8r8g8b8;
  return nullptr;
}

int MemImgCreate(MEMIMG* image, int width, int height, int pitch, std::uint32_t transparentValue, int kind,
                 int /*palette*/, int /*alpha*/, int /*auxBuffers*/, std::uint8_t* userBuffer) {
  // Reads the record before anything is written, so the caller must have cleared or released it
  // first.
  if (image->magic == kMemImgMagic) return -1;
  if ((kind != kMemImgKind16 && kind != kMemImgKind32) || width <= 0 || height <= 0) return -1;
  const int rowBytes = width * BytesPerPixel(kind);
  // A width of 5 at 16 bits has 10 row bytes and gets a pitch of 16. A pitch of 0 or more is taken
  // as given.
  if (pitch < 0) pitch = (rowBytes + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
  auto* shared = static_cast<MemImgShared*>(Memory_AllocZeroed(sizeof(MemImgShared), __FILE__, __LINE__));
  if (shared == nullptr) return -1;
  std::uint8_t* pixels = userBuffer;
  if (pixels == nullptr) {
    pixels = static_cast<std::uint8_t*>(
        Memory_AllocZeroed(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), __FILE__, __LINE__));
    if (pixels == nullptr) {
      // The caller's record is still untouched here, so only the shared block has to be undone.
      Memory_Free(shared);
      return -1;
    }
  }
  shared->referenceCount = 1;
  shared->width = width;
  shared->height = height;
  shared->pitch = pitch;
  shared->pitchShift = PitchShift(pitch);
  shared->format = MemImgColorFormat(kind, 0, 0);
  shared->colorKey = 1;
  shared->transparentValue = transparentValue;
  shared->kind = kind;
  // Tells MemImgRelease that the pixels belong to the caller and must not be freed.
  shared->userBuffer = userBuffer != nullptr ? 1 : 0;
  shared->pixelBuffer = pixels;
  *image = MEMIMG{kMemImgMagic, width, height, pixels, nullptr, shared};
  return 0;
}

int MemImgCreateDefault(MEMIMG* image, int width, int height, int kind) {
  *image = MEMIMG{};
  // Resolved before the call because MemImgCreate rejects -1 as a kind.
  if (kind == -1) kind = g_MemImgDrawState.defaultKind;
  return MemImgCreate(image, width, height, -1, 0, kind, 0, 0, 0, nullptr);
}

void MemImgRelease(MEMIMG* image) {
  if (image->magic != kMemImgMagic) return;
  MemImgShared* shared = image->shared;
  if (shared != nullptr && --shared->referenceCount == 0) {
    if (shared->userBuffer == 0) Memory_Free(shared->pixelBuffer);
    Memory_Free(shared);
  }
  // Clearing the pointer and the magic makes a second release of the same record do nothing.
  image->shared = nullptr;
  image->magic = 0;
}

int MemImgIsValid(const MEMIMG* image) {
  return image != nullptr && image->magic == kMemImgMagic && image->shared != nullptr ? 1 : 0;
}

void MemImgClearRect(MEMIMG* image, const win32::RECT* rect, std::uint32_t value) {
  if (MemImgIsValid(image) == 0) return;
  const win32::RECT whole = {0, 0, image->width, image->height};
  win32::RECT area = rect != nullptr ? *rect : whole;
  // The loops below check no bounds themselves and rely on this clipping to stay inside the pixel
  // buffer.
  Rect_ClipToRect(&area, &whole);
  const int bytes = image->shared->format->bytesPerPixel;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = image->pixels + static_cast<std::ptrdiff_t>(y) * image->shared->pitch;
    for (int x = area.left; x < area.right; ++x) {
      if (bytes == 4) {
        std::memcpy(row + x * 4, &value, 4);
      } else {
        // A 16-bit image takes the low half of the value: 0x1234F800 is written as 0xF800.
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(row + x * 2, &narrow, 2);
      }
    }
  }
}

int MemImgSetDefaultBits(int is32) {
  g_MemImgDrawState.defaultKind = is32 != 0 ? kMemImgKind32 : kMemImgKind16;
  return 0;
}

int MemImgSetClipRect(const win32::RECT* rect) {
  g_MemImgDrawState.clipRect = *rect;
  return 0;
}

int MemImgSetBlend(int mode, int parameter) {
  g_MemImgDrawState.blendMode = mode;
  g_MemImgDrawState.blendParam = parameter;
  return 0;
}

int MemImgSetTint(std::uint32_t tint) {
  g_MemImgDrawState.tint = tint;
  return 0;
}

int MemImgInitTables() { return 0; }

int Mask_Initialize() {
  if (g_MaskState.initialised != 0) return -1;
  g_MaskState.initialised = 1;
  return 0;
}

int Mask_Terminate() {
  if (g_MaskState.initialised == 0) return -1;
  g_MaskState.screenRequested = 0;
  g_MaskState.active = 0;
  g_MaskState.initialised = 0;
  return 0;
}

int Mask_CreateScreen(int /*create*/, int /*width*/, int /*height*/) { return 0; }

int Mask_DrawEnd(win32::RECT /*rect*/) {
  --g_MaskState.depth;
  return 0;
}

}  // namespace RuZiv
