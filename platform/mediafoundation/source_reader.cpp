// The source reader: FFmpeg demuxes and decodes the first audio stream of
// a byte stream, read through the stream's BeginRead/EndRead, and
// libswresample gives 16-bit interleaved PCM at the stream's own rate and
// channels. Each ReadSample hands out one decoded frame.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/mediafoundation/media_objects.h"

namespace mf {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
constexpr UINT32 kOutputBits = 16;
constexpr LONGLONG kHundredNsPerSecond = 10000000;
constexpr mmdevice::VARTYPE VT_UI8 = 21;
// A read that the byte stream never completes ends with an error after
// this long instead of hanging the reader.
constexpr auto kReadTimeout = std::chrono::seconds(10);

std::atomic<int> g_FailReads{0};
std::atomic<int> g_TrimBytes{0};
std::atomic<HRESULT> g_FailError{win32::E_FAIL};

class Buffer final : public win32::ComObject<IMFMediaBuffer, IID_IMFAttributes> {
 public:
  explicit Buffer(std::vector<BYTE> data) : data_(std::move(data)) {}
  HRESULT Lock(BYTE** data, DWORD* maxLength, DWORD* currentLength) override {
    if (data == nullptr) return win32::E_POINTER;
    *data = data_.data();
    if (maxLength != nullptr) *maxLength = static_cast<DWORD>(data_.size());
    if (currentLength != nullptr) *currentLength = static_cast<DWORD>(data_.size());
    return win32::S_OK;
  }
  HRESULT Unlock() override { return win32::S_OK; }
  HRESULT GetCurrentLength(DWORD* length) override {
    if (length == nullptr) return win32::E_POINTER;
    *length = static_cast<DWORD>(data_.size());
    return win32::S_OK;
  }

 private:
  std::vector<BYTE> data_;
};

class Sample final : public win32::ComObject<IMFSample, IID_IMFAttributes> {
 public:
  Sample(std::vector<BYTE> data, LONGLONG time) : data_(std::move(data)), time_(time) {}
  HRESULT GetSampleTime(LONGLONG* time) override {
    if (time == nullptr) return win32::E_POINTER;
    *time = time_;
    return win32::S_OK;
  }
  HRESULT ConvertToContiguousBuffer(IMFMediaBuffer** buffer) override {
    if (buffer == nullptr) return win32::E_POINTER;
    *buffer = new (std::nothrow) Buffer(data_);
    return *buffer != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }

 private:
  std::vector<BYTE> data_;
  LONGLONG time_;
};

// Waits for the byte stream to complete one asynchronous read, and holds
// the bytes it reads into. A read given up on after the time-out goes on
// in the byte stream, which keeps the waiter (through the read's result)
// until the read ends: the bytes must not be the reader's own buffer,
// which a reader that gives up may free first.
class ReadWaiter final : public win32::ComObject<IMFAsyncCallback, IID_IMFAsyncCallback> {
 public:
  explicit ReadWaiter(ULONG size) : bytes_(new (std::nothrow) BYTE[size]) {}
  // Null when the memory could not be had.
  BYTE* Bytes() { return bytes_.get(); }
  HRESULT GetParameters(DWORD*, DWORD*) override { return win32::E_NOTIMPL; }
  HRESULT Invoke(IMFAsyncResult* result) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept for nobody, the result and the waiter would hold each other.
    if (givenUp_) return win32::S_OK;
    result->AddRef();
    done_ = result;
    ready_.notify_all();
    return win32::S_OK;
  }
  // The completed result (with a reference), or null after the time-out.
  IMFAsyncResult* Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait_for(lock, kReadTimeout, [this] { return done_ != nullptr; });
    IMFAsyncResult* result = done_;
    done_ = nullptr;
    givenUp_ = result == nullptr;
    return result;
  }

 private:
  std::unique_ptr<BYTE[]> bytes_;
  std::mutex mutex_;
  std::condition_variable ready_;
  IMFAsyncResult* done_ = nullptr;
  bool givenUp_ = false;
};

class SourceReader final : public win32::ComObject<IMFSourceReader, IID_IMFAttributes> {
 public:
  explicit SourceReader(IMFByteStream* stream) : stream_(stream) { stream_->AddRef(); }

