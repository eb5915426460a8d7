// Opening and closing a Theora movie: the header read, the index pass that
// builds the page, keyframe and time-to-data tables, and the release.

#include <cmath>
#include <cstring>
#include <new>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/theora/RzTheoraWait.h"

namespace RuZiv {

namespace {

// Theora_Open checks the stream, parses the headers, rewinds and indexes the packets, then
// allocates the picture buffers and starts the decode thread. Reading goes through one chain:
// Theora_ReadData feeds the Ogg sync layer, which yields pages, and the stream state turns those
// into packets. The tables filled here drive later decoding, where seeks rewind to the first page
// and keyframe flags decide which packets can be skipped. Failures after the decoder's basic
// fields are set go through Theora_Close, which tests flags and pointers to release a partly built
// decoder.
constexpr int kReadChunk = 4096;
constexpr int kTableGrowth = 1000;

// Grows a table by kTableGrowth entries when `count` reached `capacity`.
// False when the memory is not there; the table stays as it was.
template <typename T>
bool GrowTable(T*& table, std::int32_t& capacity, std::int64_t count) {
  if (count < capacity) return true;
  std::int64_t grown = static_cast<std::int64_t>(capacity) + kTableGrowth;
  // Keeps the byte size within 31 bits; a table of 4-byte entries stops at 536870911 entries.
  if (grown > 0x7FFFFFFF / static_cast<std::int64_t>(sizeof(T))) return false;
  auto* bigger =
      static_cast<T*>(Memory_Alloc(static_cast<std::size_t>(grown) * sizeof(T), __FILE__, __LINE__));
  if (bigger == nullptr) return false;
  // Only the old capacity is copied: growing from 1000 to 2000 entries copies 1000. The raw copy
  // requires T to be trivially copyable.
  std::memcpy(bigger, table, static_cast<std::size_t>(capacity) * sizeof(T));
  Memory_Free(table);
  table = bigger;
  capacity = static_cast<std::int32_t>(grown);
  return true;
}

bool NextPage(TheoraDecoder* decoder) {
  // Both 0 (more bytes needed) and -1 (bytes skipped to regain sync) lead to another read, so
  // damaged bytes before a page do not end the search.
  while (ogg_sync_pageout(&decoder->SyncState, &decoder->Page) != 1) {
    if (Theora_ReadData(decoder, kReadChunk) <= 0) return false;
  }
  return true;
}

// Finds the Theora stream among the beginning-of-stream pages and reads
// its three header packets.
bool ReadHeaders(TheoraDecoder* decoder) {
  if (!NextPage(decoder)) return false;
  while (ogg_page_bos(&decoder->Page)) {
    // The serial number must be known before a stream state can be set up, so each candidate
    // stream gets a trial state of its own.
    ogg_stream_state trial;
    ogg_stream_init(&trial, ogg_page_serialno(&decoder->Page));
    ogg_stream_pagein(&trial, &decoder->Page);
    if (ogg_stream_packetout(&trial, &decoder->Packet) == 1 &&
        theora_decode_header(&decoder->Info, &decoder->Comment, &decoder->Packet) >= 0) {
      // The plain copy hands the trial's buffers to the decoder. The break must therefore skip the
      // ogg_stream_clear below, which would free them.
      decoder->StreamState = trial;
      decoder->StreamStateOpen = 1;
      decoder->HeaderCount = 1;
      break;
    }
    ogg_stream_clear(&trial);
    if (!NextPage(decoder)) return false;
  }
  if (decoder->StreamStateOpen == 0) return false;
  while (decoder->HeaderCount < 3) {
    int got = ogg_stream_packetout(&decoder->StreamState, &decoder->Packet);
    // A negative result is a gap in the packet data, and a lost header packet cannot be made up
    // for.
    if (got < 0) return false;
    if (got == 1) {
      if (theora_decode_header(&decoder->Info, &decoder->Comment, &decoder->Packet) < 0) return false;
      ++decoder->HeaderCount;
      // One page can hold several header packets, so the stream is drained before another page is
      // fed in.
      if (decoder->HeaderCount < 3) continue;
    }
    if (ogg_sync_pageout(&decoder->SyncState, &decoder->Page) == 1) {
      ogg_stream_pagein(&decoder->StreamState, &decoder->Page);
    } else if (Theora_ReadData(decoder, kReadChunk) <= 0) {
      return false;
    }
  }
  return true;
}

// Reads the whole stream once. A table that cannot grow ends the movie at
// the frames indexed so far.
void IndexStream(TheoraDecoder* decoder) {
  // `position` is the summed length of the pages taken so far: after pages of 100 and 4000 bytes,
  // the second starts at 100 and the next at 4100. `t` is the time frame expected for the coming
  // packet.
  std::int64_t position = 0;
  std::int64_t pageStart = 0;
  std::int64_t t = 0;
  bool newPage = false;
  for (;;) {
    if (ogg_stream_packetout(&decoder->StreamState, &decoder->Packet) != 1) {
      if (ogg_sync_pageout(&decoder->SyncState, &decoder->Page) == 1) {
        pageStart = position;
        position += decoder->Page.header_len + decoder->Page.body_len;
        // The entry itself waits for a data packet, so a page that completes none, such as a
        // header page, gets no entry.
        newPage = true;
        ogg_stream_pagein(&decoder->StreamState, &decoder->Page);
      } else if (Theora_ReadData(decoder, kReadChunk) <= 0) {
        return;
      }
      continue;
    }
    int keyframe = theora_packet_iskeyframe(&decoder->Packet);
    // Header packets come past again after the rewind. They give a negative result here and are
    // not counted as frames.
    if (keyframe < 0) continue;
    // Packets without a granule position carry -1 and keep the `t` counted up from the frame
    // before.
    if (decoder->Packet.granulepos >= 0) {
      double end = theora_granule_time(&decoder->State, decoder->Packet.granulepos);
      double frames = end / decoder->FrameDuration;
      // A damaged granule position must not leave the 32-bit frame range.
      if (!(frames >= 0.0) || frames > 0x7FFFFFF0) return;
      t = static_cast<std::int64_t>(frames);
    }
    if (decoder->DataFrameCount >= 0x7FFFFFF0) return;
    if (newPage) {
      if (!GrowTable(decoder->Pages, decoder->PageCapacity, decoder->PageCount)) return;
      // firstDataFrame is the number of the packet just read, and the count starts at 0 because it
      // is raised only once that packet is fully indexed.
      decoder->Pages[decoder->PageCount++] = {pageStart, static_cast<std::int32_t>(decoder->DataFrameCount),
                                              0, 0};
      newPage = false;
    }
    if (!GrowTable(decoder->KeyframeFlags, decoder->KeyframeCapacity, decoder->DataFrameCount)) return;
    decoder->KeyframeFlags[decoder->DataFrameCount] = keyframe == 1 ? 1 : 0;
    // Fills time frames up to `t` with this data frame. With TimeFrameCount 5 and `t` 7, entries
    // 5, 6 and 7 all name it; if `t` is already below TimeFrameCount, nothing is added.
    while (decoder->TimeFrameCount <= t) {
      if (!GrowTable(decoder->TimeToDataFrame, decoder->TimeToDataCapacity, decoder->TimeFrameCount)) {
        // The frames mapped so far stay playable; the data frame whose time
        // frames could not all be mapped is left out when none of them is.
        if (decoder->TimeFrameCount > 0 &&
            decoder->TimeToDataFrame[decoder->TimeFrameCount - 1] == decoder->DataFrameCount) {
          ++decoder->DataFrameCount;
          ++decoder->Pages[decoder->PageCount - 1].dataFrameCount;
        }
        return;
      }
      decoder->TimeToDataFrame[decoder->TimeFrameCount++] =
          static_cast<std::int32_t>(decoder->DataFrameCount);
    }
    ++decoder->DataFrameCount;
    ++t;
    ++decoder->Pages[decoder->PageCount - 1].dataFrameCount;
  }
}

template <typename T>
T* AllocTable(std::int32_t& capacity, const char* failureText) {
  auto* table = static_cast<T*>(Memory_Alloc(kTableGrowth * sizeof(T), __FILE__, __LINE__));
  if (table == nullptr) {
    Log_AddShiftJis(failureText);
    return nullptr;
  }
  // Set only on success, so the capacity never claims entries that do not exist.
  capacity = kTableGrowth;
  return table;
}

}  // namespace

int Theora_ReadData(TheoraDecoder* decoder, int count) {
  // ogg_sync_buffer only lends space; ogg_sync_wrote must then report the bytes really read. A
  // short read of 100 out of 4096 adds just those 100. A result of 0 tells callers to stop,
  // whether the data ended or no buffer was to be had.
  char* buffer = ogg_sync_buffer(&decoder->SyncState, count);
  if (buffer == nullptr) return 0;
  std::size_t got = decoder->Funcs.read(buffer, 1, static_cast<std::size_t>(count), decoder->Stream);
  ogg_sync_wrote(&decoder->SyncState, static_cast<long>(got));
  return static_cast<int>(got);
}

void Theora_Rewind(TheoraDecoder* decoder) {
  // Buffered bytes and half-built packets are dropped along with the seek, or old data would be
  // joined to what is read from the new position. StreamState must already be open. Before the
  // page table exists, the target is the start of the stream.
  ogg_sync_reset(&decoder->SyncState);
  ogg_stream_reset(&decoder->StreamState);
  decoder->Funcs.seek(decoder->Stream, decoder->Pages != nullptr ? decoder->Pages[0].filePosition : 0, 0);
}

TheoraDecoder* Theora_Open(const StreamFuncs* funcs, void* stream, int stockSize, int noYuvPlanes,
                           int async) {
  (void)async;
  char magic[4] = {};
  if (funcs->read(magic, 1, 4, stream) != 4 || std::memcmp(magic, "OggS", 4) != 0) return nullptr;
  funcs->seek(stream, 0, 0);
  if (stockSize <= 0) return nullptr;

  void* memory = Memory_AllocZeroed(sizeof(TheoraDecoder), __FILE__, __LINE__);
  if (memory == nullptr) {
    Log_AddShiftJis("Theora ムービーデコード処理用のメモリ確保に失敗しました\n");
    return nullptr;
  }
  // Every field zero, the condition constructed.
  auto* decoder = new (memory) TheoraDecoder{};
  // The lock, sync state, info and comment are initialised before the first possible Theora_Close,
  // which clears them without asking.
  SysLock_Init(&decoder->Lock);
  decoder->HeaderCount = 0;
  decoder->CurrentDataFrame = decoder->CurrentTimeFrame = -1;
  // Theora_Close deletes planes numbered 0 or above, so the zeroed memory would look like two real
  // handles.
  decoder->YPlaneGraph = decoder->UVPlaneGraph = -1;
  decoder->NoYuvPlanes = noYuvPlanes;
  ogg_sync_init(&decoder->SyncState);
  theora_info_init(&decoder->Info);
  theora_comment_init(&decoder->Comment);
  decoder->Funcs = *funcs;
  // The stream must stay usable until Theora_Close, because the decode thread goes on reading from
  // it.
  decoder->Stream = stream;

  if (!ReadHeaders(decoder)) {
    Theora_Close(decoder);
    return nullptr;
  }
  // A zero rate or size would be divided by, and a picture reaching past
  // the coded frame would be read outside it; such a header is refused.
  const theora_info& info = decoder->Info;
  // The size is compared before the subtraction so that the unsigned difference cannot wrap. With
  // width 320 and frame_width 300, offset_x may reach 20, and 21 is refused.
  if (info.fps_numerator == 0 || info.fps_denominator == 0 || info.width == 0 || info.height == 0 ||
      info.frame_width == 0 || info.frame_height == 0 || !ImageBytesFit(info.width, info.height, 4) ||
      info.frame_width > info.width || info.offset_x > info.width - info.frame_width ||
      info.frame_height > info.height || info.offset_y > info.height - info.frame_height) {
    Theora_Close(decoder);
    return nullptr;
  }
  if (theora_decode_init(&decoder->State, &decoder->Info) != 0) {
    Theora_Close(decoder);
    return nullptr;
  }
  decoder->DecoderOpen = 1;
  // Seconds per frame: 30000/1001 gives about 29.97 frames a second and so about 0.03337.
  decoder->FrameDuration = 1.0 / (static_cast<double>(info.fps_numerator) / info.fps_denominator);
  Theora_Rewind(decoder);

  decoder->Pages = AllocTable<TheoraPageInfo>(decoder->PageCapacity,
                                              "Theora ページ情報格納用メモリの確保に失敗しました\n");
  if (decoder->Pages != nullptr) {
    decoder->KeyframeFlags = AllocTable<std::uint8_t>(
        decoder->KeyframeCapacity, "Theora キーフレーム情報格納用メモリの確保に失敗しました\n");
  }
  if (decoder->KeyframeFlags != nullptr) {
    decoder->TimeToDataFrame = AllocTable<std::int32_t>(
        decoder->TimeToDataCapacity,
        "Theora タイムフレームとデータフレーム対応情報格納用メモリの確保に失敗しました\n");
  }
  // Each table is attempted only if the one before it succeeded, so a null last table stands for a
  // failure of any of the three.
  if (decoder->TimeToDataFrame == nullptr) {
    Theora_Close(decoder);
    return nullptr;
  }
  IndexStream(decoder);
  // A movie without a single frame has no duration to play or divide by.
  if (decoder->PageCount == 0 || decoder->DataFrameCount == 0 || decoder->TimeFrameCount == 0) {
    Theora_Close(decoder);
    return nullptr;
  }
  // The recorded position is that of the page that completed the first data packet, which may have
  // begun on an earlier one. Rewinding to 0 reads the headers again, and Theora_DecodeFrames
  // passes over them.
  decoder->Pages[0].filePosition = 0;

  decoder->SurfaceAvailable = 0;
  decoder->SurfaceFormat = 0;
  if (BaseImage_CreateXRGB8(static_cast<int>(info.frame_width), static_cast<int>(info.frame_height),
                            &decoder->FrameImage) != 0) {
    Log_AddShiftJis("Theora ムービーデコードフレームストック用画像バッファの確保に失敗しました\n");
    Theora_Close(decoder);
    return nullptr;
  }
  decoder->StockSize = stockSize;
  // Zeroed entries count as free and own no planes; the decode thread allocates those when it
  // first stores a picture.
  decoder->Stock = static_cast<TheoraStockFrame*>(
      Memory_AllocZeroed(static_cast<std::size_t>(stockSize) * sizeof(TheoraStockFrame), __FILE__, __LINE__));
  if (decoder->Stock == nullptr) {
    Log_AddShiftJis("Theora ムービーデコードフレームストック用のメモリ確保に失敗しました\n");
    Theora_Close(decoder);
    return nullptr;
  }
  // Started only now because the thread works on the tables and the stock without checking that
  // they exist.
  if (Theora_StartDecodeThread(decoder) != 0) {
    Theora_Close(decoder);
    return nullptr;
  }
  Theora_SeekFrame(decoder, 0);
  SysLock_Enter(&decoder->Lock, __FILE__, __LINE__);
  // Until this is set the thread answers exit, pause and seek requests but stocks no frames. The
  // signal wakes it if it is asleep with nothing to do.
  decoder->Ready = 1;
  Theora_LeaveAndSignal(decoder);
  Theora_FetchFrame(decoder, 1, 1, 1, async);
  return decoder;
}

int Theora_Close(TheoraDecoder* decoder) {
  if (decoder == nullptr) return 0;
  if (decoder->ThreadStarted != 0) {
    SysLock_Enter(&decoder->Lock, __FILE__, __LINE__);
    decoder->ExitRequest = 1;
    Theora_Signal(decoder);
    // The wait releases the lock while it sleeps, which the thread needs to see the request. A
    // seek or decode under way finishes first.
    Theora_WaitUntil(decoder, [decoder] { return decoder->ThreadState == TheoraThreadState::Exited; });
    SysLock_Leave(&decoder->Lock);
    // Exited alone is not enough: the thread still leaves the lock and signals decoder->Changed
    // after setting it, so it must have ended before those members are destroyed.
    SysThread_WaitEnd(&decoder->Thread);
    SysThread_Close(&decoder->Thread);
  }
  if (decoder->Stock != nullptr) {
    for (int i = 0; i < decoder->StockSize; ++i) {
      Memory_Free(decoder->Stock[i].luma);
      Memory_Free(decoder->Stock[i].chroma);
    }
    Memory_Free(decoder->Stock);
  }
  Memory_Free(decoder->Pages);
  Memory_Free(decoder->KeyframeFlags);
  Memory_Free(decoder->TimeToDataFrame);
  if (decoder->FrameImage.pixels != nullptr) BaseImage_Release(&decoder->FrameImage);
  for (std::int32_t* plane : {&decoder->YPlaneGraph, &decoder->UVPlaneGraph}) {
    if (*plane >= 0) Handle_DeleteAnyType(*plane);
    *plane = -1;
  }
  // These two states exist only if opening got that far, hence the flags.
  if (decoder->StreamStateOpen != 0) ogg_stream_clear(&decoder->StreamState);
  if (decoder->DecoderOpen != 0) theora_clear(&decoder->State);
  theora_comment_clear(&decoder->Comment);
  theora_info_clear(&decoder->Info);
  ogg_sync_clear(&decoder->SyncState);
  SysLock_Delete(&decoder->Lock);
  // Matches the placement new in Theora_Open: the destructor is called by hand, then the raw
  // memory is freed.
  decoder->~TheoraDecoder();
  Memory_Free(decoder);
  return 0;
}

int Theora_GetInfo(TheoraDecoder* decoder, TheoraInfo* info) {
  info->frameRate = static_cast<double>(decoder->Info.fps_numerator) / decoder->Info.fps_denominator;
  // Counts time frames, not data frames, so a picture held for three frame durations counts three
  // times. The size is that of the visible picture, not of the coded frame.
  info->frameCount = decoder->TimeFrameCount;
  info->width = static_cast<std::int32_t>(decoder->Info.frame_width);
  info->height = static_cast<std::int32_t>(decoder->Info.frame_height);
  return 0;
}

}  // namespace RuZiv
