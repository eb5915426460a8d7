// A Theora movie's decode thread: it keeps the frame stock filled at and
// after the frame on screen and performs the seeks the callers request.
// With nothing to do it sleeps until a caller signals a change; it signals
// each change the callers may wait for (a frame stocked, the end of the
// data, a pause, a seek done, its exit). It never holds the lock while it
// reads, decodes or copies.

#include <cstdlib>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/theora/RzTheoraWait.h"

namespace RuZiv {

namespace {

constexpr int kReadChunk = 4096;

void Lock(TheoraDecoder* decoder) { SysLock_Enter(&decoder->Lock, __FILE__, __LINE__); }
void Unlock(TheoraDecoder* decoder) { SysLock_Leave(&decoder->Lock); }

int FindStocked(const TheoraDecoder* decoder, int dataFrame) {
  for (int i = 0; i < decoder->StockSize; ++i) {
    if (decoder->Stock[i].used != 0 && decoder->Stock[i].dataFrame == dataFrame) return i;
  }
  return -1;
}

int FindFree(const TheoraDecoder* decoder) {
  for (int i = 0; i < decoder->StockSize; ++i) {
    if (decoder->Stock[i].used == 0) return i;
  }
  return -1;
}

void DropAll(TheoraDecoder* decoder) {
  for (int i = 0; i < decoder->StockSize; ++i) decoder->Stock[i].used = 0;
}

// Keeps the frames at and after the current one (the window of StockSize
// frames wrapping past the end of a looping movie) and whatever was decoded
// on the way to them.
void TrimStock(TheoraDecoder* decoder) {
  std::int64_t c = decoder->CurrentDataFrame;
  std::int64_t s = decoder->StockSize;
  for (int i = 0; i < decoder->StockSize; ++i) {
    TheoraStockFrame& entry = decoder->Stock[i];
    if (entry.used == 0) continue;
    std::int64_t e = entry.dataFrame;
    bool ahead = e >= c && (e <= decoder->DecodedFrame || e <= c + s);
    bool wrapped = e < c && c + s >= decoder->DataFrameCount && e <= c + s - decoder->DataFrameCount;
    if (!ahead && !wrapped) entry.used = 0;
  }
}

// Copies the decoder's picture into a free entry. False when its buffers
// cannot be allocated.
bool CopyPicture(TheoraDecoder* decoder, TheoraStockFrame* entry) {
  yuv_buffer yuv;
  if (theora_decode_YUVout(&decoder->State, &yuv) != 0) return false;
  // Rows may lie bottom-up in the decoder's memory (a negative stride);
  // the stock keeps them top-down at the stride's size.
  int lumaPitch = std::abs(yuv.y_stride);
  int chromaPitch = 2 * std::abs(yuv.uv_stride);
  if (entry->lumaPitch != lumaPitch || entry->lumaWidth != yuv.y_width || entry->lumaHeight != yuv.y_height) {
    Memory_Free(entry->luma);
    entry->luma = nullptr;
  }
  if (entry->chromaPitch != chromaPitch || entry->chromaWidth != yuv.uv_width ||
      entry->chromaHeight != yuv.uv_height) {
    Memory_Free(entry->chroma);
    entry->chroma = nullptr;
  }
  entry->lumaWidth = yuv.y_width;
  entry->lumaHeight = yuv.y_height;
  entry->lumaPitch = lumaPitch;
  entry->chromaWidth = yuv.uv_width;
  entry->chromaHeight = yuv.uv_height;
  entry->chromaPitch = chromaPitch;
  std::size_t lumaBytes = static_cast<std::size_t>(lumaPitch) * static_cast<std::size_t>(yuv.y_height);
  std::size_t chromaBytes = static_cast<std::size_t>(chromaPitch) * static_cast<std::size_t>(yuv.uv_height);
  if (entry->luma == nullptr)
    entry->luma = static_cast<std::uint8_t*>(Memory_Alloc(lumaBytes, __FILE__, __LINE__));
  if (entry->chroma == nullptr) {
    entry->chroma = static_cast<std::uint8_t*>(Memory_Alloc(chromaBytes, __FILE__, __LINE__));
  }
  if (entry->luma == nullptr || entry->chroma == nullptr) return false;
  for (int y = 0; y < yuv.y_height; ++y) {
    std::memcpy(entry->luma + static_cast<std::size_t>(y) * lumaPitch,
                yuv.y + static_cast<std::ptrdiff_t>(y) * yuv.y_stride, static_cast<std::size_t>(yuv.y_width));
  }
  for (int y = 0; y < yuv.uv_height; ++y) {
    const unsigned char* u = yuv.u + static_cast<std::ptrdiff_t>(y) * yuv.uv_stride;
    const unsigned char* v = yuv.v + static_cast<std::ptrdiff_t>(y) * yuv.uv_stride;
    std::uint8_t* out = entry->chroma + static_cast<std::size_t>(y) * chromaPitch;
    for (int x = 0; x < yuv.uv_width; ++x) {
      out[2 * x] = u[x];
      out[2 * x + 1] = v[x];
    }
  }
  return true;
}

void Seek(TheoraDecoder* decoder) {
  decoder->ThreadState = TheoraThreadState::Seeking;
  int target = decoder->SeekTarget;
  Unlock(decoder);
  // Every seek restarts at the first page and reads forward to its target.
  Theora_Rewind(decoder);
  int start = decoder->Pages[0].firstDataFrame;
  decoder->DecodedFrame = start;
  Theora_DecodeFrames(decoder, target - start + 1);
  Lock(decoder);
  DropAll(decoder);
  decoder->DecodedFrame = target;
  decoder->SeekRequest = 0;
  decoder->EndOfData = 0;
  Theora_LeaveAndSignal(decoder);
}

enum class StepResult {
  Nothing,  // the stock is full and holds the current frame, or the data has ended
  Worked,   // stock entries were freed or dropped
  News,     // a frame was stocked or the data ended: callers may be waiting for it
};

// One step of keeping the stock, entered and left with the lock held:
// frees what fell behind, then drops the stock, or decodes up to and
// stores the next frame.
StepResult StockStep(TheoraDecoder* decoder) {
  if (decoder->EndOfData == 0) TrimStock(decoder);
  int current = decoder->CurrentDataFrame;
  int freeEntry = FindFree(decoder);
  if (freeEntry < 0) {
    if (FindStocked(decoder, current) >= 0) {
      decoder->ThreadState = TheoraThreadState::Idle;
      return StepResult::Nothing;
    }
    DropAll(decoder);
    return StepResult::Worked;
  }
  if (decoder->EndOfData != 0) return StepResult::Nothing;
  decoder->ThreadState = TheoraThreadState::Decoding;
  if (FindStocked(decoder, decoder->DecodedFrame) >= 0 || current > decoder->DecodedFrame) {
    int step = FindStocked(decoder, current) < 0 && current > decoder->DecodedFrame
                   ? current - decoder->DecodedFrame
                   : 1;
    Unlock(decoder);
    if (decoder->DecodedFrame + static_cast<std::int64_t>(step) < decoder->DataFrameCount) {
      int result = Theora_DecodeFrames(decoder, step);
      Lock(decoder);
      if (result < 0) {
        decoder->EndOfData = 1;
        return StepResult::News;
      }
    } else {
      // Past the last frame: a looping movie starts again at its beginning.
      int wrapTo =
          static_cast<int>(decoder->DecodedFrame + static_cast<std::int64_t>(step) - decoder->DataFrameCount);
      Theora_Rewind(decoder);
      decoder->DecodedFrame = 0;
      Theora_DecodeFrames(decoder, wrapTo + 1);
      Lock(decoder);
      decoder->DecodedFrame = wrapTo;
    }
  }
  Unlock(decoder);
  bool copied = CopyPicture(decoder, &decoder->Stock[freeEntry]);
  Lock(decoder);
  if (copied) {
    decoder->Stock[freeEntry].used = 1;
    decoder->Stock[freeEntry].dataFrame = decoder->DecodedFrame;
  } else {
    // Without memory for the picture the stream ends here, as at the
    // end of the data; what is stocked stays on show.
    decoder->EndOfData = 1;
  }
  return StepResult::News;
}

void ThreadProc(SysThread*, void* argument) {
  auto* decoder = static_cast<TheoraDecoder*>(argument);
  while (Theora_DecodeStep(decoder) != 2) {
  }
}

}  // namespace

int Theora_NextPacket(TheoraDecoder* decoder) {
  for (;;) {
    if (ogg_stream_packetout(&decoder->StreamState, &decoder->Packet) == 1) return 1;
    if (ogg_sync_pageout(&decoder->SyncState, &decoder->Page) == 1) {
      ogg_stream_pagein(&decoder->StreamState, &decoder->Page);
      continue;
    }
    if (decoder->Funcs.eof(decoder->Stream) != 0) return 0;
    // A stream that gives nothing without reporting its end is ended too.
    if (Theora_ReadData(decoder, kReadChunk) <= 0) return 0;
  }
}

int Theora_DecodeFrames(TheoraDecoder* decoder, int count) {
  // Packets before the second-to-last keyframe of the window are read but
  // not decoded: the last keyframe and all after it give the final picture.
  std::int64_t first = decoder->DecodedFrame;
  std::int64_t dropBefore = -1;
  std::int64_t lastKey = -1;
  for (std::int64_t d = first; d < first + count && d < decoder->DataFrameCount; ++d) {
    if (d >= 0 && decoder->KeyframeFlags[d] != 0) {
      dropBefore = lastKey;
      lastKey = d;
    }
  }
  int keyframe = 0;
  for (int i = 0; i < count; ++i) {
    do {
      if (Theora_NextPacket(decoder) == 0) return -1;
      keyframe = theora_packet_iskeyframe(&decoder->Packet);
    } while (keyframe < 0);
    if (dropBefore < 0 || dropBefore <= decoder->DecodedFrame) {
      theora_decode_packetin(&decoder->State, &decoder->Packet);
    }
    if (decoder->Packet.granulepos >= 0) {
      ogg_int64_t granule = decoder->Packet.granulepos;
      theora_control(&decoder->State, TH_DECCTL_SET_GRANPOS, &granule, sizeof granule);
    }
    ++decoder->DecodedFrame;
  }
  return keyframe == 1 ? 1 : 0;
}

int Theora_StartDecodeThread(TheoraDecoder* decoder) {
  decoder->PauseRequest = 1;
  decoder->ThreadState = TheoraThreadState::Idle;
  if (SysThread_Start(&decoder->Thread, ThreadProc, decoder) != 0) {
    Log_AddShiftJis("Theora ムービーデコード用スレッドの作成に失敗しました\n");
    return -1;
  }
  decoder->ThreadStarted = 1;
  while (SysThread_Resume(&decoder->Thread) != 1) SysThread_Sleep(0);
  return 0;
}

int Theora_DecodeStep(TheoraDecoder* decoder) {
  Lock(decoder);
  if (decoder->ExitRequest != 0) {
    decoder->ThreadState = TheoraThreadState::Exited;
    Theora_LeaveAndSignal(decoder);
    return 2;
  }
  if (decoder->PauseRequest != 0) {
    if (decoder->ThreadState != TheoraThreadState::Paused) {
      decoder->ThreadState = TheoraThreadState::Paused;
      Theora_Signal(decoder);
    }
    Theora_WaitForNews(decoder);
    Unlock(decoder);
    return 0;
  }
  if (decoder->SeekRequest != 0) {
    Seek(decoder);
    return 0;
  }
  StepResult result = decoder->Ready != 0 ? StockStep(decoder) : StepResult::Nothing;
  if (result == StepResult::Nothing) Theora_WaitForNews(decoder);
  if (result == StepResult::News) {
    Theora_LeaveAndSignal(decoder);
  } else {
    Unlock(decoder);
  }
  return 0;
}

}  // namespace RuZiv
