#pragma once
// The image loading pipeline: a file (through the file-access table, so
// archives too) or a file image in memory is read whole, offered to the
// decoders of g_ImageDecoders in order, and then mirrored, premultiplied
// and colour-keyed as the caller asks; or turned into a Windows bitmap.
// An image source pairs a colour image with a separate alpha image.
//
// Paths are in the layer's wide code page (UTF-16). The pipeline writes
// no log lines of its own (decoders log damaged files); the caller reports
// a failed load.

#include <cstdint>

#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzStream.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/loading/RzImageDecoder.h"
#include "platform/gdi/types.h"

namespace RuZiv {

// The parameters of one load, taken from the process-wide values when the
// block is initialised, so a load run later uses the values of its request.
struct ImageLoadSettings {
  std::int32_t headerOnly;
  FileAccessTable fileAccess;
  StreamFuncs fileStreamFuncs;
  StreamFuncs memoryStreamFuncs;
  // Non-zero: premultiplied A8R8G8B8, the transparent colour made clear.
  std::int32_t premultiply;
  // 1: the transparent colour becomes zero alpha when premultiplying.
  std::int32_t transparentColorMode;
  // 0x00RRGGBB.
  std::uint32_t transparentColor;
};

// Premultiply 0; the mode and colour last set below (0 and 0xFF00FF until
// the graphics front end sets them).
void BaseImage_InitLoadSettings(ImageLoadSettings* settings, int headerOnly);
// The process-wide colour-key values: the graphics front end sets the mode
// when its draw state starts and the colour with its transparent-colour
// setter.
void BaseImage_SetLoadColorKey(int mode, std::uint32_t transparentColor);

// Clears the image and runs the decoders; 0 for the first that takes the
// data, -1 when none does.
int BaseImage_Decode(const ImageLoadSettings* settings, ImageReadStream* stream, BaseImage* image);

// fromMemory 0 reads `path`; otherwise the caller's file image (kept
// unchanged, never freed). mirror exactly 1 mirrors left to right.
// keepColorKey leaves an image without alpha as it is when premultiplying.
// wantDib 0 fills outImage (which owns the pixels); wantDib 1 fills
// outBitmapInfo (room for 256 colours) and outBits instead, both to be
// freed with Memory_Free. outImage is untouched on failure.
int BaseImage_LoadCore(const ImageLoadSettings* settings, const char16_t* path, const void* fileImage,
                       std::int32_t fileImageSize, int fromMemory, int wantDib, int mirror, int keepColorKey,
                       BaseImage* outImage, gdi::BITMAPINFO** outBitmapInfo, void** outBits);
// BaseImage_LoadCore with freshly initialised settings (header-only 0).
int BaseImage_LoadWithDefaults(const char16_t* path, const void* fileImage, std::int32_t fileImageSize,
                               int fromMemory, int wantDib, int mirror, int keepColorKey, BaseImage* outImage,
                               gdi::BITMAPINFO** outBitmapInfo, void** outBits);

// Where an image source's alpha image comes from.
inline constexpr int kAlphaFromFileName = 0;
inline constexpr int kAlphaFromMemory = 1;

// Loads the colour image (-1 when that fails), then, when outAlpha is
// given, the alpha image: from the file named after the colour file
// (kAlphaFromFileName) or from the memory image (kAlphaFromMemory),
// mirrored like the colour image and with keepColorKey 0. 0 when the alpha image was loaded, 1 when there is
// none or it could not be loaded (the colour image stays loaded).
int BaseImage_LoadImageSource(const ImageLoadSettings* settings, const char16_t* path, const void* fileImage,
                              std::int32_t fileImageSize, int fromMemory, const void* alphaImage,
                              std::int32_t alphaImageSize, int alphaSource, BaseImage* outColor,
                              BaseImage* outAlpha, int mirror, int keepColorKey);

// A file (fromMemory 0) or file image loaded as a DIB section
// (CreateDIBGraph, which is handed mirror and format); null when loading
// fails.
gdi::HBITMAP BaseImage_LoadToDib(const char16_t* path, const void* fileImage, std::int32_t fileImageSize,
                                 int fromMemory, int mirror, ColorFormat* format);
gdi::HBITMAP BaseImage_LoadFileToDib(const char16_t* path, int mirror, ColorFormat* format);

// Units of the alpha file name buffer (3072 bytes).
inline constexpr int kAlphaNameUnits = 1536;
// The alpha image's name: "_a" before the file name's last dot, or at the
// end when the name has none (title.png -> title_a.png, title ->
// title_a). Dots in folder names do not count. Cut to fit `units` and
// terminated.
void BaseImage_AlphaFileName(const char16_t* path, char16_t* out, int units);

}  // namespace RuZiv
