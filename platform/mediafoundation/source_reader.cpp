// The source reader: FFmpeg demuxes a byte stream or a file; the first
// audio stream is decoded to 16-bit interleaved PCM, the first video
// stream to IYUV. Each ReadSample hands out one decoded frame of the
// stream asked for.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/mediafoundation/audio_track.h"
#include "platform/mediafoundation/media_objects.h"
#include "platform/mediafoundation/reader_input.h"
#include "platform/mediafoundation/samples.h"
#include "platform/mediafoundation/video_track.h"
#include "platform/win32/files/path.h"
#include "platform/win32/system/codepage.h"

namespace mf {

namespace {

// Reads go from a caller to ReadSample, which has the audio or video track pull packets from the
// shared demuxer and wraps the decoded bytes in a sample. Both creation functions build a
// SourceReader, give its input a byte stream or a file, and then call OpenReader, which must come
// after the input is set. Seeking either moves the demuxer for video or closes everything and
// opens the same input again. Process-wide settings, changed by the functions at the end, can make
// reads fail, shorten samples, pad video or replace the reported video facts.
constexpr UINT32 kOutputBits = 16;
// As the denominator of a time base, this makes av_rescale_q return 100-ns units.
constexpr LONGLONG kHundredNsPerSecond = 10000000;
constexpr mmdevice::VARTYPE VT_UI8 = 21;

// These atomics are read at each ReadSample, so a change reaches readers that are already open.
// g_VideoFacts is instead copied under its lock when a reader opens.
std::atomic<int> g_FailReads{0};
std::atomic<int> g_TrimBytes{0};
std::atomic<HRESULT> g_FailError{win32::E_FAIL};
std::atomic<bool> g_PadVideo{false};
std::mutex g_FactsLock;
std::optional<VideoFacts> g_VideoFacts;

// Two 32-bit halves in one attribute value: 640 by 480 becomes 0x00000280000001E0.
UINT64 Pack(UINT32 high, UINT32 low) { return (static_cast<UINT64>(high) << 32) | low; }

class SourceReader final : public win32::ComObject<IMFSourceReader, IID_IMFAttributes> {
 public:
  ReaderInput& Input() { return input_; }

  // Succeeds when at least one track opens, so a file whose sound cannot be decoded may still play
  // as video. If neither opens, the error is the video track's when one was tried, otherwise the
  // audio track's, or MF_E_INVALIDSTREAMNUMBER when there was nothing to try. What was opened
  // before a failure is left for CloseTracks.
  HRESULT Open() {
    const HRESULT opened = input_.OpenFormat(&format_);
    if (opened != win32::S_OK) return opened;
    HRESULT trackError = MF_E_INVALIDSTREAMNUMBER;
    const int audio = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0) trackError = audio_.Open(format_, audio);
    const int video = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A still picture in a sound file (a cover) is no movie.
    if (video >= 0 && (format_->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
      const HRESULT videoOpened = video_.Open(format_, video);
      if (!audio_.IsOpen()) trackError = videoOpened;
    }
    if (!audio_.IsOpen() && !video_.IsOpen()) return trackError;
    std::lock_guard<std::mutex> lock(g_FactsLock);
    // A private copy keeps the facts steady for this reader until it is opened again, which
    // SetCurrentPosition may do.
    facts_ = g_VideoFacts;
    return win32::S_OK;
  }

  // The selection flag is ignored: both tracks stay readable, and the call only tells whether the
  // stream exists.
  HRESULT SetStreamSelection(DWORD stream, BOOL) override {
    return Known(stream) ? win32::S_OK : MF_E_INVALIDSTREAMNUMBER;
  }

  HRESULT GetCurrentMediaType(DWORD stream, IMFMediaType** type) override {
    if (type == nullptr) return win32::E_POINTER;
    *type = nullptr;
    if (!Known(stream)) return MF_E_INVALIDSTREAMNUMBER;
    *type = IsVideo(stream) ? MakeVideoType() : MakePcmType(audio_.Channels(), audio_.Rate(), kOutputBits);
    return *type != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }

