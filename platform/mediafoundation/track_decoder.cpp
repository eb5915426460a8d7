// One stream's decode loop: frames are taken from the decoder while it has
// them, packets fed to it while it wants them, and the decoder drained
// when the demuxer has no more.

#include "platform/mediafoundation/track_decoder.h"

namespace mf {

HRESULT TrackDecoder::Open(AVFormatContext* format, int index) {
  Close();
  const AVCodecParameters* parameters = format->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
  codec_ = avcodec_alloc_context3(codec);
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (codec_ == nullptr || packet_ == nullptr || frame_ == nullptr) {
    Close();
    return win32::E_OUTOFMEMORY;
  }
  if (avcodec_parameters_to_context(codec_, parameters) < 0 || avcodec_open2(codec_, codec, nullptr) < 0) {
    Close();
    return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
  }
  index_ = index;
  flushing_ = false;
  ended_ = false;
  return win32::S_OK;
}

void TrackDecoder::Close() {
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  index_ = -1;
}

HRESULT TrackDecoder::Receive(AVFormatContext* format) {
  if (codec_ == nullptr) return win32::E_FAIL;
  while (!ended_) {
    const int received = avcodec_receive_frame(codec_, frame_);
    if (received == 0) return win32::S_OK;
    if (received == AVERROR_EOF) break;
    if (received != AVERROR(EAGAIN)) return win32::E_FAIL;
    if (flushing_) break;
    if (av_read_frame(format, packet_) < 0) {
      flushing_ = true;
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    // A damaged packet is the decoder's to skip; the stream goes on.
    if (packet_->stream_index == index_) avcodec_send_packet(codec_, packet_);
    av_packet_unref(packet_);
  }
  ended_ = true;
  return win32::S_FALSE;
}

void TrackDecoder::Restart() {
  if (codec_ != nullptr) avcodec_flush_buffers(codec_);
  flushing_ = false;
  ended_ = false;
}

}  // namespace mf
