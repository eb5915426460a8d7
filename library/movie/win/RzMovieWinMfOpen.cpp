// Opening a movie with the source reader: the file by its path, or a
// private copy of it when the reader cannot open the path (a member of an
// archive); the first video stream asked for as IYUV; the sound track as a
// second open of the same file through the sound system's Media Foundation
// converter. And giving all of it up again.

#include <cstring>
#include <new>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/files/RzFileWrite.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzStream.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/movie/win/RzMovieWinMf.h"
#include "library/movie/win/RzMovieWinMf_Internal.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/load/RzSoundLoadSettings.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

constexpr std::size_t kCopyChunkBytes = 1048576;
constexpr std::uint64_t kHundredNsPerSecond = 10000000;

std::uint32_t RoundUp(std::uint32_t value, std::uint32_t step) { return (value + step - 1) / step * step; }

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The path as the platform takes it; cut to fit.
void CopyPath(const char16_t* path, char16_t* out) {
  int i = 0;
  for (; i < kMovieMfPathUnits - 1 && path[i] != 0; ++i) out[i] = path[i] == u'/' ? u'\\' : path[i];
  out[i] = 0;
}

// Copies the file the layer opens by `path` (from an archive, say) into a
// new temporary file that only this user can read, named in player->Path.
// False when the copy cannot be made whole; a partial copy is deleted.
bool CopyToTempFile(MovieMfPlayer* player, const char16_t* path) {
  void* stream = FileAccess_Open(path, 0, 1, 0);
  if (stream == nullptr) return false;
  const StreamFuncs* funcs = Stream_GetFileFuncs();
  funcs->seek(stream, 0, 2);
  const std::int64_t size = funcs->tell(stream);
  funcs->seek(stream, 0, 0);
  auto* buffer = static_cast<std::uint8_t*>(Memory_Alloc(kCopyChunkBytes, __FILE__, __LINE__));
  if (buffer == nullptr || size < 0) {
    Memory_Free(buffer);
    funcs->close(stream);
    return false;
  }
  const win32::HANDLE file = FileWin_WriteTempFile(player->Path, sizeof(player->Path), nullptr);
  if (file == nullptr) {
    Memory_Free(buffer);
    funcs->close(stream);
    return false;
  }
  player->TempFileInUse = 1;
  bool whole = true;
  for (std::int64_t copied = 0; copied < size && whole;) {
    const std::size_t wanted = static_cast<std::size_t>(
        size - copied < static_cast<std::int64_t>(kCopyChunkBytes) ? size - copied : kCopyChunkBytes);
    const std::size_t got = funcs->read(buffer, 1, wanted, stream);
    std::uint32_t written = 0;
    whole = got == wanted && File_Write(file, buffer, static_cast<std::uint32_t>(got), &written) == 0 &&
            written == got;
    copied += static_cast<std::int64_t>(got);
  }
  funcs->close(stream);
  if (File_CloseWritten(file) != 0) whole = false;
  Memory_Free(buffer);
  return whole;
}

// The reader on the player's path; on a path it refuses, on a private copy.
bool OpenReader(MovieMfPlayer* player, const char16_t* path) {
  CopyPath(path, player->Path);
  if (player->Entries.createReaderFromUrl(player->Path, nullptr, &player->SourceReader) == win32::S_OK)
    return true;
  player->SourceReader = nullptr;
  if (!CopyToTempFile(player, path)) return false;
  return player->Entries.createReaderFromUrl(player->Path, nullptr, &player->SourceReader) == win32::S_OK;
}