  // No conversion is set up here: a type is accepted only if it names what the track already
  // produces, PCM for sound and IYUV for video. Other attributes of the type are not looked at.
  HRESULT SetCurrentMediaType(DWORD stream, DWORD*, IMFMediaType* type) override {
    if (type == nullptr) return win32::E_POINTER;
    if (!Known(stream)) return MF_E_INVALIDSTREAMNUMBER;
    GUID major{};
    GUID subtype{};
    const GUID& wantedMajor = IsVideo(stream) ? MFMediaType_Video : MFMediaType_Audio;
    const GUID& wantedSubtype = IsVideo(stream) ? MFVideoFormat_IYUV : MFAudioFormat_PCM;
    if (type->GetGUID(MF_MT_MAJOR_TYPE, &major) != win32::S_OK || !(major == wantedMajor) ||
        type->GetGUID(MF_MT_SUBTYPE, &subtype) != win32::S_OK || !(subtype == wantedSubtype))
      return MF_E_INVALIDMEDIATYPE;
    // From here on seeks try the video track first, and the reported video type carries a subtype.
    // CloseTracks leaves the flag alone, so the choice outlasts a reopen.
    if (IsVideo(stream)) videoChosen_ = true;
    return win32::S_OK;
  }

  HRESULT SetCurrentPosition(REFGUID format, const PROPVARIANT& position) override {
    // GUID_NULL selects the 100-ns time format, so a position of 15000000 is 1.5 seconds.
    if (!(format == GUID_NULL) || position.vt != VT_I8) return win32::E_INVALIDARG;
    const auto target = static_cast<LONGLONG>(position.uhVal);
    // A movie's reader goes to the key frame before the target, and the
    // frames from there are the caller's to pass over, as the system's
    // reader does.
    if (videoChosen_ && video_.SeekTo(format_, target)) return win32::S_OK;
    // Demuxers seek by their own index, decoders need frames before the
    // target to warm up, and the time bases of some containers are coarse:
    // for sound the stream is opened again and decoded from its start, and
    // the PCM before the target dropped, so that the first sample begins
    // exactly at the target.
    CloseTracks();
    // OpenFormat rewinds the input, so the same byte stream or file is read again from its first
    // byte.
    const HRESULT reopened = Open();
    if (reopened != win32::S_OK) return reopened;
    if (audio_.IsOpen()) audio_.Restart(target);
    // Reached when the first video seek did not succeed; it is tried again on the fresh demuxer.
    // Target 0 needs no seek, as the demuxer has just been opened at the start.
    if (videoChosen_ && target > 0) video_.SeekTo(format_, target);
    return win32::S_OK;
  }

  HRESULT ReadSample(DWORD stream, DWORD, DWORD* actualStream, DWORD* streamFlags, LONGLONG* timestamp,
                     IMFSample** sample) override {
    if (!Known(stream)) return MF_E_INVALIDSTREAMNUMBER;
    // A forced failure is used up before anything is decoded, so the next successful read
    // continues with the frame that would have come. An unknown stream does not use one up.
    if (g_FailReads.load() > 0) {
      g_FailReads.fetch_sub(1);
      return g_FailError.load();
    }
    // A reopen that failed during a seek leaves no demuxer.
    if (format_ == nullptr) return win32::E_FAIL;
    if (actualStream != nullptr) *actualStream = IsVideo(stream) ? 1 : 0;
    if (streamFlags != nullptr) *streamFlags = 0;
    if (sample != nullptr) *sample = nullptr;
    std::vector<BYTE> bytes;
    LONGLONG time = 0;
    const HRESULT result = IsVideo(stream) ? video_.Next(format_, g_PadVideo.load(), &bytes, &time)
                                           : audio_.Next(format_, &bytes, &time);
    if (result != win32::S_OK) return result;
    // No bytes with S_OK is how a track reports its end: the caller gets S_OK, the end flag and a
    // null sample, and the timestamp is not written.
    if (bytes.empty()) {
      if (streamFlags != nullptr) *streamFlags = MF_SOURCE_READERF_ENDOFSTREAM;
      return win32::S_OK;
    }
    const auto trim = static_cast<std::size_t>(g_TrimBytes.load());
    // Shortens every second sample while trimming is on; the counter is shared by both streams and
    // stands still when trim is 0. With a trim of 100, the second sample of 4096 bytes becomes
    // 3996. A sample no longer than the trim is left whole, so it never becomes empty.
    if (trim > 0 && (++samplesGiven_ % 2) == 0 && bytes.size() > trim) bytes.resize(bytes.size() - trim);
    if (timestamp != nullptr) *timestamp = time;
    if (sample != nullptr) {
      *sample = MakeSample(std::move(bytes), time);
      if (*sample == nullptr) return win32::E_OUTOFMEMORY;
    }
    return win32::S_OK;
  }

