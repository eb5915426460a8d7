// Playing a 640x480 Ogg Theora movie frame by frame through the layer's
// decoder (decode on its thread, then the current frame converted to
// 32-bit pixels), against libtheora decoding the same packets and the same
// conversion called directly on one thread, and against libtheora's decode
// alone. Each iteration plays the whole movie; the per-frame time is the
// iteration time over `frames`. The conversion alone is timed too, to show
// its share. The layer's decode thread shares the process's cores: pin the
// run to one core (taskset -c N) for a like-for-like figure.
//
// The movie is encoded once at the start with libtheora's encoder. Run
// from the release tree:
//   build/release/bench/library/movie/theora_decode_bench

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstring>
#include <vector>

#include "library/file/streams/RzMemoryStream.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "tests/library/movie/support/theora_files.h"

namespace {

using namespace RuZiv;

constexpr int kFrames = 60;

const std::vector<std::uint8_t>& Movie() {
  static const std::vector<std::uint8_t> file = [] {
    movie_test::TheoraFileOptions options;
    options.width = 640;
    options.height = 480;
    options.frames = kFrames;
    options.keyframeInterval = 30;
    options.framesPerPage = 1;
    return movie_test::MakeTheoraFile(options);
  }();
  return file;
}

StreamFuncs MemoryFuncs() {
  return {MemoryStream_Tell, MemoryStream_Seek,      MemoryStream_Read,
          MemoryStream_Eof,  MemoryStream_IdleCheck, MemoryStream_Close};
}

void BM_LayerDecodeAndConvert(benchmark::State& state) {
  BaseImage_Initialize();
  const std::vector<std::uint8_t>& file = Movie();
  MemoryStream* stream = MemoryStream_Open(file.data(), static_cast<std::int32_t>(file.size()));
  StreamFuncs funcs = MemoryFuncs();
  TheoraDecoder* decoder = Theora_Open(&funcs, stream, 20, 1, 0);
  if (decoder == nullptr) {
    state.SkipWithError("the movie did not open");
    return;
  }
  const int timeFrames = decoder->TimeFrameCount;
  for (auto _ : state) {
    // Round the whole movie once: each step is one frame on screen.
    for (int i = 0; i < timeFrames; ++i) {
      Theora_AdvanceFrames(decoder, 1);
      benchmark::DoNotOptimize(Theora_FetchFrame(decoder, 1, 0, 0, 0));
    }
  }
  state.counters["frames"] = timeFrames;
  state.SetItemsProcessed(state.iterations() * timeFrames);
  Theora_Close(decoder);
  MemoryStream_Close(stream);
}
BENCHMARK(BM_LayerDecodeAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The movie's packets taken out of their pages once, with libtheora's
// setup from its three headers.
struct LibtheoraMovie {
  std::vector<std::vector<unsigned char>> bodies;
  std::vector<ogg_packet> packets;
  std::size_t firstFrame = 0;
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;

  explicit LibtheoraMovie(const std::vector<std::uint8_t>& file) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    ogg_stream_state stream;
    bool open = false;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) == 1) {
      if (!open) ogg_stream_init(&stream, ogg_page_serialno(&page));
      open = true;
      ogg_stream_pagein(&stream, &page);
      while (ogg_stream_packetout(&stream, &packet) == 1) {
        bodies.emplace_back(packet.packet, packet.packet + packet.bytes);
        packets.push_back(packet);
      }
    }
    for (std::size_t i = 0; i < packets.size(); ++i) packets[i].packet = bodies[i].data();
    if (open) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    th_info_init(&info);
    th_comment_init(&comment);
    while (firstFrame < packets.size() && th_decode_headerin(&info, &comment, &setup, &packets[firstFrame]) > 0)
      ++firstFrame;
  }
  ~LibtheoraMovie() {
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
  }
  int Frames() const { return static_cast<int>(packets.size() - firstFrame); }

  // Decodes every frame once, handing each picture to `picture`.
  template <typename PictureUse>
  void Play(PictureUse&& picture) {
    th_dec_ctx* decoder = th_decode_alloc(&info, setup);
    for (std::size_t i = firstFrame; i < packets.size(); ++i) {
      th_decode_packetin(decoder, &packets[i], nullptr);
      th_ycbcr_buffer planes;
      th_decode_ycbcr_out(decoder, planes);
      picture(planes);
    }
    th_decode_free(decoder);
  }
};

