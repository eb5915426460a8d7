/*
 * Reads a movie file with FFmpeg and delivers decoded pictures and 16-bit PCM sound through output
 * pins. Open finds the streams and creates a pin for the picture and, where possible, one for the
 * sound. Run or Pause starts one thread that reads packets, decodes them and sends timed samples
 * downstream until the file ends or Stop joins it. That thread and Seek share the demuxer and the
 * decoders, so a seek is possible only after Stop. Sample times count from the last seek position
 * and are scaled by the playback rate.
 */
#include "platform/dshow/movie_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dshow/video_layout.h"
#include "platform/mmdevice/audio_client.h"

namespace dshow {

namespace {

// The time base of REFERENCE_TIME for av_rescale_q: one second is 10,000,000 units.
constexpr AVRational kHundredNs = {1, 10000000};

// An output pin offering one media type, made when the file opened.
class SourceOutput final : public BasePin {
 public:
  // The pin takes over the type's format block and frees it in its destructor, so the creator must
  // not free it after passing it in.
  SourceOutput(BaseFilter* filter, const AM_MEDIA_TYPE& type)
      : BasePin(filter, PINDIR_OUTPUT), offered_(type) {}
  ~SourceOutput() override { FreeMediaType(offered_); }
  HRESULT GetPreferredType(AM_MEDIA_TYPE* type) override {
    if (type == nullptr) return win32::E_POINTER;
    return CopyMediaType(type, &offered_);
  }