  HRESULT GetPresentationAttribute(DWORD stream, REFGUID key, PROPVARIANT* value) override {
    if (value == nullptr) return win32::E_POINTER;
    if (stream != MF_SOURCE_READER_MEDIASOURCE || !(key == MF_PD_DURATION)) return MF_E_ATTRIBUTENOTFOUND;
    std::int64_t duration = 0;
    if (facts_.has_value()) {
      // Clamped because the override is unsigned and the result passes through a signed count.
      duration = static_cast<std::int64_t>(std::min<UINT64>(facts_->duration, INT64_MAX));
    } else if (format_->duration != AV_NOPTS_VALUE) {
      // A damaged container can claim a duration no 100-ns count holds.
      if (format_->duration < 0 || format_->duration > INT64_MAX / 10) return MF_E_ATTRIBUTENOTFOUND;
      // FFmpeg's container duration is in microseconds: 2500000 becomes 25000000 units of 100 ns.
      duration = format_->duration * 10;
    } else {
      // With no container duration, the stream's own is used, sound first. For example, 180000
      // ticks of 1/90000 second become 20000000.
      const int index = av_find_best_stream(
          format_, audio_.IsOpen() ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
      const AVStream* s = index >= 0 ? format_->streams[index] : nullptr;
      if (s == nullptr || s->duration == AV_NOPTS_VALUE || s->duration < 0) return MF_E_ATTRIBUTENOTFOUND;
      duration =
          av_rescale_q(s->duration, s->time_base, AVRational{1, static_cast<int>(kHundredNsPerSecond)});
    }
    value->vt = VT_UI8;
    value->uhVal = static_cast<std::uint64_t>(duration);
    return win32::S_OK;
  }

 private:
  ~SourceReader() override { CloseTracks(); }

  // The tracks are closed before the demuxer they were opened from. In the destructor this runs
  // before input_ is destroyed, so the demuxer is closed while its I/O context still exists.
  void CloseTracks() {
    audio_.Close();
    video_.Close();
    input_.CloseFormat(&format_);
  }

  static bool IsVideo(DWORD stream) { return stream == MF_SOURCE_READER_FIRST_VIDEO_STREAM || stream == 1; }

  // Stream 0 is the audio stream, 1 the video stream, as far as the file
  // has them.
  bool Known(DWORD stream) const {
    if (stream == MF_SOURCE_READER_FIRST_AUDIO_STREAM || stream == 0) return audio_.IsOpen();
    if (IsVideo(stream)) return video_.IsOpen();
    return false;
  }

  // Overrides replace size and frame rate, but the pixel aspect ratio still comes from the track.
  // The subtype is left out until the caller has chosen IYUV.
  IMFMediaType* MakeVideoType() const {
    VideoStreamFacts facts = video_.Facts();
    if (facts_.has_value()) {
      facts.width = facts_->width;
      facts.height = facts_->height;
      facts.rateNumerator = facts_->rateNumerator;
      facts.rateDenominator = facts_->rateDenominator;
    }
    auto* type = new (std::nothrow) MediaType();
    if (type == nullptr) return nullptr;
    type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (videoChosen_) type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_IYUV);
    type->SetUINT64(MF_MT_FRAME_SIZE, Pack(facts.width, facts.height));
    type->SetUINT64(MF_MT_FRAME_RATE, Pack(facts.rateNumerator, facts.rateDenominator));
    type->SetUINT64(MF_MT_PIXEL_ASPECT_RATIO, Pack(facts.aspectNumerator, facts.aspectDenominator));
    return type;
  }