void BM_LibtheoraDecodeOnly(benchmark::State& state) {
  LibtheoraMovie movie(Movie());
  for (auto _ : state) {
    movie.Play([](th_ycbcr_buffer planes) { benchmark::DoNotOptimize(planes[0].data); });
  }
  state.counters["frames"] = movie.Frames();
  state.SetItemsProcessed(state.iterations() * movie.Frames());
}
BENCHMARK(BM_LibtheoraDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// libtheora's pictures handed straight to the layer's conversion on the
// same thread: the planes laid out top-down as the conversion reads them
// (luma rows, chroma as U, V pairs), then converted.
void BM_LibtheoraDecodeAndConvert(benchmark::State& state) {
  BaseImage_Initialize();
  LibtheoraMovie movie(Movie());
  BaseImage image{};
  if (BaseImage_CreateXRGB8(static_cast<int>(movie.info.pic_width), static_cast<int>(movie.info.pic_height),
                            &image) != 0) {
    state.SkipWithError("no frame image");
    return;
  }
  const int lumaWidth = static_cast<int>(movie.info.frame_width);
  const int lumaHeight = static_cast<int>(movie.info.frame_height);
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(lumaWidth) * lumaHeight);
  std::vector<std::uint8_t> chroma(luma.size() / 2);
  TheoraStockFrame frame{};
  frame.used = 1;
  frame.luma = luma.data();
  frame.chroma = chroma.data();
  frame.lumaWidth = frame.lumaPitch = lumaWidth;
  frame.lumaHeight = lumaHeight;
  frame.chromaWidth = lumaWidth / 2;
  frame.chromaHeight = lumaHeight / 2;
  frame.chromaPitch = lumaWidth;
  for (auto _ : state) {
    movie.Play([&](th_ycbcr_buffer planes) {
      for (int y = 0; y < lumaHeight; ++y) {
        std::memcpy(luma.data() + static_cast<std::size_t>(y) * lumaWidth,
                    planes[0].data + static_cast<std::ptrdiff_t>(y) * planes[0].stride,
                    static_cast<std::size_t>(lumaWidth));
      }
      for (int y = 0; y < frame.chromaHeight; ++y) {
        const unsigned char* u = planes[1].data + static_cast<std::ptrdiff_t>(y) * planes[1].stride;
        const unsigned char* v = planes[2].data + static_cast<std::ptrdiff_t>(y) * planes[2].stride;
        std::uint8_t* out = chroma.data() + static_cast<std::size_t>(y) * frame.chromaPitch;
        for (int x = 0; x < frame.chromaWidth; ++x) {
          out[2 * x] = u[x];
          out[2 * x + 1] = v[x];
        }
      }
      Theora_ConvertFrame(&frame, static_cast<int>(movie.info.pic_x), static_cast<int>(movie.info.pic_y), &image);
      benchmark::DoNotOptimize(image.pixels);
    });
  }
  state.counters["frames"] = movie.Frames();
  state.SetItemsProcessed(state.iterations() * movie.Frames());
  BaseImage_Release(&image);
}
BENCHMARK(BM_LibtheoraDecodeAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The colour conversion of one stocked 640x480 frame into the frame image.
void BM_ConvertOneFrame(benchmark::State& state) {
  BaseImage_Initialize();
  const std::vector<std::uint8_t>& file = Movie();
  MemoryStream* stream = MemoryStream_Open(file.data(), static_cast<std::int32_t>(file.size()));
  StreamFuncs funcs = MemoryFuncs();
  TheoraDecoder* decoder = Theora_Open(&funcs, stream, 20, 1, 0);
  if (decoder == nullptr) {
    state.SkipWithError("the movie did not open");
    return;
  }
  const TheoraStockFrame* frame = nullptr;
  for (int i = 0; i < decoder->StockSize && frame == nullptr; ++i) {
    if (decoder->Stock[i].used != 0 && decoder->Stock[i].dataFrame == 0) frame = &decoder->Stock[i];
  }
  for (auto _ : state) {
    Theora_ConvertFrame(frame, static_cast<int>(decoder->Info.offset_x), static_cast<int>(decoder->Info.offset_y),
                        &decoder->FrameImage);
    benchmark::DoNotOptimize(decoder->FrameImage.pixels);
  }
  state.SetItemsProcessed(state.iterations());
  Theora_Close(decoder);
  MemoryStream_Close(stream);
}
BENCHMARK(BM_ConvertOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
