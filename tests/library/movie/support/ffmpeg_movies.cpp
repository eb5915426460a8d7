// Writing and reading MP4 files in memory with FFmpeg's libraries.

#include "tests/library/movie/support/ffmpeg_movies.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace movie_test {

namespace {

// The state the three I/O callbacks share: FFmpeg hands its address back as `opaque`, and reads,
// writes and seeks all move the one position. The position may lie past the end of the bytes after
// a seek.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::int64_t position = 0;
};

// Overwrites bytes that exist and grows the file for the rest, so a muxer can seek back and fill
// in a size it wrote earlier. With 100 bytes, position 90 and size 20, end is 110: ten bytes are
// replaced and ten added. A gap left by a seek past the end is filled with zeros.
int WritePacket(void* opaque, std::uint8_t* data, int size) {
  auto* file = static_cast<MemoryFile*>(opaque);
  const auto end = static_cast<std::size_t>(file->position) + static_cast<std::size_t>(size);
  if (file->bytes.size() < end) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(size));
  file->position += size;
  return size;
}

// Gives as many bytes as are left, up to size: with 100 bytes and position 90, a request for 32768
// returns 10. At or past the end count is zero or negative, and AVERROR_EOF tells FFmpeg so, since
// a custom reader must not return 0 for the end.
int ReadPacket(void* opaque, std::uint8_t* data, int size) {
  auto* file = static_cast<MemoryFile*>(opaque);
  const std::int64_t left = static_cast<std::int64_t>(file->bytes.size()) - file->position;
  const int count = static_cast<int>(std::min<std::int64_t>(left, size));
  if (count <= 0) return AVERROR_EOF;
  std::memcpy(data, file->bytes.data() + file->position, static_cast<std::size_t>(count));
  file->position += count;
  return count;
}

// AVSEEK_SIZE is a question, not a move: it is answered with the file's size and leaves the
// position alone. AVSEEK_FORCE is only a hint and is masked off before the origin is read.
std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return static_cast<std::int64_t>(file->bytes.size());
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      file->position = offset;
      break;
    case SEEK_CUR:
      file->position += offset;
      break;
    case SEEK_END:
      file->position = static_cast<std::int64_t>(file->bytes.size()) + offset;
      break;
    default:
      return -1;
  }
  return file->position;
}

// FFmpeg's errors are negative, so zero and positive results pass; a stream index can therefore be
// checked the same way.
void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(what);
}

// Sends one frame and writes whatever packets the encoder has ready, which may be none. A null
// frame starts the encoder's flush, so the packets it still holds come out; after that it takes no
// more frames. The loop ends on EAGAIN (more input wanted) as well as on the end of the stream.
void Drain(AVFormatContext* format, AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
  Check(avcodec_send_frame(encoder, frame), "avcodec_send_frame");
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(encoder, packet) == 0) {
    // Writing the header may replace the stream's time base with the container's own. Packet times
    // still count in the encoder's: with 1/25 there and 1/12800 in the stream, time 1 becomes 512.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so the loop can receive
    // into it again without an unref.
    Check(av_interleaved_write_frame(format, packet), "av_interleaved_write_frame");
  }
  av_packet_free(&packet);
}

void DrawFrame(AVFrame* frame, int k) {
  const int width = frame->width;
  const int height = frame->height;
  const int square = std::max(4, width / 8);
  // The square moves 3 pixels a frame and starts again at the left: at width 64 it is 8 wide, so
  // left is 3k modulo 56 and frame 19 has it at 1. The inner max keeps the divisor above zero when
  // the square is as wide as the picture.
  const int left = (k * 3) % std::max(1, width - square);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inSquare = x >= left && x < left + square && y >= height / 4 && y < height / 4 + square;
      // The cap of 230 keeps the background darker than the square's 235. It first bites at k =
      // 21, and from k = 23 on the whole background is 230, so only the square still tells such
      // frames apart.
      frame->data[0][y * frame->linesize[0] + x] =
          static_cast<std::uint8_t>(inSquare ? 235 : std::min(230, 30 + k * 9 + (x + y) % 16));
    }
  }
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  // The shift rounds up, so an odd width keeps its last chroma column: 65 gives 33 in 4:2:0. In
  // 4:4:4 the shifts are 0 and chroma has the luma's size.
  const int chromaWidth = AV_CEIL_RSHIFT(width, layout->log2_chroma_w);
  const int chromaHeight = AV_CEIL_RSHIFT(height, layout->log2_chroma_h);
  for (int y = 0; y < chromaHeight; ++y) {
    for (int x = 0; x < chromaWidth; ++x) {
      frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(64 + x * 128 / chromaWidth);
      frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(192 - y * 128 / chromaHeight);
    }
  }
}

