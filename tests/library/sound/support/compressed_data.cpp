/*
 * Turns PCM samples into compressed images and such images back into PCM, all in memory. The MP3
 * functions hand LAME or libmpg123 the whole input at once. The FFmpeg functions give the
 * container code a MemoryFile through read, write and seek callbacks. Encoding cuts the samples
 * into planar float frames and sends them through WriteFrames to the muxer; decoding passes
 * packets through a decoder and a converter to interleaved 16-bit samples. Codecs hold data back,
 * so LAME and FFmpeg need a flush after the last input.
 */
#include "tests/library/sound/support/compressed_data.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <stdexcept>

namespace sound_test {

std::vector<std::uint8_t> EncodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps) {
  lame_global_flags* lame = lame_init();
  // Equal input and output rates keep LAME from resampling, which it may otherwise choose to do at
  // low bit rates.
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, kbps);
  lame_set_bWriteVbrTag(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("lame_init_params");
  }
  const int frames = static_cast<int>(samples.size()) / channels;
  // LAME's worst case is 1.25 bytes per sample plus 7200; the second 7200 leaves room for the
  // flush. 44100 frames give 55125 + 14400 = 69525 bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 * 2);
  // LAME's encode functions take non-const pointers, so they get a copy.
  std::vector<std::int16_t> copy = samples;
  int bytes = channels == 1 ? lame_encode_buffer(lame, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()))
                            : lame_encode_buffer_interleaved(lame, copy.data(), frames, out.data(), static_cast<int>(out.size()));
  if (bytes < 0) throw std::runtime_error("lame_encode_buffer");
  // The flush writes the frames LAME still buffers directly behind the bytes already encoded;
  // without it the end of the sound would be missing.
  const int tail = lame_encode_flush(lame, out.data() + bytes, static_cast<int>(out.size()) - bytes);
  lame_close(lame);
  if (tail < 0) throw std::runtime_error("lame_encode_flush");
  out.resize(static_cast<std::size_t>(bytes + tail));
  return out;
}

std::vector<std::uint8_t> ReferenceMp3Decode(const std::vector<std::uint8_t>& mp3) {
  mpg123_init();
  int error = 0;
  mpg123_handle* decoder = mpg123_new(nullptr, &error);
  mpg123_param(decoder, MPG123_FLAGS, MPG123_QUIET, 0.0);
  mpg123_open_feed(decoder);
  std::vector<std::uint8_t> pcm;
  std::vector<std::uint8_t> block(1 << 16);
  std::size_t done = 0;
  // The whole image is fed here; later calls pass no input and fetch the decoded sound block by
  // block. The first call normally reports a new format with no bytes, which the loop passes over.
  int result = mpg123_decode(decoder, mp3.data(), mp3.size(), block.data(), block.size(), &done);
  for (;;) {
    // Appended before the result is looked at, so that bytes delivered together with a final
    // status are kept.
    pcm.insert(pcm.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(done));
    if (result == MPG123_NEED_MORE || result == MPG123_ERR || result == MPG123_DONE) break;
    result = mpg123_decode(decoder, nullptr, 0, block.data(), block.size(), &done);
  }
  mpg123_delete(decoder);
  return pcm;
}

}  // namespace sound_test

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace sound_test {

namespace {

// A growable, seekable file in memory for the muxer.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::int64_t position = 0;
};

int WritePacket(void* opaque, std::uint8_t* data, int size) {
  auto* file = static_cast<MemoryFile*>(opaque);
  const auto end = static_cast<std::size_t>(file->position) + static_cast<std::size_t>(size);
  // Grows only when the write ends past the end of the file, so a muxer that seeks back to patch a
  // header overwrites in place: 4 bytes at position 4 of a 1000-byte file leave it at 1000.
  if (file->bytes.size() < end) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(size));
  file->position += size;
  return size;
}

int ReadPacket(void* opaque, std::uint8_t* data, int size) {
  auto* file = static_cast<MemoryFile*>(opaque);
  const std::int64_t left = static_cast<std::int64_t>(file->bytes.size()) - file->position;
  const int count = static_cast<int>(std::min<std::int64_t>(left, size));
  // FFmpeg wants AVERROR_EOF at the end, not 0. `left` is negative after a seek past the end,
  // which counts as the end too.
  if (count <= 0) return AVERROR_EOF;
  std::memcpy(data, file->bytes.data() + file->position, static_cast<std::size_t>(count));
  file->position += count;
  return count;
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(opaque);
  // AVSEEK_SIZE asks for the file's size and must not move the position. AVSEEK_FORCE may be or-ed
  // into whence, so it is masked off before the switch.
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

// FFmpeg reports errors as negative numbers; zero and positive results, such as a stream index,
// pass.
void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(what);
}

// Sends one frame and writes the packets the encoder has ready, which may be none or several. A
// null frame starts the flush, after which the encoder takes no more frames.
void WriteFrames(AVFormatContext* format, AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
  Check(avcodec_send_frame(encoder, frame), "avcodec_send_frame");
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(encoder, packet) == 0) {
    // The encoder counts in 1/rate units, but the muxer may have chosen another time base for the
    // stream when it wrote the header.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves the packet blank, so the same one can be
    // filled again.
    Check(av_interleaved_write_frame(format, packet), "av_interleaved_write_frame");
  }
  av_packet_free(&packet);
}

}  // namespace

