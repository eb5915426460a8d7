/*
 * Makes small test movies with FFmpeg and decodes them again for comparison. The writer sets up
 * the container and its encoders, then for each picture draws a frame, encodes it and adds the
 * sound up to that picture's end, so both streams grow side by side. Each encoded packet reaches
 * the file through one drain step, which a null frame turns into a flush before the trailer. The
 * reader runs the other way, from file to packets to tightly packed pictures, and flushes its
 * decoder at the end too.
 */
#include "tests/library/movie/support/ffmpeg_avi_movies.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>

namespace movie_test {

namespace {

constexpr int kSoundRate = 22050;
// The most samples per frame when the encoder takes frames of any size, as PCM does.
constexpr int kSoundFrame = 1024;

// The drawn picture of frame `index`: gradients that move from frame to
// frame, so that each frame differs from its neighbours.
void DrawYuv(AVFrame* frame, int index) {
  // Luma stays within 16 to 235, the usual video range. Rows are found through linesize, which may
  // be wider than the picture. Each frame shifts the pattern by 20, so luma repeats after 11
  // frames, while the chroma below still differs.
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      frame->data[0][y * frame->linesize[0] + x] =
          static_cast<std::uint8_t>(16 + (x * 3 + y * 2 + index * 20) % 220);
    }
  }
  for (int y = 0; y < frame->height / 2; ++y) {
    for (int x = 0; x < frame->width / 2; ++x) {
      frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(96 + (x * 5 + index * 7) % 64);
      frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(96 + (y * 6 + index * 11) % 64);
    }
  }
}

// Blue x * 4 + index, green y * 5, red (x + y) * 2 + index * 10, in the
// byte order asked.
void DrawRgb(AVFrame* frame, int index, bool rgbOrder) {
  // Blue sits at offset 2 in RGB and 0 in BGR, and red takes the other end, 2 - blue. Green is in
  // the middle either way.
  const int blue = rgbOrder ? 2 : 0;
  for (int y = 0; y < frame->height; ++y) {
    std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      // Sums above 255 wrap: x = 63 in frame 4 gives 256, stored as 0.
      row[3 * x + blue] = static_cast<std::uint8_t>(x * 4 + index);
      row[3 * x + 1] = static_cast<std::uint8_t>(y * 5);
      row[3 * x + 2 - blue] = static_cast<std::uint8_t>((x + y) * 2 + index * 10);
    }
  }
}