 private:
  AM_MEDIA_TYPE offered_;
};

// For stereo at 44,100 Hz a block is 2 * 2 = 4 bytes and a second is 44,100 * 4 = 176,400 bytes.
// On success the caller owns the allocated format block.
HRESULT MakeAudioMediaType(int channels, int rate, AM_MEDIA_TYPE* type) {
  *type = AM_MEDIA_TYPE{};
  type->majortype = MEDIATYPE_Audio;
  type->subtype = MEDIASUBTYPE_PCM;
  type->bFixedSizeSamples = 1;
  type->lSampleSize = static_cast<ULONG>(channels * 2);
  type->formattype = FORMAT_WaveFormatEx;
  type->cbFormat = sizeof(mmdevice::WAVEFORMATEX);
  type->pbFormat = static_cast<BYTE*>(win32::CoTaskMemAlloc(type->cbFormat));
  if (type->pbFormat == nullptr) {
    // Keeps the type consistent: without a block its size must read 0.
    type->cbFormat = 0;
    return win32::E_OUTOFMEMORY;
  }
  mmdevice::WAVEFORMATEX format{};
  format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.nBlockAlign = static_cast<WORD>(channels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format.wBitsPerSample = 16;
  std::memcpy(type->pbFormat, &format, sizeof(format));
  return win32::S_OK;
}

}  // namespace

MovieSource::MovieSource() = default;

MovieSource::~MovieSource() {
  // The thread uses everything freed below, so it is joined first. The FFmpeg free functions
  // accept null, which lets a source that opened only in part be destroyed the same way.
  Stop();
  swr_free(&resampler_);
  sws_freeContext(scaler_);
  av_frame_free(&converted_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&audio_);
  avcodec_free_context(&video_);
  avformat_close_input(&format_);
}

HRESULT MovieSource::Open(const std::string& diskPath) {
  if (avformat_open_input(&format_, diskPath.c_str(), nullptr, nullptr) < 0) return VFW_E_NOT_FOUND;
  if (avformat_find_stream_info(format_, nullptr) < 0) return VFW_E_UNSUPPORTED_STREAM;
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (packet_ == nullptr || frame_ == nullptr) return win32::E_OUTOFMEMORY;
  const HRESULT video = OpenVideo();
  if (video != win32::S_OK) return video;
  // Its outcome is not checked, because a movie can play without sound but not without a picture.
  OpenAudio();
  return win32::S_OK;
}

HRESULT MovieSource::OpenVideo() {
  const AVCodec* codec = nullptr;
  videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (videoStream_ < 0 || codec == nullptr) return VFW_E_UNSUPPORTED_STREAM;
  AVStream* stream = format_->streams[videoStream_];
  video_ = avcodec_alloc_context3(codec);
  if (video_ == nullptr) return win32::E_OUTOFMEMORY;
  if (avcodec_parameters_to_context(video_, stream->codecpar) < 0 ||
      avcodec_open2(video_, codec, nullptr) < 0)
    return VFW_E_UNSUPPORTED_STREAM;
  VideoLayout layout{};
  if (video_->width <= 0 || video_->height <= 0) return VFW_E_UNSUPPORTED_STREAM;
  // A pixel format without a matching sample layout is announced as BGRA, and PictureToSend then
  // converts each picture into converted_.
  if (!VideoLayoutFor(video_->pix_fmt, &layout)) {
    convert_ = true;
    VideoLayoutFor(AV_PIX_FMT_BGRA, &layout);
    converted_ = av_frame_alloc();
    if (converted_ == nullptr) return win32::E_OUTOFMEMORY;
  }
  const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
  if (rate.num <= 0 || rate.den <= 0) return VFW_E_UNSUPPORTED_STREAM;
  // At 25 frames a second this is 400,000; at 30000/1001 it is rounded to 333,667.
  frameTime_ = av_rescale(10000000, rate.den, rate.num);
  // The container's duration is preferred, and the stream's own serves when the container gives
  // none.
  if (format_->duration > 0) {
    duration_ = av_rescale_q(format_->duration, AVRational{1, AV_TIME_BASE}, kHundredNs);
  } else if (stream->duration > 0) {
    duration_ = av_rescale_q(stream->duration, stream->time_base, kHundredNs);
  }
  // Without a stored count it follows from the duration: 600,000,000 units (60 s) at 25 frames a
  // second make 1500 frames.
  frameCount_ =
      stream->nb_frames > 0 ? stream->nb_frames : av_rescale(duration_, rate.num, 10000000LL * rate.den);
  if (frameTime_ <= 0 || duration_ <= 0 || frameCount_ <= 0) return VFW_E_UNSUPPORTED_STREAM;
  videoSubtype_ = layout.subtype;
  AM_MEDIA_TYPE type{};
  const HRESULT made = MakeVideoMediaType(layout, video_->width, video_->height, frameTime_, &type);
  if (made != win32::S_OK) return made;
  videoPin_ = AddPin(std::make_unique<SourceOutput>(this, type));
  return win32::S_OK;
}

// A sound track that cannot be decoded leaves the movie silent.
void MovieSource::OpenAudio() {
  const AVCodec* codec = nullptr;
  audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (audioStream_ < 0 || codec == nullptr) {
    // With -1 no packet matches the audio stream, so Stream never reaches the missing audio pin.
    // The failure paths below restore the same state.
    audioStream_ = -1;
    return;
  }
  audio_ = avcodec_alloc_context3(codec);
  if (audio_ == nullptr ||
      avcodec_parameters_to_context(audio_, format_->streams[audioStream_]->codecpar) < 0 ||
      avcodec_open2(audio_, codec, nullptr) < 0 || audio_->ch_layout.nb_channels <= 0 ||
      audio_->sample_rate <= 0) {
    avcodec_free_context(&audio_);
    audioStream_ = -1;
    return;
  }
  // Mono stays mono and anything wider is mixed to stereo, so six channels become two.
  channels_ = audio_->ch_layout.nb_channels >= 2 ? 2 : 1;
  sampleRate_ = audio_->sample_rate;
  AM_MEDIA_TYPE type{};
  if (MakeAudioMediaType(channels_, sampleRate_, &type) != win32::S_OK) {
    avcodec_free_context(&audio_);
    audioStream_ = -1;
    return;
  }
  audioPin_ = AddPin(std::make_unique<SourceOutput>(this, type));
}

HRESULT MovieSource::Seek(REFERENCE_TIME position) {
  // A thread that has reached the end of the file is still joinable, so Stop must come first even
  // then.
  if (thread_.joinable()) return VFW_E_WRONG_STATE;
  if (position < 0) position = 0;
  const std::int64_t target = av_rescale_q(position, kHundredNs, AVRational{1, AV_TIME_BASE});
  // Seeks to a point at or before the target, from which decoding can start; DeliverVideo and
  // DeliverAudio discard what lies before startPosition_. If that fails, reading restarts from the
  // beginning of the file.
  if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
    av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BACKWARD);
  }
  // Drops frames still buffered from the old place, and lets a decoder that was drained at the end
  // of the file accept packets again.
  avcodec_flush_buffers(video_);
  if (audio_ != nullptr) avcodec_flush_buffers(audio_);
  startPosition_ = position;
  nextVideoTime_ = 0;
  return win32::S_OK;
}

