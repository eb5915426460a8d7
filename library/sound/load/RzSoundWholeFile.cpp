// Whole files and streams read into memory, and the WAVE image of a format
// and its PCM.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/numeric/RzBytes.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/sound/load/RzSoundLoad.h"

namespace RuZiv {

namespace {

// Seeks to the end for the size and reads everything from the start.
// 0, -1 for a stream that cannot be read whole, -2 without memory.
int ReadAll(const StreamFuncs& funcs, void* stream, void** image, std::int64_t* size) {
  *image = nullptr;
  *size = 0;
  // Origin 2 counts from the end and 0 from the start, as fseek does.
  if (funcs.seek(stream, 0, 2) != 0) return -1;
  const std::int64_t bytes = funcs.tell(stream);
  if (bytes < 0 || funcs.seek(stream, 0, 0) != 0) return -1;
  // An empty stream still gets a one-byte block, so a success hands out a non-null pointer even
  // when the size is 0.
  auto* memory = static_cast<std::uint8_t*>(
      Memory_Alloc(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1)), __FILE__, __LINE__));
  if (memory == nullptr) return -2;
  const auto got = static_cast<std::int64_t>(funcs.read(memory, 1, static_cast<std::size_t>(bytes), stream));
  // A short read counts as a failure. The outputs were cleared at the top, so the caller then sees
  // null and 0 and has nothing to free.
  if (got != bytes) {
    Memory_Free(memory);
    return -1;
  }
  *image = memory;
  *size = bytes;
  return 0;
}

// Writes fields one after another at a moving pointer, low byte first on any host. It checks no
// bounds, so the block must already have room for everything written.
class ImageWriter {
 public:
  explicit ImageWriter(std::uint8_t* at) : at_(at) {}
  void Text(const char* four) {
    Bytes_Copy(at_, four, 4);
    at_ += 4;
  }
  void U16(std::uint32_t value) {
    at_[0] = static_cast<std::uint8_t>(value);
    at_[1] = static_cast<std::uint8_t>(value >> 8);
    at_ += 2;
  }
  // The low half goes first: 0x12345678 becomes 78 56 34 12.
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void Bytes(const void* data, std::int64_t n) {
    Bytes_Copy(at_, data, static_cast<std::size_t>(n));
    at_ += n;
  }

 private:
  std::uint8_t* at_;
};

}  // namespace

// Both failures of ReadAll become -1 here, and a memory failure is logged whatever logOpenFailure
// says. When the open itself fails, ReadAll never runs and *image and *size keep their old values.
int Sound_ReadWholeFile(const char16_t* path, void** image, std::int64_t* size, int logOpenFailure) {
  void* file = FileAccess_Open(path, 0, 1, 0);
  if (file == nullptr) {
    if (logOpenFailure != 0) Log_Printf(u"File Open Error : %s", path);
    return -1;
  }
  const int result = ReadAll(*Stream_GetFileFuncs(), file, image, size);
  FileAccess_Close(file);
  if (result == -2) Log_Printf(u"File Load : Memory Alloc Error : %s", path);
  return result == 0 ? 0 : -1;
}

// The stream stays open, with its position moved, and closing it is left to the caller.
int Sound_ReadWholeStream(const StreamFuncs* funcs, void* stream, void** image, std::int64_t* size) {
  const int result = ReadAll(*funcs, stream, image, size);
  if (result == -2) Log_Add(u"ストリームの読み込みに必要なメモリの確保に失敗しました");
  return result == 0 ? 0 : -1;
}

// On success the caller owns the block in *image. On failure *image and *size are not written.
int Sound_BuildWaveImage(void** image, std::int64_t* size, const SoundWaveFormat* format, int formatSize,
                         const void* pcm, std::int64_t pcmSize) {
  formatSize = formatSize >= 18 ? 18 : 16;
  // 28 is the RIFF header with its WAVE tag (12) and the two chunk headers (8 each). A 16-byte
  // format with 1000 bytes of PCM gives 1044.
  const std::int64_t total = 28 + formatSize + pcmSize;
  // Every size of the image is a 32-bit field.
  if (pcmSize < 0 || total > UINT32_MAX) return -1;
  auto* memory =
      static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(total), __FILE__, __LINE__));
  if (memory == nullptr) {
    Log_Add(u"仮WAVEファイルイメージ用のメモリ確保に失敗しました\n");
    return -1;
  }
  ImageWriter out(memory);
  out.Text("RIFF");
  // The RIFF size leaves out its own tag and size field: 1036 for an image of 1044 bytes.
  out.U32(static_cast<std::uint32_t>(total - 8));
  out.Text("WAVE");
  out.Text("fmt ");
  out.U32(static_cast<std::uint32_t>(formatSize));
  out.U16(format->wFormatTag);
  out.U16(format->nChannels);
  out.U32(format->nSamplesPerSec);
  out.U32(format->nAvgBytesPerSec);
  out.U16(format->nBlockAlign);
  out.U16(format->wBitsPerSample);
  if (formatSize == 18) out.U16(format->cbSize);
  out.Text("data");
  out.U32(static_cast<std::uint32_t>(pcmSize));
  // With no PCM the pointer is not touched, so it may be null.
  if (pcmSize > 0) out.Bytes(pcm, pcmSize);
  *image = memory;
  *size = total;
  return 0;
}

}  // namespace RuZiv