std::vector<std::uint8_t> EncodeWithFfmpeg(const std::vector<std::int16_t>& samples, int channels, int rate,
                                           const char* codecName, const char* container) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
  if (codec == nullptr) throw std::runtime_error("no encoder");
  AVFormatContext* format = nullptr;
  Check(avformat_alloc_output_context2(&format, nullptr, container, nullptr), "avformat_alloc_output_context2");
  MemoryFile file;
  constexpr int kIoBytes = 32768;
  // The buffer must come from av_malloc because FFmpeg may free or replace it. That is also why
  // the clean-up frees format->pb->buffer and not this pointer.
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBytes));
  format->pb = avio_alloc_context(ioBuffer, kIoBytes, 1, &file, nullptr, &WritePacket, &SeekFile);
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  av_channel_layout_default(&encoder->ch_layout, channels);
  encoder->sample_rate = rate;
  encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  encoder->bit_rate = 128000;
  encoder->time_base = AVRational{1, rate};
  // Must be set before the encoder is opened: containers with a global header take the codec's
  // set-up data from the encoder's parameters, not from the packets.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(encoder, codec, nullptr), "avcodec_open2");
  Check(avcodec_parameters_from_context(stream->codecpar, encoder), "avcodec_parameters_from_context");
  stream->time_base = encoder->time_base;
  Check(avformat_write_header(format, nullptr), "avformat_write_header");
  // A frame_size of 0 means the encoder takes frames of any length; 1024 is used then.
  const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
  const int total = static_cast<int>(samples.size()) / channels;
  AVFrame* frame = av_frame_alloc();
  for (int start = 0; start < total; start += frameSize) {
    const int count = std::min(frameSize, total - start);
    // The format, layout and sample count decide how much av_frame_get_buffer allocates. They are
    // set anew for each frame because av_frame_unref resets them.
    frame->nb_samples = frameSize;
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    Check(av_frame_get_buffer(frame, 0), "av_frame_get_buffer");
    for (int c = 0; c < channels; ++c) {
      auto* plane = reinterpret_cast<float*>(frame->data[c]);
      for (int i = 0; i < frameSize; ++i)
        plane[i] = i < count ? samples[static_cast<std::size_t>((start + i) * channels + c)] / 32768.0f : 0.0f;
    }
    frame->pts = start;
    WriteFrames(format, encoder, stream, frame);
    av_frame_unref(frame);
  }
  // The held-back packets have to be written before the trailer closes the file.
  WriteFrames(format, encoder, stream, nullptr);
  Check(av_write_trailer(format), "av_write_trailer");
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
  avformat_free_context(format);
  return file.bytes;
}

std::vector<std::int16_t> ReferenceFfmpegDecode(const std::vector<std::uint8_t>& bytes) {
  MemoryFile file{bytes, 0};
  constexpr int kIoBytes = 32768;
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBytes));
  AVIOContext* io = avio_alloc_context(ioBuffer, kIoBytes, 0, &file, &ReadPacket, nullptr, &SeekFile);
  AVFormatContext* format = avformat_alloc_context();
  // Set before opening, so that FFmpeg reads through the callbacks; with no name and no format
  // given it detects the container from the bytes.
  format->pb = io;
  Check(avformat_open_input(&format, nullptr, nullptr, nullptr), "avformat_open_input");
  Check(avformat_find_stream_info(format, nullptr), "avformat_find_stream_info");
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  Check(index, "av_find_best_stream");
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
  Check(avcodec_open2(decoder, codec, nullptr), "avcodec_open2");
  SwrContext* swr = nullptr;
  std::vector<std::int16_t> out;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      // Made at the first frame, when the decoder's sample format, layout and rate are known. Both
      // rates are the same, so samples are converted and interleaved but not resampled.
      if (swr == nullptr) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, frame->sample_rate, &frame->ch_layout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        swr_init(swr);
      }
      // The 64 extra values match the 32 extra frames offered to swr_convert for stereo: 1024
      // frames give 2112 values, room for 1056 frames. Only the `got` frames returned are kept.
      std::vector<std::int16_t> block(static_cast<std::size_t>(frame->nb_samples * frame->ch_layout.nb_channels) + 64);
      auto* target = reinterpret_cast<std::uint8_t*>(block.data());
      const int got = swr_convert(swr, &target, frame->nb_samples + 32,
                                  const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
      out.insert(out.end(), block.begin(), block.begin() + got * frame->ch_layout.nb_channels);
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) {
      avcodec_send_packet(decoder, packet);
      drain();
    }
    av_packet_unref(packet);
  }
  // A null packet makes the decoder give out the frames it still holds.
  avcodec_send_packet(decoder, nullptr);
  drain();
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  // Closing the input leaves an I/O context supplied by the caller alone, so its buffer and the
  // context are freed here, after the last use.
  av_freep(&io->buffer);
  avio_context_free(&io);
  return out;
}

}  // namespace sound_test
