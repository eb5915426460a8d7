// Making the current frame of a source-reader movie: samples are read
// until one reaches the frame that should be on screen (the ones before
// are dropped undisplayed), its planes copied out of the locked buffer,
// and from them the plane graphs written (on a device that turns them
// into colour) or the frame image converted.

#include <cstring>

#include "library/movie/RzMovieGraphics.h"
#include "library/movie/win/RzMovieWinMf_Internal.h"

namespace RuZiv {
namespace {

constexpr std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) {
  return (value + step - 1) / step * step;
}

// Reads samples until one counts as the current frame or a later one; the
// last read is left in *sample. False on a read error, at the end of the
// stream, or for a read that gives no sample.
bool ReadUpToCurrentFrame(MovieHandleData* movie, mf::IMFSample** sample) {
  MovieMfPlayer* player = movie->MfPlayer;
  *sample = nullptr;
  while (player->LastDecodedFrame < player->CurrentFrame) {
    if (*sample != nullptr) (*sample)->Release();
    *sample = nullptr;
    mf::DWORD flags = 0;
    mf::LONGLONG time = 0;
    if (player->SourceReader->ReadSample(mf::MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, nullptr, &flags, &time,
                                         sample) != win32::S_OK) {
      return false;
    }
    if ((flags & mf::MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) != 0) continue;
    if ((flags & mf::MF_SOURCE_READERF_ENDOFSTREAM) != 0 || *sample == nullptr) return false;
    player->LastSampleTime = time;
    player->LastDecodedFrame = MovieMf_FrameOfSample(player, movie->WinFrameDuration, time);
  }
  return true;
}

// Copies the luma plane and interleaves the chroma planes of the locked
// sample into the player's buffers. False when the sample is smaller than
// any layout of the frame.
bool CopyPlanes(MovieMfPlayer* player, const std::uint8_t* data, std::uint64_t length) {
  MovieMfPlaneLayout layout{};
  if (!MovieMf_FindPlaneLayout(player->Width, player->Height, length, &layout)) return false;
  const std::uint32_t width = player->Width;
  const std::uint32_t height = player->Height;
  if (layout.lumaPitch == player->LumaPitch) {
    std::memcpy(player->LumaBuffer, data, layout.lumaPitch * height);
  } else {
    for (std::uint32_t row = 0; row < height; ++row) {
      std::memcpy(player->LumaBuffer + static_cast<std::size_t>(row) * player->LumaPitch,
                  data + row * layout.lumaPitch, width);
    }
  }
  const std::uint8_t* u = data + layout.lumaPitch * layout.lumaRows;
  const std::uint8_t* v = u + layout.chromaPitch * layout.chromaRows;
  for (std::uint32_t row = 0; row < player->ChromaHeight; ++row) {
    std::uint8_t* out = player->ChromaBuffer + static_cast<std::size_t>(row) * player->ChromaPitch;
    const std::uint8_t* uRow = u + row * layout.chromaPitch;
    const std::uint8_t* vRow = v + row * layout.chromaPitch;
    for (std::uint32_t pair = 0; pair < player->ChromaWidth; ++pair) {
      out[pair * 2] = uRow[pair];
      out[pair * 2 + 1] = vRow[pair];
    }
  }
  return true;
}

// The sample's planes into the player's buffers. False when the buffer
// cannot be had, locked or unlocked, or is too small.
bool TakeSample(MovieMfPlayer* player, mf::IMFSample* sample) {
  mf::IMFMediaBuffer* buffer = nullptr;
  if (sample->GetBufferByIndex(0, &buffer) != win32::S_OK || buffer == nullptr) return false;
  mf::BYTE* data = nullptr;
  mf::DWORD length = 0;
  bool ok = buffer->Lock(&data, nullptr, &length) == win32::S_OK;
  if (ok) {
    ok = CopyPlanes(player, data, length);
    if (buffer->Unlock() != win32::S_OK) ok = false;
  }
  buffer->Release();
  return ok;
}

// The last sample's planes into the movie's plane graphs. False when a
// graph cannot be made or written.
bool WritePlaneGraphs(MovieHandleData* movie, int async) {
  const MovieMfPlayer* player = movie->MfPlayer;
  const MoviePlane luma{player->LumaBuffer, static_cast<int>(player->LumaWidth),
                        static_cast<int>(player->LumaHeight), static_cast<int>(player->LumaPitch), 1};
  const MoviePlane chroma{player->ChromaBuffer, static_cast<int>(player->ChromaWidth),
                          static_cast<int>(player->ChromaHeight), static_cast<int>(player->ChromaPitch), 2};
  return Movie_WritePlaneGraphs(&movie->YPlaneGraph, &movie->UVPlaneGraph, luma, chroma, async) == 0;
}

}  // namespace