// Reads the first video stream's facts. A frame size, rate or duration of
// 0 (a damaged or odd header) is refused: every frame number and time of
// the player is divided by them, and an image of no pixels shows nothing.
bool ReadStreamFacts(MovieHandleData* movie, MovieMfPlayer* player) {
  mf::IMFSourceReader* reader = player->SourceReader;
  if (reader->GetCurrentMediaType(mf::MF_SOURCE_READER_FIRST_VIDEO_STREAM, &player->NativeType) !=
      win32::S_OK) {
    player->NativeType = nullptr;
    return false;
  }
  if (Movie_Win_GetAttributeSize(player->NativeType, mf::MF_MT_FRAME_SIZE, &player->Width, &player->Height) !=
          win32::S_OK ||
      Movie_Win_GetAttributeSize(player->NativeType, mf::MF_MT_FRAME_RATE, &player->FrameRateNum,
                                 &player->FrameRateDen) != win32::S_OK ||
      Movie_Win_GetAttributeSize(player->NativeType, mf::MF_MT_PIXEL_ASPECT_RATIO, &player->PixelAspectNum,
                                 &player->PixelAspectDen) != win32::S_OK) {
    return false;
  }
  if (player->Width == 0 || player->Height == 0 || player->FrameRateNum == 0 || player->FrameRateDen == 0) {
    return false;
  }
  // The frame image's pitch and size must fit the layer's images.
  if (player->Width > (kMaxImageBytes - 15) / 4 ||
      !ImageBytesFit(RoundUp(player->Width * 4, 16), player->Height)) {
    return false;
  }
  mmdevice::PROPVARIANT duration{};
  if (reader->GetPresentationAttribute(mf::MF_SOURCE_READER_MEDIASOURCE, mf::MF_PD_DURATION, &duration) !=
      win32::S_OK) {
    return false;
  }
  player->Duration = duration.uhVal;
  if (player->Duration == 0 || player->Duration > static_cast<std::uint64_t>(INT64_MAX)) return false;
  const unsigned __int128 frames =
      static_cast<unsigned __int128>(player->Duration) * player->FrameRateNum /
      (static_cast<unsigned __int128>(player->FrameRateDen) * kHundredNsPerSecond);
  // Shorter than one frame: nothing to show, and nothing to wrap round.
  if (frames == 0) return false;
  player->TotalFrames = frames > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(frames);
  movie->WinStreamEnd = static_cast<std::int64_t>(player->Duration);
  return true;
}

bool AskForIyuv(MovieMfPlayer* player) {
  if (player->Entries.createMediaType(&player->OutputType) != win32::S_OK) {
    player->OutputType = nullptr;
    return false;
  }
  mf::IMFMediaType* type = player->OutputType;
  type->SetGUID(mf::MF_MT_MAJOR_TYPE, mf::MFMediaType_Video);
  type->SetGUID(mf::MF_MT_SUBTYPE, mf::MFVideoFormat_IYUV);
  type->SetUINT32(mf::MF_MT_DEFAULT_STRIDE, player->Width);
  Movie_Win_SetAttributeSize(type, mf::MF_MT_FRAME_RATE, player->FrameRateNum, player->FrameRateDen);
  Movie_Win_SetAttributeSize(type, mf::MF_MT_FRAME_SIZE, player->Width, player->Height);
  type->SetUINT32(mf::MF_MT_ALL_SAMPLES_INDEPENDENT, 1);
  Movie_Win_SetAttributeSize(type, mf::MF_MT_PIXEL_ASPECT_RATIO, player->PixelAspectNum,
                             player->PixelAspectDen);
  return player->SourceReader->SetCurrentMediaType(mf::MF_SOURCE_READER_FIRST_VIDEO_STREAM, nullptr, type) ==
         win32::S_OK;
}

bool MakeBuffers(MovieHandleData* movie, MovieMfPlayer* player) {
  BaseImage& image = movie->WinFrameImage;
  const std::uint32_t pitch = RoundUp(player->Width * 4, 16);
  const std::size_t rgbBytes = static_cast<std::size_t>(pitch) * player->Height;
  player->RgbBuffer = static_cast<std::uint8_t*>(Memory_Alloc(rgbBytes, __FILE__, __LINE__));
  if (player->RgbBuffer == nullptr) return false;
  std::memset(player->RgbBuffer, 0, rgbBytes);
  ColorFormat_InitXRGB8(&image.format);
  image.width = static_cast<std::int32_t>(player->Width);
  image.height = static_cast<std::int32_t>(player->Height);
  image.pitch = static_cast<std::int32_t>(pitch);
  image.pixels = player->RgbBuffer;
  movie->WinFrameImageBorrowed = 1;
  movie->FrameImage = &image;
  player->LumaWidth = player->Width;
  player->LumaHeight = player->Height;
  player->LumaPitch = RoundUp(player->Width, 16);
  player->ChromaWidth = player->Width / 2;
  player->ChromaHeight = player->Height / 2;
  player->ChromaPitch = RoundUp(player->Width, 16);
  player->LumaBuffer = static_cast<std::uint8_t*>(
      Memory_Alloc(static_cast<std::size_t>(player->LumaPitch) * player->LumaHeight, __FILE__, __LINE__));
  if (player->LumaBuffer == nullptr) return false;
  player->ChromaBuffer = static_cast<std::uint8_t*>(Memory_Alloc(
      static_cast<std::size_t>(player->ChromaPitch) * (player->ChromaHeight > 0 ? player->ChromaHeight : 1),
      __FILE__, __LINE__));
  return player->ChromaBuffer != nullptr;
}

