// The default decoder table and the helpers the decoders share.

#include "library/image/loading/RzImageDecoder.h"

#include "library/core/log/RzLog.h"
#include "library/image/loading/RzImageDecoder_Internal.h"

namespace RuZiv {

const ImageDecoder g_ImageDecoders[] = {
    BaseImage_LoadBmp,  BaseImage_LoadJpeg, BaseImage_LoadPng,  BaseImage_LoadTga, BaseImage_LoadDds,
    BaseImage_LoadTiff, BaseImage_LoadBgra, BaseImage_LoadDbim, nullptr,
};

namespace {

struct StreamPlaces {
  std::int64_t position;
  std::int64_t end;
};

// Where the stream is and where it ends, found by a seek to the end and
// back.
StreamPlaces PlacesOf(ImageReadStream* s) {
  const std::int64_t position = ImageStream_Tell(s);
  ImageStream_Seek(s, 0, 2);
  const std::int64_t end = ImageStream_Tell(s);
  ImageStream_Seek(s, position, 0);
  return {position, end};
}

}  // namespace

std::int64_t ImageStream_Remaining(ImageReadStream* s) {
  const StreamPlaces places = PlacesOf(s);
  return places.end - places.position;
}

std::int64_t ImageStream_Size(ImageReadStream* s) { return PlacesOf(s).end; }

int ImageDecoder_Damaged(const char* formatName) {
  Log_PrintfShiftJis("%s 画像のデータが壊れているため読み込めません", formatName);
  return -1;
}

bool ImageBuffer::Allocate(std::int64_t size, bool zeroed, const char* file, int line) {
  Reset();
  if (size < 0 || size > kMaxImageBytes) return false;
  void* block = zeroed ? Memory_AllocZeroed(static_cast<std::size_t>(size), file, line)
                       : Memory_Alloc(static_cast<std::size_t>(size), file, line);
  block_ = static_cast<std::uint8_t*>(block);
  return block_ != nullptr;
}

}  // namespace RuZiv