// The start time is not needed here, since samples are stamped in stream time.
HRESULT MovieSource::Run(REFERENCE_TIME) {
  StartStreaming();
  return win32::S_OK;
}

// Streams just as Run does, so the filters downstream receive data while paused; a later Run finds
// the thread already going.
HRESULT MovieSource::Pause() {
  StartStreaming();
  return win32::S_OK;
}

HRESULT MovieSource::Stop() {
  // The flag is cleared only after the join; otherwise the thread could miss it, or the next one
  // would end at once. A Deliver call in progress has to return before the join can finish.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  stopping_ = false;
  return win32::S_OK;
}

void MovieSource::StartStreaming() {
  if (thread_.joinable() || format_ == nullptr) return;
  thread_ = std::thread([this] { Stream(); });
}

void MovieSource::Stream() {
  while (!stopping_) {
    if (av_read_frame(format_, packet_) < 0) {
      // A null packet makes the decoder give out the frames it still holds back. Without it the
      // last pictures would be lost.
      avcodec_send_packet(video_, nullptr);
      DeliverVideo();
      if (audio_ != nullptr) {
        avcodec_send_packet(audio_, nullptr);
        DeliverAudio();
      }
      // A stopped stream has not ended, so the end is announced only when the whole file was read.
      if (!stopping_) DeliverEndOfStream();
      return;
    }
    if (packet_->stream_index == videoStream_) {
      // A packet the decoder rejects is skipped and reading goes on with the next.
      if (avcodec_send_packet(video_, packet_) >= 0) DeliverVideo();
    } else if (packet_->stream_index == audioStream_ && audioPin_->IsConnected()) {
      if (avcodec_send_packet(audio_, packet_) >= 0) DeliverAudio();
    }
    av_packet_unref(packet_);
  }
}

// One packet may yield no frame or several, so frames are taken until the decoder has no more to
// give.
void MovieSource::DeliverVideo() {
  const AVRational timeBase = format_->streams[videoStream_]->time_base;
  while (!stopping_ && avcodec_receive_frame(video_, frame_) >= 0) {
    const std::int64_t stamp = frame_->best_effort_timestamp;
    const REFERENCE_TIME time =
        stamp != AV_NOPTS_VALUE ? av_rescale_q(stamp, timeBase, kHundredNs) : nextVideoTime_;
    nextVideoTime_ = time + frameTime_;
    // The pin announced one size and format at opening, so a picture that differs is dropped. When
    // converting, the pixel format may vary because the scaler is set up from each frame.
    const bool sameLayout = frame_->width == video_->width && frame_->height == video_->height &&
                            (convert_ || frame_->format == video_->pix_fmt);
    // Pictures before the seek target only bring the decoder there.
    const AVFrame* picture = nullptr;
    // Half a frame of tolerance absorbs rounding. At 30000/1001, a seek to frame 2 asks for 2 *
    // 333,667 = 667,334, while the frame's stamp can come out as 667,333; a strict comparison
    // would drop it.
    if (sameLayout && time + frameTime_ / 2 >= startPosition_ && videoPin_->IsConnected() &&
        (picture = PictureToSend()) != nullptr) {
      auto* sample = new MediaSample(PackVideoSample(videoSubtype_, *picture));
      // A picture at 12 s after a seek to 10 s, played at rate 2.0, starts at stream time 1 s, or
      // 10,000,000. A frame time of 400,000 shrinks to 200,000 likewise.
      const auto start = static_cast<REFERENCE_TIME>(static_cast<double>(time - startPosition_) / rate_);
      sample->SetTime(start, start + static_cast<REFERENCE_TIME>(static_cast<double>(frameTime_) / rate_));
      videoPin_->Deliver(sample);
      sample->Release();
    }
    av_frame_unref(frame_);
  }
}

