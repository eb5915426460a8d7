// The loading pipeline: read the whole file, decode it from memory, then
// mirror, premultiply and colour-key, or make a Windows bitmap.

#include "library/image/loading/RzImageLoad.h"

#include <atomic>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/savers/RzImageBitmap.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

// Defaults shared by all loads. BaseImage_InitLoadSettings copies both values into a settings
// record, so a later change does not reach settings already initialised. Only mode 1 turns colour
// keying on; the initial 0 leaves it off.
std::atomic<int> g_LoadColorKeyMode{0};
std::atomic<std::uint32_t> g_LoadTransparentColor{0xFF00FF};

// The file's bytes: a buffer of ours for a named file, the caller's image
// otherwise.
struct FileBytes {
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  // Set only for a named file and freed by the destructor. For a caller's image it stays null, so
  // the borrowed bytes behind `data` are never freed here.
  std::uint8_t* owned = nullptr;

  FileBytes() = default;
  // A copy would hold the same `owned` pointer and free it a second time.
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { Memory_Free(owned); }
};

// Finds the size by seeking to the end and back, then reads everything in one call. On failure a
// block already allocated stays in `bytes`, whose destructor frees it.
bool ReadWholeFile(const FileAccessTable& access, const char16_t* path, FileBytes* bytes) {
  if (path == nullptr) return false;
  void* file = access.open(path, 0, 1, 0);
  if (file == nullptr) return false;
  access.seek(file, 0, 2);
  const std::int64_t size = access.tell(file);
  access.seek(file, 0, 0);
  bool ok = size >= 0 && size <= kMaxImageBytes;
  if (ok) {
    bytes->owned =
        static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(size), __FILE__, __LINE__));
    // The file is requested as one item of `size` bytes, so a short read returns something other
    // than 1 and fails the load. An empty file skips the read.
    ok = bytes->owned != nullptr &&
         (size == 0 || access.read(bytes->owned, static_cast<std::size_t>(size), 1, file) == 1);
  }
  access.close(file);
  bytes->data = bytes->owned;
  bytes->size = static_cast<std::int32_t>(size);
  return ok;
}

int DecodeBytes(const ImageLoadSettings* settings, const FileBytes& bytes, BaseImage* image) {
  MemoryStream* memory = MemoryStream_Open(bytes.data, bytes.size);
  if (memory == nullptr) return -1;
  ImageReadStream stream{settings->memoryStreamFuncs, memory};
  const int result = BaseImage_Decode(settings, &stream, image);
  // Decoders never close the stream, so it is closed here once, whether decoding worked or not.
  stream.funcs.close(memory);
  return result;
}

// An image without alpha whose transparent-colour pixels become 0, all
// others opaque, as premultiplied A8R8G8B8.
int KeyTransparentColor(BaseImage* image, std::uint32_t transparentColor) {
  // Until the copy is complete the source image stays untouched, so on either early return the
  // caller still owns it and releases it.
  if (BaseImage_EnsurePlain(image) != 0) return -1;
  BaseImage keyed{};
  if (BaseImage_CreateARGB8(image->width, image->height, &keyed) != 0) return -1;
  BaseImage_CopyAll(0, 0, image, &keyed);
  BaseImage_Release(image);
  *image = keyed;
  // The top byte of the setting is ignored and replaced by full alpha, because the copied pixels
  // are opaque: 0xFF00FF is compared as 0xFFFF00FF. The match is exact, so a pixel of 0xFFFE00FF
  // stays.
  const std::uint32_t opaqueKey = (transparentColor & 0xFFFFFF) | 0xFF000000;
  for (int y = 0; y < image->height; ++y) {
    std::uint8_t* p = BaseImage_PixelAt(image, 0, y);
    for (int x = 0; x < image->width; ++x, p += 4) {
      if (LoadPixel32(p) == opaqueKey) std::memset(p, 0, 4);
    }
  }
  return 0;
}

// Keying applies only to an image without alpha bits, in mode 1, when the caller did not ask to
// keep the key colour. Every other case is a plain conversion to ARGB8.
int Premultiply(const ImageLoadSettings* settings, int keepColorKey, BaseImage* image) {
  if (image->format.alphaWidth != 0 || settings->transparentColorMode != 1 || keepColorKey != 0) {
    return BaseImage_ToARGB8(image);
  }
  return KeyTransparentColor(image, settings->transparentColor);
}

