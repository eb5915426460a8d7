#pragma once
// Writing base images to image files: BMP, DDS, PNG and JPEG, as the
// screen save uses them. Paths are in the layer's wide code page (UTF-16).
//
// A saved file replaces an existing one only once it is written whole:
// the bytes go to a new file beside it, which a failed write (a full disk)
// removes again, leaving the old file as it was. Each saver returns 0, or
// -1 after a log line when the image cannot be saved or a write failed.

#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// 8-bit images become 8-bit files with a colour table from the palette;
// 16-, 24- and 32-bit images 24-bit files; other depths are refused.
int BaseImage_SaveBmp(const char16_t* path, BaseImage* image);
// `images` is face-major (face 0 with its levels, then face 1, ...): six
// faces with cubeMap non-zero, else one; mipCount levels per face when
// above 1. Plain (not block-compressed) images.
int BaseImage_SaveDds(const char16_t* path, const BaseImage* images, int cubeMap, int mipCount);
int BaseImage_SavePng(const char16_t* path, BaseImage* image, int compressionLevel);
int BaseImage_SaveJpeg(const char16_t* path, BaseImage* image, int quality, int extra);

// The encoders. widePath names the file when given; otherwise narrowPath,
// in the layer's 8-bit code page. PNG: colour type 6 (RGB and alpha) for
// images with alpha bits, else 2; all five filters. JPEG: baseline, RGB.
int BaseImage_WritePng(const char16_t* widePath, const char* narrowPath, BaseImage* image, int compressionLevel);
int BaseImage_WriteJpeg(const char16_t* widePath, const char* narrowPath, BaseImage* image, int quality,
                        int extra);

}  // namespace RuZiv