bool MovieMf_FindPlaneLayout(std::uint32_t width, std::uint32_t height, std::uint64_t length,
                             MovieMfPlaneLayout* layout) {
  const std::uint64_t w = width / 2;
  const std::uint64_t h = height / 2;
  // Luma pitch and rows, chroma pitch and rows: the steps they are
  // rounded up to, from the most padded layout to the packed one.
  static constexpr std::uint64_t kSteps[5][4] = {
      {16, 32, 8, 16}, {16, 16, 8, 8}, {8, 8, 4, 4}, {4, 4, 2, 2}, {2, 2, 1, 1}};
  for (const auto& step : kSteps) {
    const MovieMfPlaneLayout tried{RoundUp(width, step[0]), RoundUp(height, step[1]), RoundUp(w, step[2]),
                                   RoundUp(h, step[3])};
    if (tried.lumaPitch * tried.lumaRows + 2 * tried.chromaPitch * tried.chromaRows <= length) {
      *layout = tried;
      return true;
    }
  }
  return false;
}

std::int32_t MovieMf_FrameOfSample(const MovieMfPlayer* player, std::int64_t frameDuration,
                                   std::int64_t time) {
  const std::uint64_t rate = static_cast<std::uint64_t>(player->FrameRateNum) * 4096 / player->FrameRateDen;
  // A damaged stamp near the end of the range must not wrap round.
  const std::int64_t quarter = frameDuration / 4;
  const std::int64_t reach = time > INT64_MAX - quarter ? INT64_MAX : time + quarter;
  // A stamp before the stream's start counts as frame 0.
  if (reach <= 0) return 0;
  const unsigned __int128 frame = static_cast<unsigned __int128>(reach) * rate / 40960000000ULL;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(frame));
}

int Movie_Win_CopyFrame(MovieHandleData* movie, int makeRgb, int makePlanes, int async) {
  MovieMfPlayer* player = movie->MfPlayer;
  // A plane graph deleted behind the movie's back holds nothing now.
  if (movie->YPlaneGraph < 0 || movie->UVPlaneGraph < 0) player->PlanesReady = 0;
  if (!((makePlanes != 0 && player->PlanesReady == 0) || (makeRgb != 0 && player->RgbReady == 0))) return 0;
  if (player->LastDecodedFrame < player->CurrentFrame) {
    mf::IMFSample* sample = nullptr;
    bool ok = ReadUpToCurrentFrame(movie, &sample);
    ok = ok && TakeSample(player, sample);
    if (sample != nullptr) sample->Release();
    if (!ok) return -1;
  }
  if (makePlanes != 0 && player->PlanesReady == 0 && Movie_PlanesOnDevice()) {
    if (WritePlaneGraphs(movie, async)) {
      player->PlanesReady = 1;
    } else {
      // Planes the device cannot be given: the frame goes to the graph as
      // the image instead, so the graph never keeps an old one.
      makeRgb = 1;
    }
  }
  if (makeRgb != 0 && player->RgbReady == 0) {
    MovieMf_ConvertToRgb(player, player->RgbBuffer, movie->WinFrameImage.pitch);
    player->RgbReady = 1;
  }
  return 0;
}

int MovieMf_MakeCurrentFrame(MovieHandleData* movie, int async) {
  // The device turns the planes into colour; without one the frame is
  // converted here.
  const int planes = Movie_PlanesOnDevice() ? 1 : 0;
  return Movie_Win_CopyFrame(movie, 1 - planes, planes, async);
}

}  // namespace RuZiv