// Must run before the container's header is written, because the header is made from the
// parameters set on the stream here. The caller frees the returned context.
AVCodecContext* OpenVideoEncoder(AVFormatContext* format, AVStream* stream, const MovieFileOptions& o) {
  const AVCodec* codec = avcodec_find_encoder_by_name(o.videoCodec);
  if (codec == nullptr) throw std::runtime_error("no video encoder");
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->width = o.width;
  encoder->height = o.height;
  encoder->pix_fmt = o.fullChroma ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
  // The frame rate turned over, so one tick is one frame (25/1 gives 1/25) and MakeMovieFile can
  // use the frame number as its time.
  encoder->time_base = AVRational{o.rateDenominator, o.rateNumerator};
  encoder->framerate = AVRational{o.rateNumerator, o.rateDenominator};
  encoder->gop_size = o.keyInterval;
  encoder->max_b_frames = 0;
  // Options of the H.264 encoder; other encoders pass them over.
  av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
  // Without scene-cut detection x264 adds no key frames where the picture changes, which leaves
  // them to the interval in gop_size: frames 0, 5, 10 and 15 by default.
  av_opt_set(encoder->priv_data, "x264-params", "keyint-min=1:scenecut=0", 0);
  // Containers with this flag keep the codec's headers once, outside the packets. The encoder has
  // to know before it is opened, since opening it produces those headers and the next step copies
  // them to the stream.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(encoder, codec, nullptr), "avcodec_open2 video");
  Check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters video");
  stream->time_base = encoder->time_base;
  stream->avg_frame_rate = encoder->framerate;
  return encoder;
}

AVCodecContext* OpenAudioEncoder(AVFormatContext* format, AVStream* stream) {
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (codec == nullptr) throw std::runtime_error("no AAC encoder");
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  av_channel_layout_default(&encoder->ch_layout, 1);
  encoder->sample_rate = 22050;
  encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  encoder->bit_rate = 64000;
  // One tick is one sample, so WriteTone can use a sample's index as its time.
  encoder->time_base = AVRational{1, 22050};
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(encoder, codec, nullptr), "avcodec_open2 audio");
  Check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters audio");
  stream->time_base = encoder->time_base;
  return encoder;
}

// Cuts the tone into frames of the encoder's size, the last one shorter: 400 ms is 8820 samples,
// which at 1024 a frame makes eight full frames and one of 628. The sine's phase comes from start
// + i, so it runs on unbroken across frames.
void WriteTone(AVFormatContext* format, AVCodecContext* encoder, AVStream* stream, int toneMs) {
  const int total = 22050 * toneMs / 1000;
  const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
  AVFrame* frame = av_frame_alloc();
  for (int start = 0; start < total; start += frameSize) {
    // av_frame_get_buffer sizes the buffer by these fields, and av_frame_unref at the loop's end
    // resets them, so they are set anew for each frame.
    frame->nb_samples = std::min(frameSize, total - start);
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 22050;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    Check(av_frame_get_buffer(frame, 0), "av_frame_get_buffer audio");
    auto* plane = reinterpret_cast<float*>(frame->data[0]);
    for (int i = 0; i < frame->nb_samples; ++i)
      plane[i] = 0.5f * std::sin(2.0 * M_PI * 440.0 * (start + i) / 22050);
    frame->pts = start;
    Drain(format, encoder, stream, frame);
    av_frame_unref(frame);
  }
  Drain(format, encoder, stream, nullptr);
  av_frame_free(&frame);
}

// Opens a copy of the bytes for demuxing. The I/O context holds the address of `file`, so a Reader
// has to stay where it was built.
struct Reader {
  MemoryFile file;
  AVFormatContext* format = nullptr;
  explicit Reader(const std::vector<std::uint8_t>& bytes) : file{bytes, 0} {
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(32768));
    AVIOContext* io = avio_alloc_context(ioBuffer, 32768, 0, &file, &ReadPacket, nullptr, &SeekFile);
    format = avformat_alloc_context();
    format->pb = io;
    Check(avformat_open_input(&format, nullptr, nullptr, nullptr), "avformat_open_input");
    Check(avformat_find_stream_info(format, nullptr), "avformat_find_stream_info");
  }
  ~Reader() {
    // Closing the input clears `format` but leaves a caller's own I/O context alone, so its
    // pointer is saved first. The buffer is freed through the context because FFmpeg may have
    // replaced the one allocated at the start.
    AVIOContext* io = format->pb;
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

}  // namespace