  HRESULT Open() {
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (ioBuffer == nullptr) return win32::E_OUTOFMEMORY;
    io_ = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &SeekStream);
    if (io_ == nullptr) {
      av_free(ioBuffer);
      return win32::E_OUTOFMEMORY;
    }
    format_ = avformat_alloc_context();
    if (format_ == nullptr) return win32::E_OUTOFMEMORY;
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
    if (avformat_find_stream_info(format_, nullptr) < 0) return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
    const AVCodec* codec = nullptr;
    audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (audioStream_ < 0 || codec == nullptr) return MF_E_INVALIDSTREAMNUMBER;
    decoder_ = avcodec_alloc_context3(codec);
    if (decoder_ == nullptr) return win32::E_OUTOFMEMORY;
    if (avcodec_parameters_to_context(decoder_, format_->streams[audioStream_]->codecpar) < 0 ||
        avcodec_open2(decoder_, codec, nullptr) < 0)
      return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
    channels_ = static_cast<UINT32>(decoder_->ch_layout.nb_channels);
    rate_ = static_cast<UINT32>(decoder_->sample_rate);
    if (channels_ == 0 || rate_ == 0) return MF_E_INVALIDMEDIATYPE;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return packet_ != nullptr && frame_ != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }

  HRESULT SetStreamSelection(DWORD stream, BOOL) override { return CheckStream(stream); }

  HRESULT GetCurrentMediaType(DWORD stream, IMFMediaType** type) override {
    if (type == nullptr) return win32::E_POINTER;
    if (CheckStream(stream) != win32::S_OK) return MF_E_INVALIDSTREAMNUMBER;
    *type = MakePcmType(channels_, rate_, kOutputBits);
    return *type != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }

  HRESULT SetCurrentMediaType(DWORD stream, DWORD*, IMFMediaType* type) override {
    if (type == nullptr) return win32::E_POINTER;
    if (CheckStream(stream) != win32::S_OK) return MF_E_INVALIDSTREAMNUMBER;
    GUID major{};
    GUID subtype{};
    if (type->GetGUID(MF_MT_MAJOR_TYPE, &major) != win32::S_OK || !(major == MFMediaType_Audio) ||
        type->GetGUID(MF_MT_SUBTYPE, &subtype) != win32::S_OK || !(subtype == MFAudioFormat_PCM))
      return MF_E_INVALIDMEDIATYPE;
    return win32::S_OK;
  }

  HRESULT SetCurrentPosition(REFGUID format, const PROPVARIANT& position) override {
    if (!(format == GUID_NULL) || position.vt != VT_I8) return win32::E_INVALIDARG;
    const auto target = static_cast<LONGLONG>(position.uhVal);
    // Demuxers seek by their own index, decoders need frames before the
    // target to warm up, and the time bases of some containers are coarse:
    // the stream is opened again and decoded from its start, and the PCM
    // before the target dropped, so that the first sample begins exactly
    // at the target.
    Close();
    QWORD ignored = 0;
    stream_->Seek(msoBegin, 0, 0, &ignored);
    const HRESULT reopened = Open();
    if (reopened != win32::S_OK) return reopened;
    flushing_ = false;
    ended_ = false;
    framePosition_ = 0;
    // A 128-bit product: a target far past the end overflows 64 bits there.
    const __int128 frame =
        target > 0 ? (static_cast<__int128>(target) * rate_ + kHundredNsPerSecond / 2) / kHundredNsPerSecond : 0;
    skipUntil_ = static_cast<decltype(skipUntil_)>(
        std::min<__int128>(frame, std::numeric_limits<decltype(skipUntil_)>::max()));
    return win32::S_OK;
  }

  HRESULT ReadSample(DWORD stream, DWORD, DWORD* actualStream, DWORD* streamFlags, LONGLONG* timestamp,
                     IMFSample** sample) override {
    if (CheckStream(stream) != win32::S_OK) return MF_E_INVALIDSTREAMNUMBER;
    if (g_FailReads.load() > 0) {
      g_FailReads.fetch_sub(1);
      return g_FailError.load();
    }
    if (actualStream != nullptr) *actualStream = 0;
    if (streamFlags != nullptr) *streamFlags = 0;
    if (sample != nullptr) *sample = nullptr;
    std::vector<BYTE> pcm;
    LONGLONG time = 0;
    const HRESULT result = NextFrame(&pcm, &time);
    if (result != win32::S_OK) return result;
    if (pcm.empty()) {
      if (streamFlags != nullptr) *streamFlags = MF_SOURCE_READERF_ENDOFSTREAM;
      return win32::S_OK;
    }
    const auto trim = static_cast<std::size_t>(g_TrimBytes.load());
    if (trim > 0 && (++samplesGiven_ % 2) == 0 && pcm.size() > trim) pcm.resize(pcm.size() - trim);
    if (timestamp != nullptr) *timestamp = time;
    if (sample != nullptr) {
      *sample = new (std::nothrow) Sample(std::move(pcm), time);
      if (*sample == nullptr) return win32::E_OUTOFMEMORY;
    }
    return win32::S_OK;
  }

  HRESULT GetPresentationAttribute(DWORD stream, REFGUID key, PROPVARIANT* value) override {
    if (value == nullptr) return win32::E_POINTER;
    if (stream != MF_SOURCE_READER_MEDIASOURCE || !(key == MF_PD_DURATION)) return MF_E_ATTRIBUTENOTFOUND;
    std::int64_t duration = 0;
    if (format_->duration != AV_NOPTS_VALUE) {
      // A damaged container can claim a duration no 100-ns count holds.
      if (format_->duration < 0 || format_->duration > INT64_MAX / 10) return MF_E_ATTRIBUTENOTFOUND;
      duration = format_->duration * 10;
    } else {
      const AVStream* s = format_->streams[audioStream_];
      if (s->duration == AV_NOPTS_VALUE) return MF_E_ATTRIBUTENOTFOUND;
      duration = av_rescale_q(s->duration, s->time_base, AVRational{1, static_cast<int>(kHundredNsPerSecond)});
    }
    value->vt = VT_UI8;
    value->uhVal = static_cast<std::uint64_t>(duration);
    return win32::S_OK;
  }

 private:
  ~SourceReader() override {
    Close();
    stream_->Release();
  }

  void Close() {
    swr_free(&resampler_);
    av_channel_layout_uninit(&resamplerLayout_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
    if (io_ != nullptr) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }

  HRESULT CheckStream(DWORD stream) const {
    return stream == MF_SOURCE_READER_FIRST_AUDIO_STREAM || stream == 0 ? win32::S_OK : MF_E_INVALIDSTREAMNUMBER;
  }

  // The next decoded frame as 16-bit PCM and its time; no bytes at the end.
  HRESULT NextFrame(std::vector<BYTE>* pcm, LONGLONG* time) {
    while (!ended_) {
      const int received = avcodec_receive_frame(decoder_, frame_);
      if (received == 0) {
        const HRESULT converted = Convert(pcm, time);
        av_frame_unref(frame_);
        if (converted != win32::S_OK || !pcm->empty()) return converted;
        continue;
      }
      if (received == AVERROR_EOF) {
        ended_ = true;
        break;
      }
      if (received != AVERROR(EAGAIN)) return win32::E_FAIL;
      if (flushing_) {
        ended_ = true;
        break;
      }
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        flushing_ = true;
        avcodec_send_packet(decoder_, nullptr);
        continue;
      }
      if (packet_->stream_index == audioStream_) avcodec_send_packet(decoder_, packet_);
      av_packet_unref(packet_);
    }
    pcm->clear();
    return win32::S_OK;
  }

  // Readies the resampler for the frame's layout, sample format and rate.
  // A damaged or joined stream can change them between frames (MPEG audio
  // from stereo to mono, say); the resampler made for the earlier frames
  // would read planes the frame does not have, so it is made again, its
  // output staying at the channels and rate the stream was opened with.
  HRESULT PrepareResampler() {
    if (resampler_ != nullptr && frame_->format == resamplerFormat_ && frame_->sample_rate == resamplerRate_ &&
        av_channel_layout_compare(&frame_->ch_layout, &resamplerLayout_) == 0)
      return win32::S_OK;
    swr_free(&resampler_);
    av_channel_layout_uninit(&resamplerLayout_);
    if (av_channel_layout_copy(&resamplerLayout_, &frame_->ch_layout) < 0) return win32::E_OUTOFMEMORY;
    resamplerFormat_ = frame_->format;
    resamplerRate_ = frame_->sample_rate;
    AVChannelLayout out{};
    av_channel_layout_default(&out, static_cast<int>(channels_));
    const int made = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, static_cast<int>(rate_),
                                         &frame_->ch_layout, static_cast<AVSampleFormat>(frame_->format),
                                         frame_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(resampler_) < 0) {
      swr_free(&resampler_);
      return win32::E_FAIL;
    }
    return win32::S_OK;
  }

  HRESULT Convert(std::vector<BYTE>* pcm, LONGLONG* time) {
    const HRESULT prepared = PrepareResampler();
    if (prepared != win32::S_OK) return prepared;
    const int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
    pcm->resize(static_cast<std::size_t>(capacity) * channels_ * 2);
    std::uint8_t* out = pcm->data();
    int frames = swr_convert(resampler_, &out, capacity, const_cast<const std::uint8_t**>(frame_->extended_data),
                                   frame_->nb_samples);
    if (frames < 0) return win32::E_FAIL;
    pcm->resize(static_cast<std::size_t>(frames) * channels_ * 2);
    if (framePosition_ < skipUntil_) {
      const std::int64_t drop = std::min<std::int64_t>(skipUntil_ - framePosition_, frames);
      pcm->erase(pcm->begin(), pcm->begin() + static_cast<std::ptrdiff_t>(drop * channels_ * 2));
      framePosition_ += drop;
    }
    frames = static_cast<int>(pcm->size() / (channels_ * 2));
    // Rounded up to whole 100-ns units, so that a sample's time never
    // falls before the PCM that precedes it.
    *time = (framePosition_ * kHundredNsPerSecond + rate_ - 1) / rate_;
    framePosition_ += frames;
    return win32::S_OK;
  }

  static int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<SourceReader*>(opaque);
    auto* waiter = new (std::nothrow) ReadWaiter(static_cast<ULONG>(size));
    if (waiter == nullptr) return AVERROR(ENOMEM);
    if (waiter->Bytes() == nullptr) {
      waiter->Release();
      return AVERROR(ENOMEM);
    }
    HRESULT begun = self->stream_->BeginRead(waiter->Bytes(), static_cast<ULONG>(size), waiter, nullptr);
    ULONG read = 0;
    if (begun == win32::S_OK) {
      IMFAsyncResult* result = waiter->Wait();
      if (result == nullptr) begun = win32::E_FAIL;
      if (result != nullptr) {
        begun = self->stream_->EndRead(result, &read);
        result->Release();
      }
    }
    if (begun == win32::S_OK) {
      read = std::min(read, static_cast<ULONG>(size));
      std::memcpy(buffer, waiter->Bytes(), read);
    }
    waiter->Release();
    if (begun != win32::S_OK) return AVERROR(EIO);
    return read == 0 ? AVERROR_EOF : static_cast<int>(read);
  }

  static std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<SourceReader*>(opaque);
    QWORD length = 0;
    if ((whence & AVSEEK_SIZE) != 0) {
      return self->stream_->GetLength(&length) == win32::S_OK ? static_cast<std::int64_t>(length) : -1;
    }
    QWORD position = 0;
    HRESULT result = win32::E_FAIL;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        result = self->stream_->Seek(msoBegin, offset, 0, &position);
        break;
      case SEEK_CUR:
        result = self->stream_->Seek(msoCurrent, offset, 0, &position);
        break;
      case SEEK_END:
        if (self->stream_->GetLength(&length) == win32::S_OK)
          result = self->stream_->Seek(msoBegin, static_cast<LONGLONG>(length) + offset, 0, &position);
        break;
      default:
        break;
    }
    return result == win32::S_OK ? static_cast<std::int64_t>(position) : -1;
  }

  IMFByteStream* stream_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  SwrContext* resampler_ = nullptr;
  // The input the resampler was made for.
  AVChannelLayout resamplerLayout_{};
  int resamplerFormat_ = -1;
  int resamplerRate_ = 0;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int audioStream_ = -1;
  UINT32 channels_ = 0;
  UINT32 rate_ = 0;
  bool flushing_ = false;
  bool ended_ = false;
  // Where the next decoded frame lies, in sample frames.
  std::int64_t samplesGiven_ = 0;
  // PCM before this sample frame is dropped (the target of a seek).
  std::int64_t skipUntil_ = 0;
  std::int64_t framePosition_ = 0;
};

}  // namespace

HRESULT MFCreateSourceReaderFromByteStream(IMFByteStream* stream, IMFAttributes*, IMFSourceReader** reader) {
  if (stream == nullptr || reader == nullptr) return win32::E_POINTER;
  *reader = nullptr;
  auto* made = new (std::nothrow) SourceReader(stream);
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  const HRESULT opened = made->Open();
  if (opened != win32::S_OK) {
    made->Release();
    return opened;
  }
  *reader = made;
  return win32::S_OK;
}

HRESULT MFCreateSourceReaderFromURL(const wchar_t*, IMFAttributes*, IMFSourceReader** reader) {
  if (reader != nullptr) *reader = nullptr;
  return win32::E_NOTIMPL;
}

void TrimSamples(int bytes) { g_TrimBytes.store(bytes); }

void FailNextReadSamples(int count, HRESULT error) {
  g_FailError.store(error);
  g_FailReads.store(count);
}

}  // namespace mf
