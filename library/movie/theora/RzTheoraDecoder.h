#pragma once
// The layer's own Ogg Theora player: a decoder over libtheora (its legacy
// interface) and libogg, reading through a stream's six operations, with a
// thread of its own that keeps a small stock of decoded frames at and after
// the frame on screen.
//
// Two numberings: a data frame is the index of a video data packet (the
// unit of decoding and of the stock); a time frame is a presentation index
// (frame rate x time), the unit of the movie clock. TimeToDataFrame maps
// one to the other; several time frames share a data frame where the
// stream's granule positions skip frames.

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <condition_variable>
#include <cstdint>

#include "library/core/threads/RzThread.h"
#include "library/file/streams/RzStream.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

enum class TheoraThreadState : std::int32_t { Idle = 0, Decoding = 1, Seeking = 2, Exited = 3, Paused = 4 };

// One Ogg page from which at least one video data packet was completed.
struct TheoraPageInfo {
  std::int64_t filePosition;
  std::int32_t firstDataFrame;
  // Restart point for seeks; nothing sets it, so seeks restart at the start.
  std::int32_t restartMark;
  std::int32_t dataFrameCount;
};

// A decoded picture: luma as the decoder gave it, chroma as (U, V) pairs.
// The buffers belong to the entry and are reused while the sizes stay.
struct TheoraStockFrame {
  std::int32_t used;
  std::int32_t dataFrame;
  std::uint8_t* luma;
  std::uint8_t* chroma;
  std::int32_t lumaWidth;
  std::int32_t lumaHeight;
  std::int32_t lumaPitch;
  std::int32_t chromaWidth;
  std::int32_t chromaHeight;
  std::int32_t chromaPitch;
};

struct TheoraDecoder {
  // Guards the requests, ThreadState, the current and decoded frame fields,
  // EndOfData and the used flags and frame numbers of the stock.
  SysLock Lock;
  // Signalled whenever either side has changed what Lock guards: the
  // thread sleeps on it while it has nothing to do, the callers while they
  // wait for a frame, a pause, a seek's end or the thread's exit.
  std::condition_variable_any Changed;
  TheoraThreadState ThreadState;
  std::int32_t PauseRequest;
  std::int32_t ExitRequest;
  std::int32_t SeekRequest;
  std::int32_t Ready;
  std::int32_t SeekTarget;
  std::int32_t EndOfData;
  SysThread Thread;
  std::int32_t ThreadStarted;
  StreamFuncs Funcs;
  void* Stream;

  // Library state: the decode thread's alone once the open has finished.
  ogg_sync_state SyncState;
  ogg_page Page;
  ogg_stream_state StreamState;
  ogg_packet Packet;
  theora_info Info;
  theora_comment Comment;
  theora_state State;
  std::int32_t StreamStateOpen;
  std::int32_t DecoderOpen;
  double FrameDuration;

  TheoraPageInfo* Pages;
  std::int32_t PageCount;
  std::int32_t PageCapacity;
  std::int32_t* TimeToDataFrame;
  std::int32_t TimeToDataCapacity;
  std::uint8_t* KeyframeFlags;
  std::int32_t KeyframeCapacity;
  std::int64_t DataFrameCount;
  std::int32_t TimeFrameCount;
  std::int32_t CurrentTimeFrame;
  std::int32_t CurrentDataFrame;
  std::int32_t DecodedFrame;
  std::int32_t HeaderCount;

  TheoraStockFrame* Stock;
  std::int32_t StockSize;
  // The current frame's picture region (the header's picture size at its
  // offsets in the coded frame), converted.
  BaseImage FrameImage;
  std::int32_t ImageCurrent;
  // Slot of a hardware frame surface; nothing creates one, so it stays
  // empty and frames reach graphs through FrameImage or the plane graphs.
  std::int32_t SurfaceAvailable;
  std::int32_t SurfaceLost;
  std::int32_t SurfaceFormat;
  std::int32_t SurfaceCurrent;
  std::int32_t NoYuvPlanes;
  // The current frame's picture region as a luma graph and a graph of its
  // chroma pairs, for a device that turns them into colour; -1 when none.
  // Their delete notifications reset them to -1.
  std::int32_t YPlaneGraph;
  std::int32_t UVPlaneGraph;
  std::int32_t PlanesCurrent;
  void* Surface;
};

struct TheoraInfo {
  double frameRate;
  std::int32_t frameCount;
  std::int32_t width;
  std::int32_t height;
};

// Null when the stream is not an Ogg Theora movie, its header holds a zero
// frame rate or size, it has no frames, or a resource fails.
TheoraDecoder* Theora_Open(const StreamFuncs* funcs, void* stream, int stockSize, int noYuvPlanes, int async);
// Ends the thread and frees all the decoder owns (not the stream). 0.
int Theora_Close(TheoraDecoder* decoder);
int Theora_GetInfo(TheoraDecoder* decoder, TheoraInfo* info);
int Theora_GetCurrentFrame(TheoraDecoder* decoder);
int Theora_SeekFrame(TheoraDecoder* decoder, int timeFrame);
int Theora_SeekTime(TheoraDecoder* decoder, std::int64_t microseconds);
int Theora_AdvanceFrames(TheoraDecoder* decoder, int count);
// 1 when the current frame was in the stock and the wanted forms are up to
// date; 0 otherwise (the forms stay as they were). Planes are made only
// for a device that turns them into colour (Movie_PlanesOnDevice) and
// never with NoYuvPlanes.
int Theora_FetchFrame(TheoraDecoder* decoder, int wantImage, int wantPlanes, int wantSurface, int async);
BaseImage* Theora_GetFrameImage(TheoraDecoder* decoder);
int Theora_GetYPlaneGraph(TheoraDecoder* decoder);
int Theora_GetUVPlaneGraph(TheoraDecoder* decoder);
void* Theora_GetSurface(TheoraDecoder* decoder);
// The device went: the frame surface, and the plane graphs' contents with
// it, are written again at the next fetch.
int Theora_InvalidateSurface(TheoraDecoder* decoder);

// Converts the picture region of a stocked coded frame, the image's size
// from (pictureX, pictureY), into 32-bit B, G, R, 255 pixels.
void Theora_ConvertFrame(const TheoraStockFrame* frame, int pictureX, int pictureY, BaseImage* image);
// Writes the picture region of a stocked coded frame, width x height from
// (pictureX, pictureY), into the plane graphs *yGraph (luma) and *uvGraph
// (the chroma pairs covering it), making each that is -1. 0, or -1 when a
// graph cannot be made or written (both are then -1).
int Theora_WritePlanes(const TheoraStockFrame* frame, int pictureX, int pictureY, int width, int height,
                       std::int32_t* yGraph, std::int32_t* uvGraph, int async);

// The decode thread.
int Theora_StartDecodeThread(TheoraDecoder* decoder);
int Theora_DecodeStep(TheoraDecoder* decoder);
// -1 when the stream ended first; else 1 when the last packet read is a
// keyframe, 0 otherwise.
int Theora_DecodeFrames(TheoraDecoder* decoder, int count);
int Theora_ReadData(TheoraDecoder* decoder, int count);
// Brings the next video packet into decoder->Packet: 1, or 0 at the end.
int Theora_NextPacket(TheoraDecoder* decoder);
// Resets the Ogg state and puts the stream at its start.
void Theora_Rewind(TheoraDecoder* decoder);

}  // namespace RuZiv