// The sound track: the same file decoded by the Media Foundation converter
// alone, kept when the game deletes all its sounds.
void OpenSoundTrack(MovieMfPlayer* player, int async) {
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  settings.keepOnDeleteAll = 1;
  settings.dataType = kSoundDataStreamFile;
  settings.converterDisable = ~kSoundConvertSkipMediaFoundation;
  settings.vorbisDecoderChoice = 1;
  player->Sound = Sound_LoadFileWithSettings(&settings, player->Path, 1, -1, 0, async);
  if (player->Sound == -1) return;
  const std::int64_t totalMs = Sound_GetTotalTimeMs(player->Sound);
  player->SoundTotalMs = totalMs > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(totalMs);
  player->SoundBaseFrequency = Sound_GetFrequency(player->Sound);
}

// Gives up everything the player holds and the player itself.
void DestroyPlayer(MovieMfPlayer* player) {
  if (player->Sound > 0) Handle_DeleteAnyType(player->Sound);
  ReleaseInterface(player->SourceReader);
  ReleaseInterface(player->NativeType);
  ReleaseInterface(player->OutputType);
  Memory_Free(player->RgbBuffer);
  Memory_Free(player->LumaBuffer);
  Memory_Free(player->ChromaBuffer);
  if (player->TempFileInUse == 1) WinApi_DeleteFile(player->Path);
  delete player;
}

}  // namespace

mf::HRESULT Movie_Win_GetAttributeSize(mf::IMFMediaType* type, const mf::GUID& key, std::uint32_t* first,
                                       std::uint32_t* second) {
  std::uint64_t value = 0;
  const mf::HRESULT result = type->GetUINT64(key, &value);
  if (result == win32::S_OK) {
    *first = static_cast<std::uint32_t>(value >> 32);
    *second = static_cast<std::uint32_t>(value);
  }
  return result;
}

void Movie_Win_SetAttributeSize(mf::IMFMediaType* type, const mf::GUID& key, std::uint32_t first,
                                std::uint32_t second) {
  type->SetUINT64(key, (static_cast<std::uint64_t>(first) << 32) | second);
}

int Movie_Win_OpenMediaFoundation(MovieHandleData* movie, const char16_t* path, int* width, int* height,
                                  int /*noSound*/, int async) {
  WinApi_EnsureBound();
  movie->WinFrameImage.pixels = nullptr;
  movie->CallbackCalled = 0;
  auto* player = new (std::nothrow) MovieMfPlayer{};
  if (player == nullptr) return -1;
  player->LastSampleTime = -1;
  player->LastDecodedFrame = -1;
  player->Sound = -1;
  const auto fail = [&] {
    movie->WinFrameImage.pixels = nullptr;
    movie->FrameImage = nullptr;
    DestroyPlayer(player);
    return -1;
  };
  if (!MediaFoundation_Bind(&player->Entries)) return fail();
  if (g_MediaFoundationStarted == 0) {
    g_MediaFoundationStarted = 1;
    if (player->Entries.startup(mf::MF_VERSION, mf::MFSTARTUP_FULL) != win32::S_OK) {
      Log_AddShiftJis("MFStartup Error\n");
      return fail();
    }
  }
  if (!OpenReader(player, path) || !ReadStreamFacts(movie, player) || !AskForIyuv(player)) return fail();
  movie->WinFrameDuration = static_cast<std::int64_t>(static_cast<std::uint64_t>(player->FrameRateDen) *
                                                      kHundredNsPerSecond / player->FrameRateNum);
  player->Rate = 1.0;
  if (!MakeBuffers(movie, player)) return fail();
  if (width != nullptr) *width = static_cast<int>(player->Width);
  if (height != nullptr) *height = static_cast<int>(player->Height);
  OpenSoundTrack(player, async);
  movie->MfPlayer = player;
  player->RgbReady = 0;
  player->PlanesReady = 0;
  MovieMf_MakeCurrentFrame(movie, async);
  return 0;
}

void Movie_WinMf_Release(MovieHandleData* movie) {
  if (movie->MfPlayer == nullptr) return;
  if (movie->WinFrameImage.pixels == movie->MfPlayer->RgbBuffer) movie->WinFrameImage.pixels = nullptr;
  DestroyPlayer(movie->MfPlayer);
  movie->MfPlayer = nullptr;
}

}  // namespace RuZiv