// Hands the header and the bits to the caller on success. On failure the image keeps its pixels,
// and BaseImage_LoadCore releases them.
int ToBitmap(BaseImage* image, gdi::BITMAPINFO** outBitmapInfo, void** outBits) {
  if (BaseImage_EnsurePlain(image) != 0) return -1;
  auto* header = static_cast<gdi::BITMAPINFO*>(
      Memory_AllocZeroed(sizeof(gdi::BITMAPINFOHEADER) + 256 * sizeof(gdi::RGBQUAD), __FILE__, __LINE__));
  if (header == nullptr) return -1;
  const int result = BaseImage_ToBitmapInfo(image, header, outBits, 0, 0);
  if (result < 0) {
    Memory_Free(header);
    return -1;
  }
  // With 0 the image's own buffer became the bits: they are the caller's now.
  if (result == 1) Memory_Free(image->pixels);
  // Cleared in both cases: the buffer is either freed or now the caller's, so the image must not
  // refer to it any more.
  image->pixels = nullptr;
  *outBitmapInfo = header;
  return 0;
}

}  // namespace

void BaseImage_SetLoadColorKey(int mode, std::uint32_t transparentColor) {
  g_LoadColorKeyMode.store(mode);
  g_LoadTransparentColor.store(transparentColor);
}

// Must run before settings are used, since decoding calls through the function tables copied here.
// Premultiplying starts off; a caller that wants it sets the field afterwards.
void BaseImage_InitLoadSettings(ImageLoadSettings* settings, int headerOnly) {
  std::memset(settings, 0, sizeof *settings);
  settings->headerOnly = headerOnly;
  settings->fileAccess = *FileAccess_GetTable();
  settings->fileStreamFuncs = *Stream_GetFileFuncs();
  settings->memoryStreamFuncs = *Stream_GetMemoryFuncs();
  settings->premultiply = 0;
  settings->transparentColorMode = g_LoadColorKeyMode.load();
  settings->transparentColor = g_LoadTransparentColor.load();
}

// Tries the table in order until a decoder returns 0. "Not my format" and "damaged" both come back
// as -1, so the search goes on after a damaged file too.
int BaseImage_Decode(const ImageLoadSettings* settings, ImageReadStream* stream, BaseImage* image) {
  for (const ImageDecoder* decoder = g_ImageDecoders; *decoder != nullptr; ++decoder) {
    stream->funcs.seek(stream->stream, 0, 0);
    // A refusing decoder may have filled in some fields and moved the stream, so each one starts
    // from a cleared image at position 0. Clearing leaks nothing because a failed decoder has
    // already freed its allocations.
    std::memset(image, 0, sizeof *image);
    if ((*decoder)(stream, image, settings->headerOnly) == 0) return 0;
  }
  std::memset(image, 0, sizeof *image);
  return -1;
}

// Outputs are written only on success. With `wantDib` the result goes to the bitmap pointers and
// `outImage` stays untouched, except in header-only mode, which returns the bare image before
// mirroring, premultiplying or bitmap making.
int BaseImage_LoadCore(const ImageLoadSettings* settings, const char16_t* path, const void* fileImage,
                       std::int32_t fileImageSize, int fromMemory, int wantDib, int mirror, int keepColorKey,
                       BaseImage* outImage, gdi::BITMAPINFO** outBitmapInfo, void** outBits) {
  FileBytes bytes;
  if (fromMemory != 0) {
    if (fileImage == nullptr || fileImageSize < 0) return -1;
    bytes.data = static_cast<const std::uint8_t*>(fileImage);
    bytes.size = fileImageSize;
  } else if (!ReadWholeFile(settings->fileAccess, path, &bytes)) {
    return -1;
  }
  BaseImage image{};
  if (DecodeBytes(settings, bytes, &image) != 0) return -1;
  if (settings->headerOnly != 0) {
    *outImage = image;
    return 0;
  }
  bool ok = true;
  // Flipping moves whole pixels, so block-compressed data is made plain first.
  if (mirror == 1) ok = BaseImage_EnsurePlain(&image) == 0 && BaseImage_FlipHorizontal(&image) == 0;
  if (ok && settings->premultiply != 0) ok = Premultiply(settings, keepColorKey, &image) == 0;
  if (ok && wantDib != 0)
    ok = outBitmapInfo != nullptr && outBits != nullptr && ToBitmap(&image, outBitmapInfo, outBits) == 0;
  if (!ok) {
    BaseImage_Release(&image);
    return -1;
  }
  if (wantDib == 0) *outImage = image;
  return 0;
}

