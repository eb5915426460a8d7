#pragma once
// The source that RenderFile puts into a graph: FFmpeg demuxes the file and
// decodes its best video stream (and its best audio stream, when there is
// one) on the filter's own streaming thread. The video output pin offers
// the picture in the DirectShow layout of the decoder's pixel format
// (video_layout.h), or one without a DirectShow layout converted to 32-bit
// RGB by libswscale; the audio output pin offers 16-bit PCM at the stream's
// rate, in one or two channels. Sample times are stream times: the media
// time less the position the last seek started from, divided by the rate.
//
// A file without a decodable picture, or whose picture has no size, frame
// rate, duration or frames, is refused: everything downstream divides by
// them.

#include <atomic>
#include <string>
#include <thread>

#include "platform/dshow/base_classes.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;
struct SwsContext;

namespace dshow {

class MovieSource final : public BaseFilter {
 public:
  MovieSource();

  // S_OK; VFW_E_NOT_FOUND for a file that cannot be opened;
  // VFW_E_UNSUPPORTED_STREAM for one this source cannot play.
  HRESULT Open(const std::string& diskPath);

  // 100-ns units of media time.
  REFERENCE_TIME Duration() const { return duration_; }
  LONGLONG FrameCount() const { return frameCount_; }
  REFERENCE_TIME FrameTime() const { return frameTime_; }
  // Where the stream time 0 of the next run lies in the media, and the rate
  // (both changed only while the filter is stopped).
  REFERENCE_TIME StartPosition() const { return startPosition_; }
  double Rate() const { return rate_; }
  HRESULT Seek(REFERENCE_TIME position);
  void SetRate(double rate) { rate_ = rate; }

  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Pause() override;
  // Ends the streaming thread; the downstream renderers must have been
  // stopped first, so that no delivery waits.
  HRESULT Stop() override;

 private:
  ~MovieSource() override;
  HRESULT OpenVideo();
  void OpenAudio();
  void StartStreaming();
  void Stream();
  void DeliverVideo();
  // The decoded picture, or its RGB32 conversion; null when it fails.
  const AVFrame* PictureToSend();
  void DeliverAudio();
  bool PrepareResampler();
  void DeliverEndOfStream();

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwrContext* resampler_ = nullptr;
  // Pictures whose pixel format has no DirectShow layout go out as RGB32
  // through this converter and this picture.
  bool convert_ = false;
  SwsContext* scaler_ = nullptr;
  AVFrame* converted_ = nullptr;
  int videoStream_ = -1;
  int audioStream_ = -1;
  int channels_ = 0;
  int sampleRate_ = 0;
  GUID videoSubtype_{};
  BasePin* videoPin_ = nullptr;
  BasePin* audioPin_ = nullptr;
  REFERENCE_TIME duration_ = 0;
  REFERENCE_TIME frameTime_ = 0;
  LONGLONG frameCount_ = 0;
  REFERENCE_TIME startPosition_ = 0;
  REFERENCE_TIME nextVideoTime_ = 0;
  double rate_ = 1.0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

}  // namespace dshow