  ReaderInput input_;
  AVFormatContext* format_ = nullptr;
  AudioTrack audio_;
  VideoTrack video_;
  bool videoChosen_ = false;
  std::optional<VideoFacts> facts_;
  std::int64_t samplesGiven_ = 0;
};

// Takes over the caller's reference: it is released on failure and handed out through reader on
// success.
HRESULT OpenReader(SourceReader* made, IMFSourceReader** reader) {
  const HRESULT opened = made->Open();
  if (opened != win32::S_OK) {
    made->Release();
    return opened;
  }
  *reader = made;
  return win32::S_OK;
}

}  // namespace

HRESULT MFCreateSourceReaderFromByteStream(IMFByteStream* stream, IMFAttributes*, IMFSourceReader** reader) {
  if (stream == nullptr || reader == nullptr) return win32::E_POINTER;
  *reader = nullptr;
  auto* made = new (std::nothrow) SourceReader();
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  made->Input().UseByteStream(stream);
  return OpenReader(made, reader);
}

HRESULT MFCreateSourceReaderFromURL(const win32::WCHAR* url, IMFAttributes*, IMFSourceReader** reader) {
  if (url == nullptr || reader == nullptr) return win32::E_POINTER;
  *reader = nullptr;
  // A name the code page cannot spell would name another file.
  const int bytes = win32::WideCharToMultiByte(932, 0, url, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminating null, so 0 is a failed conversion and 1 an empty name.
  if (bytes <= 1) return win32::E_INVALIDARG;
  std::string windowsPath(static_cast<std::size_t>(bytes), '\0');
  win32::BOOL lossy = win32::FALSE;
  win32::WideCharToMultiByte(932, 0, url, -1, windowsPath.data(), bytes, nullptr, &lossy);
  if (lossy != win32::FALSE) return win32::E_INVALIDARG;
  // Drops the terminating null that the conversion wrote: "a.wav" converts to 6 bytes and keeps 5.
  windowsPath.resize(static_cast<std::size_t>(bytes - 1));
  const std::optional<std::string> diskPath = win32::ResolveExistingPath(windowsPath);
  if (!diskPath.has_value()) return win32::MakeHresult(0x80070000u | win32::ERROR_FILE_NOT_FOUND);
  auto* made = new (std::nothrow) SourceReader();
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  const HRESULT used = made->Input().UseFile(*diskPath);
  if (used != win32::S_OK) {
    made->Release();
    return used;
  }
  return OpenReader(made, reader);
}

void TrimSamples(int bytes) { g_TrimBytes.store(bytes); }

void FailNextReadSamples(int count, HRESULT error) {
  // The error is stored before the count, so a read on another thread that sees the new count also
  // finds its error.
  g_FailError.store(error);
  g_FailReads.store(count);
}

void PadVideoSamples(bool padded) { g_PadVideo.store(padded); }

// Null removes the override. Readers already open keep the copy they took.
void OverrideVideoFacts(const VideoFacts* facts) {
  std::lock_guard<std::mutex> lock(g_FactsLock);
  if (facts != nullptr) {
    g_VideoFacts = *facts;
  } else {
    g_VideoFacts.reset();
  }
}

}  // namespace mf