// The default settings leave premultiplying off, so `keepColorKey` has no effect on this route.
int BaseImage_LoadWithDefaults(const char16_t* path, const void* fileImage, std::int32_t fileImageSize,
                               int fromMemory, int wantDib, int mirror, int keepColorKey, BaseImage* outImage,
                               gdi::BITMAPINFO** outBitmapInfo, void** outBits) {
  ImageLoadSettings settings;
  BaseImage_InitLoadSettings(&settings, 0);
  return BaseImage_LoadCore(&settings, path, fileImage, fileImageSize, fromMemory, wantDib, mirror,
                            keepColorKey, outImage, outBitmapInfo, outBits);
}

// Returns -1 when the colour image fails, 0 when both images loaded and 1 when only the colour
// image did. A missing or unreadable alpha image is therefore not an error, and `outAlpha` is then
// left as it was.
int BaseImage_LoadImageSource(const ImageLoadSettings* settings, const char16_t* path, const void* fileImage,
                              std::int32_t fileImageSize, int fromMemory, const void* alphaImage,
                              std::int32_t alphaImageSize, int alphaSource, BaseImage* outColor,
                              BaseImage* outAlpha, int mirror, int keepColorKey) {
  if (BaseImage_LoadCore(settings, path, fileImage, fileImageSize, fromMemory, 0, mirror, keepColorKey,
                         outColor, nullptr, nullptr) != 0) {
    return -1;
  }
  if (outAlpha == nullptr) return 1;
  int result = -1;
  if (alphaSource == kAlphaFromFileName) {
    if (path == nullptr) return 1;
    char16_t alphaName[kAlphaNameUnits];
    BaseImage_AlphaFileName(path, alphaName, kAlphaNameUnits);
    // The alpha image gets the same mirroring as the colour image so that the two still line up.
    result = BaseImage_LoadCore(settings, alphaName, nullptr, 0, 0, 0, mirror, 0, outAlpha, nullptr, nullptr);
  } else if (alphaSource == kAlphaFromMemory) {
    result = BaseImage_LoadCore(settings, nullptr, alphaImage, alphaImageSize, 1, 0, mirror, 0, outAlpha,
                                nullptr, nullptr);
  }
  return result == 0 ? 0 : 1;
}

// Puts "_a" before the extension: "img/face.png" becomes "img/face_a.png", and a name without an
// extension gets it at the end.
void BaseImage_AlphaFileName(const char16_t* path, char16_t* out, int units) {
  if (units <= 0) return;
  int length = 0;
  int dot = -1;
  for (; path[length] != 0; ++length) {
    if (path[length] == u'.') dot = length;
    // A dot in a folder name is no extension: for "v1.2/face" the dot is forgotten at the slash,
    // giving "v1.2/face_a".
    if (path[length] == u'\\' || path[length] == u'/') dot = -1;
  }
  const int stem = dot < 0 ? length : dot;
  int at = 0;
  auto put = [&](char16_t unit) {
    // One unit is kept for the terminator and the excess is dropped: with 8 units "face.png"
    // becomes "face_a.".
    if (at < units - 1) out[at++] = unit;
  };
  for (int i = 0; i < stem; ++i) put(path[i]);
  put(u'_');
  put(u'a');
  for (int i = stem; i < length; ++i) put(path[i]);
  // A cut never leaves half a surrogate pair behind.
  if (at > 0 && out[at - 1] >= 0xD800 && out[at - 1] <= 0xDBFF) --at;
  out[at] = 0;
}

}  // namespace RuZiv