// Holds all that a movie being written needs and frees it on each way out of WriteAviMovie. Both
// encoders share the one packet and the one frame, so a frame must be encoded before the next is
// filled. The two streams belong to the format context and are not freed on their own.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();

  ~Writer() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) {
      // The output file is reached through the context, so it has to be closed first. It is null
      // when the writer gave up before opening it.
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends one frame and writes the packets that come out, which may be none, since encoders can
  // hold frames back. A null input tells the encoder that no more will come and brings out the
  // rest.
  bool Drain(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    if (avcodec_send_frame(codec, input) < 0) return false;
    while (avcodec_receive_packet(codec, packet) >= 0) {
      // Each picture lasts one frame (containers with edit lists cut a
      // last picture without a length).
      if (codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0) packet->duration = 1;
      // Codec times count pictures or samples, and the muxer may have chosen another unit when it
      // wrote the header. At 25 pictures a second, time 3 becomes 120 in a stream counted in
      // milliseconds. The duration above is in codec units, so it has to be set before this.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return true;
  }

  AVCodecContext* OpenEncoder(const AVCodec* codec, AVStream** stream) {
    AVCodecContext* context = avcodec_alloc_context3(codec);
    *stream = avformat_new_stream(format, nullptr);
    if (context == nullptr || *stream == nullptr) return nullptr;
    // Such containers, MP4 among them, keep the codec's headers apart from the packets. The flag
    // works only if set before the caller opens the encoder with avcodec_open2.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context;
  }

  // The tone from `written` up to `end`; an encoder with a fixed frame
  // size (AAC) takes whole frames only, until `last`.
  bool WriteSound(std::int64_t* written, std::int64_t end, bool last) {
    const int fixed =
        (audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) == 0 ? audio->frame_size : 0;
    while (*written < end) {
      const std::int64_t left = end - *written;
      // The rest waits for the next picture. At 25 pictures a second each brings 882 samples: with
      // AAC frames of 1,024 the first picture writes nothing, and the second has 1,764, writes
      // 1,024 and leaves 740. Only the last call may send a shorter frame.
      if (fixed > 0 && left < fixed && !last) return true;
      // Lets go of the old buffers, which the encoder may still refer to. The call for buffers
      // below then gives new ones instead of overwriting those.
      av_frame_unref(frame);
      frame->format = audio->sample_fmt;
      frame->sample_rate = kSoundRate;
      av_channel_layout_default(&frame->ch_layout, 2);
      frame->nb_samples = static_cast<int>(std::min<std::int64_t>(fixed > 0 ? fixed : kSoundFrame, left));
      if (av_frame_get_buffer(frame, 0) < 0) return false;
      for (int i = 0; i < frame->nb_samples; ++i) {
        // Time counts from the start of the movie, so the wave runs on without a break from frame
        // to frame.
        const double t = static_cast<double>(*written + i) / kSoundRate;
        // Rounded to a whole 16-bit value before the format is chosen, so that PCM and AAC are
        // given the same samples.
        const double value = std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t));
        // Planar float keeps each channel in its own plane. The 16-bit format has left and right
        // in turn in a single one.
        if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP) {
          reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(value / 32768.0);
          reinterpret_cast<float*>(frame->data[1])[i] = static_cast<float>(value / 32768.0);
        } else {
          reinterpret_cast<std::int16_t*>(frame->data[0])[2 * i] = static_cast<std::int16_t>(value);
          reinterpret_cast<std::int16_t*>(frame->data[0])[2 * i + 1] = static_cast<std::int16_t>(value);
        }
      }
      frame->pts = *written;
      *written += frame->nb_samples;
      if (!Drain(audio, audioStream, frame)) return false;
    }
    return true;
  }
};

}  // namespace

