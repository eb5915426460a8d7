#pragma once
// Inside the Media Foundation stand-in: where a source reader's demuxer
// reads from. Either a caller's byte stream, read through BeginRead and
// EndRead as the system's reader does, or a regular file on disk read
// directly; FFmpeg never opens a name itself, so no URL scheme or device
// can be slipped in through a file name.

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

#include "platform/mediafoundation/mfapi.h"

namespace mf {

class ReaderInput {
 public:
  ReaderInput() = default;
  ReaderInput(const ReaderInput&) = delete;
  ReaderInput& operator=(const ReaderInput&) = delete;
  ~ReaderInput();

  // Takes a reference on the stream.
  void UseByteStream(IMFByteStream* stream);
  // S_OK, or the error for a file that is missing or not a regular file.
  HRESULT UseFile(const std::string& diskPath);

  // A demuxer over the input from its first byte (the input is rewound);
  // MF_E_UNSUPPORTED_BYTESTREAM_TYPE when FFmpeg recognises nothing there.
  HRESULT OpenFormat(AVFormatContext** format);
  // Closes what OpenFormat made (null is fine).
  void CloseFormat(AVFormatContext** format);

 private:
  static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
  int ReadStream(std::uint8_t* buffer, int size);
  std::int64_t SeekStream(std::int64_t offset, int whence);
  int ReadFile(std::uint8_t* buffer, int size);
  std::int64_t SeekFile(std::int64_t offset, int whence);

  IMFByteStream* stream_ = nullptr;
  int file_ = -1;
  AVIOContext* io_ = nullptr;
};

}  // namespace mf
