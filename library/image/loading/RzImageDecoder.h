#pragma once
// The contract every image decoder follows, and the decoders of the
// loading pipeline's default table.
//
// A decoder receives a stream positioned at 0 and a cleared image. It
// returns 0 when it recognised and decoded the data: the image then holds
// format, size, pitch and a pixel buffer from Memory_Alloc that the image
// owns (with the header-only flag the pixel pointer stays null). It
// returns -1 when the data is not its format (silently) or is damaged (after
// one log line); either way it has freed everything it allocated. A
// decoder may seek anywhere and never closes the stream.

#include <cstdint>

#include "library/file/streams/RzStream.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// The stream operations (always the memory-stream set here) and the stream.
struct ImageReadStream {
  StreamFuncs funcs;
  void* stream;
};

using ImageDecoder = int (*)(ImageReadStream* stream, BaseImage* image, int headerOnly);

int BaseImage_LoadBmp(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadJpeg(ImageReadStream* stream, BaseImage* image, int headerOnly);
// The JPEG worker behind BaseImage_LoadJpeg, without the signature test.
int BaseImage_DecodeJpeg(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadPng(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadTga(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadDds(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadTiff(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadBgra(ImageReadStream* stream, BaseImage* image, int headerOnly);
int BaseImage_LoadDbim(ImageReadStream* stream, BaseImage* image, int headerOnly);

// The default table in the order the decoders are tried, null-terminated.
extern const ImageDecoder g_ImageDecoders[];

}  // namespace RuZiv
