#pragma once
// Inside the source-reader side of the platform movie players: its state
// and the steps its files share.

#include <cstdint>

#include "library/movie/RzMovie.h"
#include "library/sound/convert/RzSoundConvertByteStream.h"
#include "platform/mediafoundation/mfapi.h"

namespace RuZiv {

// The longest path handed to the reader, in UTF-16 units with the
// terminator.
inline constexpr int kMovieMfPathUnits = 1536;

struct MovieMfPlayer {
  MediaFoundationEntries Entries;
  mf::IMFSourceReader* SourceReader;
  // The first video stream's type as the reader first gives it, and the
  // IYUV type asked of it.
  mf::IMFMediaType* NativeType;
  mf::IMFMediaType* OutputType;
  std::uint32_t Width;
  std::uint32_t Height;
  // Frames per second = FrameRateNum / FrameRateDen; neither is 0.
  std::uint32_t FrameRateNum;
  std::uint32_t FrameRateDen;
  std::uint32_t PixelAspectNum;
  std::uint32_t PixelAspectDen;
  // 100-ns time stamp and frame number of the last sample read; -1 none.
  std::int64_t LastSampleTime;
  std::int32_t LastDecodedFrame;
  // 100-ns units; not 0.
  std::uint64_t Duration;
  // At least 1.
  std::int32_t TotalFrames;
  // The pixels of the movie's WinFrameImage (X8R8G8B8).
  std::uint8_t* RgbBuffer;
  // The frame that should be on screen.
  std::int32_t CurrentFrame;
  std::uint64_t LastClockUs;
  std::int64_t PositionUs;
  // The sound track; -1 when the file has none the sound converter reads.
  ObjectHandle Sound;
  std::int32_t SoundBaseFrequency;
  std::int32_t SoundTotalMs;
  double Rate;
  // The last sample's luma plane, and its chroma with each pair U then V.
  std::uint8_t* LumaBuffer;
  std::uint8_t* ChromaBuffer;
  std::uint32_t LumaWidth;
  std::uint32_t LumaHeight;
  std::uint32_t LumaPitch;
  std::uint32_t ChromaWidth;
  std::uint32_t ChromaHeight;
  std::uint32_t ChromaPitch;
  // RgbBuffer, and the plane graphs, hold CurrentFrame.
  std::int32_t RgbReady;
  std::int32_t PlanesReady;
  // What the reader and the sound track opened: the movie's path with "/"
  // turned into "\", or the private copy of an archived movie, which is
  // deleted with the player when TempFileInUse is 1.
  char16_t Path[kMovieMfPathUnits];
  std::int32_t TempFileInUse;
};

// Where the planes of a locked IYUV sample of a width x height frame lie.
struct MovieMfPlaneLayout {
  std::uint64_t lumaPitch;
  std::uint64_t lumaRows;
  std::uint64_t chromaPitch;
  std::uint64_t chromaRows;
};
// The first of the padded layouts decoders give, most padded first, whose
// size does not exceed `length`; false when even the packed one does not
// fit.
bool MovieMf_FindPlaneLayout(std::uint32_t width, std::uint32_t height, std::uint64_t length,
                             MovieMfPlaneLayout* layout);

// The frame a sample stamped `time` (100 ns) counts as: the one whose start
// its time plus a quarter of a frame reaches.
std::int32_t MovieMf_FrameOfSample(const MovieMfPlayer* player, std::int64_t frameDuration,
                                   std::int64_t time);
// The frame shown at play position `positionUs`.
std::int64_t MovieMf_FrameAtUs(const MovieMfPlayer* player, std::int64_t positionUs);
// The start of `frame` in microseconds.
std::int64_t MovieMf_FrameStartUs(const MovieMfPlayer* player, std::int64_t frame);

// Brings the current frame's image or planes up to date, reading samples
// when the current frame is past the last one read. 0, or -1 when no sample
// could be read (the previous image stays).
int Movie_Win_CopyFrame(MovieHandleData* movie, int makeRgb, int makePlanes, int async);
// The image (or the planes, with shaders) of the current frame.
int MovieMf_MakeCurrentFrame(MovieHandleData* movie, int async);
// Converts the last sample's planes into RgbBuffer (rows of `pitch` bytes).
void MovieMf_ConvertToRgb(const MovieMfPlayer* player, std::uint8_t* rgb, std::int32_t pitch);
// Moves the current frame on by n (nothing for n <= 0). 0.
int Movie_Win_AdvanceFrames(MovieHandleData* movie, int n);

// A size or ratio attribute: the first number in the high 32 bits.
mf::HRESULT Movie_Win_GetAttributeSize(mf::IMFMediaType* type, const mf::GUID& key, std::uint32_t* first,
                                       std::uint32_t* second);
void Movie_Win_SetAttributeSize(mf::IMFMediaType* type, const mf::GUID& key, std::uint32_t first,
                                std::uint32_t second);

}  // namespace RuZiv