// The order matters: streams and encoders, then the header, then packets with both encoders
// flushed, then the trailer. All video is encoded before the sound; av_interleaved_write_frame
// queues packets to order them by time.
std::vector<std::uint8_t> MakeMovieFile(const MovieFileOptions& o) {
  // The encoders' reports would bury the test's own output.
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* format = nullptr;
  Check(avformat_alloc_output_context2(&format, nullptr, o.container, nullptr),
        "avformat_alloc_output_context2");
  MemoryFile file;
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(32768));
  format->pb = avio_alloc_context(ioBuffer, 32768, 1, &file, nullptr, &WritePacket, &SeekFile);
  AVStream* videoStream = avformat_new_stream(format, nullptr);
  AVCodecContext* video = OpenVideoEncoder(format, videoStream, o);
  AVStream* audioStream = o.toneMs > 0 ? avformat_new_stream(format, nullptr) : nullptr;
  AVCodecContext* audio = audioStream != nullptr ? OpenAudioEncoder(format, audioStream) : nullptr;
  Check(avformat_write_header(format, nullptr), "avformat_write_header");
  AVFrame* frame = av_frame_alloc();
  for (int k = 0; k < o.frames; ++k) {
    frame->format = video->pix_fmt;
    frame->width = o.width;
    frame->height = o.height;
    Check(av_frame_get_buffer(frame, 0), "av_frame_get_buffer video");
    DrawFrame(frame, k);
    frame->pts = k;
    Drain(format, video, videoStream, frame);
    av_frame_unref(frame);
  }
  Drain(format, video, videoStream, nullptr);
  if (audio != nullptr) WriteTone(format, audio, audioStream, o.toneMs);
  // For MP4 the trailer writes the index of the samples, and it also pushes out what the I/O
  // buffer still holds, so file.bytes is complete only after it.
  Check(av_write_trailer(format), "av_write_trailer");
  av_frame_free(&frame);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
  avformat_free_context(format);
  return file.bytes;
}

std::vector<YuvFrame> ReferenceVideoDecode(const std::vector<std::uint8_t>& bytes) {
  Reader reader(bytes);
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(reader.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  Check(index, "av_find_best_stream");
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, reader.format->streams[index]->codecpar);
  Check(avcodec_open2(decoder, codec, nullptr), "avcodec_open2");
  std::vector<YuvFrame> frames;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Takes all frames the decoder has ready, which may be none after a packet. Rows are copied one
  // at a time because linesize can be larger than the width, and the result is to be packed. The
  // pts stays in the stream's time base.
  const auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUV444P) {
        throw std::runtime_error("not planar 4:2:0 or 4:4:4");
      }
      const int shift = frame->format == AV_PIX_FMT_YUV420P ? 1 : 0;
      YuvFrame out;
      out.pts = frame->best_effort_timestamp;
      const int w = frame->width;
      const int h = frame->height;
      const int cw = AV_CEIL_RSHIFT(w, shift);
      const int ch = AV_CEIL_RSHIFT(h, shift);
      out.chromaWidth = cw;
      out.chromaHeight = ch;
      for (int y = 0; y < h; ++y)
        out.y.insert(out.y.end(), frame->data[0] + y * frame->linesize[0],
                     frame->data[0] + y * frame->linesize[0] + w);
      for (int y = 0; y < ch; ++y) {
        out.u.insert(out.u.end(), frame->data[1] + y * frame->linesize[1],
                     frame->data[1] + y * frame->linesize[1] + cw);
        out.v.insert(out.v.end(), frame->data[2] + y * frame->linesize[2],
                     frame->data[2] + y * frame->linesize[2] + cw);
      }
      frames.push_back(std::move(out));
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(reader.format, packet) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    take();
  }
  // A null packet ends the input and makes the decoder release the frames it held back for
  // reordering or threading.
  avcodec_send_packet(decoder, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  return frames;
}

std::int64_t ReferenceDuration(const std::vector<std::uint8_t>& bytes) {
  Reader reader(bytes);
  // libavformat counts in microseconds, and ten 100-ns units make one: 0.8 s is read as 800,000
  // and returned as 8,000,000.
  return reader.format->duration * 10;
}

}  // namespace movie_test