// The frame returned still belongs to the source and is reused for the next picture, so it must be
// packed before then. Null means the conversion failed and the picture is skipped.
const AVFrame* MovieSource::PictureToSend() {
  if (!convert_) return frame_;
  const auto format = static_cast<AVPixelFormat>(frame_->format);
  scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, format, frame_->width,
                                 frame_->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return nullptr;
  // The buffer is kept between pictures and allocated anew only when the size changes. After a
  // failed allocation the unref resets the size to 0, so the next picture tries again.
  if (converted_->width != frame_->width || converted_->height != frame_->height) {
    av_frame_unref(converted_);
    converted_->format = AV_PIX_FMT_BGRA;
    converted_->width = frame_->width;
    converted_->height = frame_->height;
    if (av_frame_get_buffer(converted_, 0) < 0) {
      av_frame_unref(converted_);
      return nullptr;
    }
  }
  if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, converted_->data,
                converted_->linesize) < 0)
    return nullptr;
  return converted_;
}

// Built on the first usable frame and then kept. It changes the sample format and channel count
// but not the rate. After a failure the pointer is null again, so the next frame makes a new
// attempt.
bool MovieSource::PrepareResampler() {
  if (resampler_ != nullptr) return true;
  AVChannelLayout out{};
  av_channel_layout_default(&out, channels_);
  const int made = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, sampleRate_, &audio_->ch_layout,
                                       audio_->sample_fmt, audio_->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&out);
  if (made < 0 || swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return false;
  }
  return true;
}

void MovieSource::DeliverAudio() {
  const AVRational timeBase = format_->streams[audioStream_]->time_base;
  while (!stopping_ && avcodec_receive_frame(audio_, frame_) >= 0) {
    // A frame whose layout differs from the stream's (a damaged or joined
    // stream) would make the resampler read planes the frame lacks.
    const bool sameLayout = frame_->format == audio_->sample_fmt &&
                            frame_->sample_rate == audio_->sample_rate &&
                            av_channel_layout_compare(&frame_->ch_layout, &audio_->ch_layout) == 0;
    if (sameLayout && PrepareResampler()) {
      // An upper bound on the output, used to size the buffer; the real count comes from
      // swr_convert, and the buffer is cut to it before sending.
      const int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
      std::vector<BYTE> pcm(static_cast<std::size_t>(capacity > 0 ? capacity : 0) * channels_ * 2);
      std::uint8_t* out = pcm.data();
      const int frames =
          swr_convert(resampler_, &out, capacity, const_cast<const std::uint8_t**>(frame_->extended_data),
                      frame_->nb_samples);
      const std::int64_t stamp = frame_->best_effort_timestamp;
      const REFERENCE_TIME time = stamp != AV_NOPTS_VALUE ? av_rescale_q(stamp, timeBase, kHundredNs) : 0;
      // A block of 1024 frames at 44,100 Hz lasts 232,199 units.
      const REFERENCE_TIME length = frames > 0 ? REFERENCE_TIME{frames} * 10000000 / sampleRate_ : 0;
      // A block that straddles the seek position is sent whole; only one that ends at or before it
      // is dropped.
      if (frames > 0 && time + length > startPosition_) {
        pcm.resize(static_cast<std::size_t>(frames) * channels_ * 2);
        auto* sample = new MediaSample(std::move(pcm));
        const auto start = static_cast<REFERENCE_TIME>(static_cast<double>(time - startPosition_) / rate_);
        sample->SetTime(start, start + length);
        audioPin_->Deliver(sample);
        sample->Release();
      }
    }
    av_frame_unref(frame_);
  }
}

void MovieSource::DeliverEndOfStream() {
  if (videoPin_->IsConnected()) videoPin_->DeliverEndOfStream();
  // The audio pin is null for a silent movie.
  if (audioPin_ != nullptr && audioPin_->IsConnected()) audioPin_->DeliverEndOfStream();
}

}  // namespace dshow
