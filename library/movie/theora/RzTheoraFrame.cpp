// Moving a Theora movie's current frame and fetching it from the stock,
// converted into the frame image or written into the plane graphs.

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/movie/RzMovieGraphics.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/theora/RzTheoraWait.h"

namespace RuZiv {

namespace {

void ClearCurrency(TheoraDecoder* decoder) {
  decoder->ImageCurrent = 0;
  decoder->SurfaceCurrent = 0;
  decoder->PlanesCurrent = 0;
}

inline std::uint8_t* PutPixel(std::uint8_t* out, int luma, int red, int green, int blue) {
  int y = g_YuvToRgbTables[4][luma];
  out[0] = ByteClamp((y + blue) >> 14);
  out[1] = ByteClamp((y + green) >> 14);
  out[2] = ByteClamp((y + red) >> 14);
  out[3] = 255;
  return out + 4;
}

// 4:2:0: one chroma pair per 2 x 2 block of luma samples, fixed point. The
// picture may start at an odd column or row of the coded frame, so each
// pixel finds its own pair.
void ConvertHalfChroma(const TheoraStockFrame* frame, int pictureX, int pictureY, BaseImage* image, int width,
                       int height) {
  for (int y = 0; y < height; ++y) {
    const int row = pictureY + y;
    const std::uint8_t* luma = frame->luma + static_cast<std::size_t>(row) * frame->lumaPitch + pictureX;
    const std::uint8_t* chroma = frame->chroma + static_cast<std::size_t>(row / 2) * frame->chromaPitch;
    std::uint8_t* out = image->pixels + static_cast<std::size_t>(y) * image->pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pair = chroma + static_cast<std::size_t>((pictureX + x) / 2) * 2;
      int red = g_YuvToRgbTables[0][pair[1]];
      int green = g_YuvToRgbTables[1][pair[0]] + g_YuvToRgbTables[2][pair[1]];
      out = PutPixel(out, luma[x], red, green, g_YuvToRgbTables[3][pair[0]]);
    }
  }
}

inline std::uint8_t ClampFloat(float value) {
  int v = static_cast<int>(value);
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Other layouts (4:2:2, 4:4:4): per pixel in floating point, the chroma
// sample taken at the position scaled to the chroma plane's own size.
void ConvertAnyChroma(const TheoraStockFrame* frame, int pictureX, int pictureY, BaseImage* image, int width,
                      int height) {
  for (int y = 0; y < height; ++y) {
    const int row = pictureY + y;
    int cy = static_cast<int>(static_cast<std::int64_t>(row) * frame->chromaHeight / frame->lumaHeight);
    const std::uint8_t* luma = frame->luma + static_cast<std::size_t>(row) * frame->lumaPitch;
    const std::uint8_t* chroma = frame->chroma + static_cast<std::size_t>(cy) * frame->chromaPitch;
    std::uint8_t* out = image->pixels + static_cast<std::size_t>(y) * image->pitch;
    for (int x = pictureX; x < pictureX + width; ++x, out += 4) {
      int cx = static_cast<int>(static_cast<std::int64_t>(x) * frame->chromaWidth / frame->lumaWidth);
      float u = static_cast<float>(chroma[cx * 2] - 128);
      float v = static_cast<float>(chroma[cx * 2 + 1] - 128);
      float l = 1.164f * static_cast<float>(luma[x] - 16);
      out[0] = ClampFloat(l + 2.018f * u);
      out[1] = ClampFloat(l - 0.391f * u - 0.813f * v);
      out[2] = ClampFloat(l + 1.596f * v);
      out[3] = 255;
    }
  }
}

// Which chroma samples the plane graph holds along one axis of the
// picture region. The device's filter gives each pixel the sample whose
// block covers it, blocks measured against the region; the conversion
// into the frame image takes the sample at the pixel's own place in the
// coded frame, (offset + p) x chroma size / luma size. Where a region of
// the stocked chroma covers the same pixels (a full-size axis, or a halved
// one at an even offset and of an even length) the plane is that region;
// otherwise it holds one sample per pixel along the axis, each the one the
// conversion takes.
struct ChromaAxis {
  int offset;
  int lumaSize;
  int chromaSize;
  // Samples the plane holds along the axis.
  int count;
  // One sample per pixel, rather than a region of the stocked plane.
  bool spread;

  // The stocked plane's sample at position i of the plane graph.
  int Sample(int i) const {
    if (spread) return static_cast<int>(static_cast<std::int64_t>(offset + i) * chromaSize / lumaSize);
    return (chromaSize == lumaSize ? offset : offset / 2) + i;
  }
};

ChromaAxis ChromaAxisOf(int offset, int length, int lumaSize, int chromaSize) {
  if (chromaSize == lumaSize) return {offset, lumaSize, chromaSize, length, false};
  if (chromaSize * 2 == lumaSize && offset % 2 == 0 && length % 2 == 0)
    return {offset, lumaSize, chromaSize, length / 2, false};
  return {offset, lumaSize, chromaSize, length, true};
}

// The region's chroma pairs, packed, `across.count` to a row.
void SpreadChroma(const TheoraStockFrame* frame, const ChromaAxis& across, const ChromaAxis& down,
                  std::uint8_t* out) {
  for (int y = 0; y < down.count; ++y) {
    const std::uint8_t* row =
        frame->chroma + static_cast<std::ptrdiff_t>(down.Sample(y)) * frame->chromaPitch;
    for (int x = 0; x < across.count; ++x, out += 2) {
      const std::uint8_t* pair = row + static_cast<std::ptrdiff_t>(across.Sample(x)) * 2;
      out[0] = pair[0];
      out[1] = pair[1];
    }
  }
}

}  // namespace

void Theora_ConvertFrame(const TheoraStockFrame* frame, int pictureX, int pictureY, BaseImage* image) {
  // Noted for the tests that follow which way frames reach their graphs.
  CallTrace_Record("Theora_ConvertFrame");
  if (pictureX < 0 || pictureY < 0) return;
  int width = std::min(image->width, frame->lumaWidth - pictureX);
  int height = std::min(image->height, frame->lumaHeight - pictureY);
  if (width <= 0 || height <= 0 || frame->chromaWidth <= 0 || frame->chromaHeight <= 0) return;
  if (frame->lumaWidth == frame->chromaWidth * 2 && frame->lumaHeight == frame->chromaHeight * 2) {
    ConvertHalfChroma(frame, pictureX, pictureY, image, width, height);
  } else {
    ConvertAnyChroma(frame, pictureX, pictureY, image, width, height);
  }
}

int Theora_WritePlanes(const TheoraStockFrame* frame, int pictureX, int pictureY, int width, int height,
                       std::int32_t* yGraph, std::int32_t* uvGraph, int async) {
  if (pictureX < 0 || pictureY < 0 || frame->lumaWidth <= 0 || frame->lumaHeight <= 0) return -1;
  width = std::min(width, frame->lumaWidth - pictureX);
  height = std::min(height, frame->lumaHeight - pictureY);
  if (width <= 0 || height <= 0 || frame->chromaWidth <= 0 || frame->chromaHeight <= 0) return -1;
  const ChromaAxis across = ChromaAxisOf(pictureX, width, frame->lumaWidth, frame->chromaWidth);
  const ChromaAxis down = ChromaAxisOf(pictureY, height, frame->lumaHeight, frame->chromaHeight);
  const MoviePlane luma{frame->luma + static_cast<std::ptrdiff_t>(pictureY) * frame->lumaPitch + pictureX,
                        width, height, frame->lumaPitch, 1};
  if (!across.spread && !down.spread) {
    const MoviePlane chroma{frame->chroma + static_cast<std::ptrdiff_t>(down.Sample(0)) * frame->chromaPitch +
                                across.Sample(0) * 2,
                            across.count, down.count, frame->chromaPitch, 2};
    return Movie_WritePlaneGraphs(yGraph, uvGraph, luma, chroma, async);
  }
  std::vector<std::uint8_t> pairs(static_cast<std::size_t>(across.count) * down.count * 2);
  SpreadChroma(frame, across, down, pairs.data());
  const MoviePlane chroma{pairs.data(), across.count, down.count, across.count * 2, 2};
  return Movie_WritePlaneGraphs(yGraph, uvGraph, luma, chroma, async);
}

int Theora_GetCurrentFrame(TheoraDecoder* decoder) { return decoder->CurrentTimeFrame; }

int Theora_SeekFrame(TheoraDecoder* decoder, int timeFrame) {
  SysLock_Enter(&decoder->Lock, __FILE__, __LINE__);
  int last = decoder->TimeFrameCount - 1;
  int f = timeFrame < 0 ? 0 : timeFrame > last ? last : timeFrame;
  int d = decoder->TimeToDataFrame[f];
  if (d == decoder->CurrentDataFrame) {
    SysLock_Leave(&decoder->Lock);
    return 0;
  }
  ClearCurrency(decoder);
  decoder->PauseRequest = 1;
  Theora_Signal(decoder);
  // The thread must not be in the middle of a decode when the frame moves.
  Theora_WaitUntil(decoder, [decoder] {
    return decoder->ThreadState == TheoraThreadState::Paused || decoder->ThreadState == TheoraThreadState::Exited;
  });
  decoder->CurrentDataFrame = d;
  decoder->CurrentTimeFrame = f;
  decoder->SeekTarget = d;
  decoder->SeekRequest = 1;
  // A fetch that comes before the paused thread has taken the request must
  // wait for the target: neither the end reached before the seek nor a
  // stocked picture that the seek is about to drop and overwrite counts.
  decoder->EndOfData = 0;
  for (int i = 0; i < decoder->StockSize; ++i) decoder->Stock[i].used = 0;
  decoder->PauseRequest = 0;
  Theora_LeaveAndSignal(decoder);
  return 0;
}

int Theora_SeekTime(TheoraDecoder* decoder, std::int64_t microseconds) {
  double frameMicroseconds =
      1000000.0 / (static_cast<double>(decoder->Info.fps_numerator) / decoder->Info.fps_denominator);
  double frames = std::trunc(static_cast<double>(microseconds) / frameMicroseconds);
  // Clamped before the conversion: a far time must not overflow the frame.
  int f = frames <= 0.0                       ? 0
          : frames >= decoder->TimeFrameCount ? decoder->TimeFrameCount - 1
                                              : static_cast<int>(frames);
  return Theora_SeekFrame(decoder, f);
}

int Theora_AdvanceFrames(TheoraDecoder* decoder, int count) {
  if (count <= 0) return 0;
  SysLock_Enter(&decoder->Lock, __FILE__, __LINE__);
  std::int64_t next = static_cast<std::int64_t>(decoder->CurrentTimeFrame) + count;
  if (next >= decoder->TimeFrameCount) next -= decoder->TimeFrameCount;
  // The clock never advances a whole lap; should it, stay inside the movie.
  if (next >= decoder->TimeFrameCount) next %= decoder->TimeFrameCount;
  decoder->CurrentTimeFrame = static_cast<std::int32_t>(next);
  decoder->CurrentDataFrame = decoder->TimeToDataFrame[next];
  ClearCurrency(decoder);
  // An idle thread frees the frames left behind and decodes the next ones.
  Theora_LeaveAndSignal(decoder);
  return 0;
}

int Theora_FetchFrame(TheoraDecoder* decoder, int wantImage, int wantPlanes, int wantSurface, int async) {
  (void)wantSurface;
  const bool imageWanted = wantImage != 0 && decoder->ImageCurrent == 0;
  // A plane graph deleted behind the decoder's back (its notification set
  // it to -1) is made again.
  const bool planesStale =
      decoder->PlanesCurrent == 0 || decoder->YPlaneGraph < 0 || decoder->UVPlaneGraph < 0;
  const bool planesWanted = wantPlanes != 0 && planesStale && decoder->NoYuvPlanes == 0;
  if (!imageWanted && !planesWanted) return 0;
  const TheoraStockFrame* found = nullptr;
  SysLock_Enter(&decoder->Lock, __FILE__, __LINE__);
  // Until the frame is stocked or none will come: the stream ended, or the
  // thread did. A seek in progress is waited out: it drops the stock.
  Theora_WaitUntil(decoder, [decoder, &found] {
    if (decoder->ThreadState == TheoraThreadState::Exited) return true;
    if (decoder->ThreadState == TheoraThreadState::Seeking) return false;
    for (int i = 0; i < decoder->StockSize; ++i) {
      if (decoder->Stock[i].used != 0 && decoder->Stock[i].dataFrame == decoder->CurrentDataFrame) {
        found = &decoder->Stock[i];
        return true;
      }
    }
    return decoder->EndOfData != 0;
  });
  const bool exited = decoder->ThreadState == TheoraThreadState::Exited;
  SysLock_Leave(&decoder->Lock);
  if (exited || found == nullptr) return 0;
  const int pictureX = static_cast<int>(decoder->Info.offset_x);
  const int pictureY = static_cast<int>(decoder->Info.offset_y);
  // Without a device that turns planes into colour none are made; the
  // frame still counts as fetched.
  if (planesWanted && Movie_PlanesOnDevice() &&
      Theora_WritePlanes(found, pictureX, pictureY, decoder->FrameImage.width, decoder->FrameImage.height,
                         &decoder->YPlaneGraph, &decoder->UVPlaneGraph, async) == 0) {
    decoder->PlanesCurrent = 1;
  }
  if (imageWanted) {
    Theora_ConvertFrame(found, pictureX, pictureY, &decoder->FrameImage);
    decoder->ImageCurrent = 1;
  }
  return 1;
}

BaseImage* Theora_GetFrameImage(TheoraDecoder* decoder) {
  if (decoder->ImageCurrent == 0) Theora_FetchFrame(decoder, 1, 0, 0, 0);
  return &decoder->FrameImage;
}

int Theora_GetYPlaneGraph(TheoraDecoder* decoder) { return decoder->YPlaneGraph; }

int Theora_GetUVPlaneGraph(TheoraDecoder* decoder) { return decoder->UVPlaneGraph; }

// Nothing in the system fills the slot: frames reach graphs as images or
// plane graphs unless a surface was placed there.
void* Theora_GetSurface(TheoraDecoder* decoder) { return decoder != nullptr ? decoder->Surface : nullptr; }

int Theora_InvalidateSurface(TheoraDecoder* decoder) {
  decoder->SurfaceLost = 1;
  // The plane graphs are made again blank on the new device.
  decoder->PlanesCurrent = 0;
  return 0;
}

}  // namespace RuZiv