// The order is fixed by FFmpeg: streams and open encoders first, then the header, the packets, the
// flushes and the trailer. A false return after the file was opened can leave an incomplete movie
// on disk.
bool WriteAviMovie(const std::string& path, const AviMovieOptions& options) {
  Writer w;
  if (w.packet == nullptr || w.frame == nullptr) return false;
  if (avformat_alloc_output_context2(&w.format, nullptr, options.container.c_str(), path.c_str()) < 0)
    return false;
  const bool raw = options.codec == "rawvideo";
  const AVCodec* videoCodec = avcodec_find_encoder_by_name(options.codec.c_str());
  if (videoCodec == nullptr || (w.video = w.OpenEncoder(videoCodec, &w.videoStream)) == nullptr) return false;
  w.video->width = options.width;
  w.video->height = options.height;
  // One unit is one picture, so the frame index serves as its time.
  w.video->time_base = AVRational{1, options.framesPerSecond};
  w.video->framerate = AVRational{options.framesPerSecond, 1};
  w.video->pix_fmt = !raw ? AV_PIX_FMT_YUV420P : options.rgbOrder ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_BGR24;
  // Key pictures are at most 5 apart, so a movie of the default 10 frames has more than one.
  w.video->gop_size = 5;
  w.video->bit_rate = 2000000;
  if (avcodec_open2(w.video, videoCodec, nullptr) < 0) return false;
  // Copied after the encoder is opened, because opening is what fills in its headers.
  if (avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0) return false;
  w.videoStream->time_base = w.video->time_base;
  if (options.withSound) {
    const bool aac = options.soundCodec == "aac";
    const AVCodec* audioCodec = avcodec_find_encoder(aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
    if (audioCodec == nullptr || (w.audio = w.OpenEncoder(audioCodec, &w.audioStream)) == nullptr)
      return false;
    // FFmpeg's own AAC encoder takes planar float only.
    w.audio->sample_fmt = aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = kSoundRate;
    av_channel_layout_default(&w.audio->ch_layout, 2);
    w.audio->time_base = AVRational{1, kSoundRate};
    if (avcodec_open2(w.audio, audioCodec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0) return false;
    w.audioStream->time_base = w.audio->time_base;
  }
  // The file is created only now, so a missing encoder or a refused setting leaves none behind.
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(w.format, nullptr) < 0) return false;
  std::int64_t soundWritten = 0;
  for (int index = 0; index < options.frames; ++index) {
    av_frame_unref(w.frame);
    w.frame->format = w.video->pix_fmt;
    w.frame->width = options.width;
    w.frame->height = options.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) return false;
    if (raw) {
      DrawRgb(w.frame, index, options.rgbOrder);
    } else {
      DrawYuv(w.frame, index);
    }
    w.frame->pts = index;
    if (!w.Drain(w.video, w.videoStream, w.frame)) return false;
    // Sound up to the end of this picture.
    const std::int64_t soundEnd = std::int64_t{index + 1} * kSoundRate / options.framesPerSecond;
    // The end is worked out from the start of the movie each time, so rounding does not add up. At
    // 24 pictures a second one picture is 918.75 samples: the first ends at 918, and the fourth at
    // exactly 3,675.
    if (w.audio != nullptr && !w.WriteSound(&soundWritten, soundEnd, index + 1 == options.frames))
      return false;
  }
  // Brings out pictures the encoder still holds, as libx264 does to look ahead. Without it the
  // movie would lose its last ones.
  if (!w.Drain(w.video, w.videoStream, nullptr)) return false;
  if (w.audio != nullptr && !w.Drain(w.audio, w.audioStream, nullptr)) return false;
  return av_write_trailer(w.format) >= 0;
}

// Failures are not reported: the result is empty or holds what was decoded until then, so a caller
// should check the count.
std::vector<DecodedPicture> DecodeMoviePictures(const std::string& path) {
  std::vector<DecodedPicture> pictures;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return pictures;
  const AVCodec* codec = nullptr;
  const int stream = avformat_find_stream_info(format, nullptr) >= 0
                         ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                         : -1;
  // Stays null when the file has no video stream to decode. The decoding below is then skipped,
  // and only the cleanup runs.
  AVCodecContext* decoder = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) >= 0) {
      DecodedPicture picture;
      picture.width = frame->width;
      picture.height = frame->height;
      // Copies the visible part of each row and leaves out the padding. linesize may also be
      // negative, for pictures stored bottom up, and stepping by it still gives the top row first.
      // A 64 by 48 picture gives 3,072 bytes of y and 768 each of u and v.
      auto plane = [&](int index, int width, int height, std::vector<std::uint8_t>* out) {
        for (int y = 0; y < height; ++y) {
          const std::uint8_t* row = frame->data[index] + y * frame->linesize[index];
          out->insert(out->end(), row, row + width);
        }
      };
      if (frame->format == AV_PIX_FMT_BGR24) {
        plane(0, frame->width * 3, frame->height, &picture.bgr);
      } else {
        // Any other format is read as three 8-bit planes at 4:2:0.
        plane(0, frame->width, frame->height, &picture.y);
        plane(1, frame->width / 2, frame->height / 2, &picture.u);
        plane(2, frame->width / 2, frame->height / 2, &picture.v);
      }
      pictures.push_back(std::move(picture));
      av_frame_unref(frame);
    }
  };
  if (decoder != nullptr && avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(decoder, codec, nullptr) >= 0) {
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) take();
      av_packet_unref(packet);
    }
    // A decoder that puts pictures in display order keeps some back. The null packet releases them
    // for the last take.
    avcodec_send_packet(decoder, nullptr);
    take();
  }
  // Reached on success and failure alike once the file is open. These calls accept a decoder that
  // is null or was never opened.
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return pictures;
}

}  // namespace movie_test
