/*
 * Decodes an MPEG audio byte stream to 16-bit PCM with libmpg123. Connecting the input pin hands
 * the peer's reader to the filter and probes the head of the stream, which sets the rate and
 * channels that the output pin then offers. Run starts a thread that reads the whole stream into
 * memory and decodes it block by block into samples for the output pin. The thread ends when the
 * data is used up, on an error, or once Stop has set the shared flag, and Stop joins it.
 */
#include "platform/dshow/mpeg_audio_decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

#include "platform/mmdevice/audio_client.h"

namespace dshow {

namespace {

// PCM per delivered sample, about 1/10 s of CD audio.
constexpr std::size_t kSampleBytes = 16384;
constexpr LONG kProbeBytes = 64 * 1024;

// Several filters can get here at once from their own streaming threads; call_once runs the
// library's initialisation one time and holds the others until it is done.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// The caller owns the handle and must pass it to mpg123_delete; null when it cannot be made or
// opened.
mpg123_handle* NewDecoder() {
  InitOnce();
  int error = 0;
  mpg123_handle* decoder = mpg123_new(nullptr, &error);
  if (decoder == nullptr) return nullptr;
  mpg123_param(decoder, MPG123_FLAGS, MPG123_QUIET, 0.0);
  // A new handle accepts the library's default output formats. Clearing them and adding signed
  // 16-bit alone keeps the PCM in step with the 16 bits DecoderOutput declares.
  mpg123_format_none(decoder);
  for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(decoder, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(decoder) != MPG123_OK) {
    mpg123_delete(decoder);
    return nullptr;
  }
  return decoder;
}

// Reads from offset 0; a limit of 0 means the whole stream. With a limit of 65536, a 200000-byte
// stream gives its first 65536 bytes and a 1000-byte one all 1000. Any failure gives an empty
// vector.
std::vector<BYTE> ReadAll(IAsyncReader* reader, LONGLONG limit) {
  LONGLONG total = 0;
  LONGLONG available = 0;
  std::vector<BYTE> bytes;
  if (reader == nullptr || reader->Length(&total, &available) != win32::S_OK || total <= 0) return bytes;
  if (limit > 0 && total > limit) total = limit;
  bytes.resize(static_cast<std::size_t>(total));
  if (reader->SyncRead(0, static_cast<LONG>(total), bytes.data()) != win32::S_OK) bytes.clear();
  return bytes;
}

class DecoderInput final : public BasePin {
 public:
  explicit DecoderInput(MpegAudioDecoder* filter) : BasePin(filter, PINDIR_INPUT), decoder_(filter) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    return type->majortype == MEDIATYPE_Stream && type->subtype == MEDIASUBTYPE_MPEG1Audio ? win32::S_OK
                                                                                          : VFW_E_TYPE_NOT_ACCEPTED;
  }
  void OnConnected() override {
    IAsyncReader* reader = nullptr;
    if (Peer()->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&reader)) == win32::S_OK) {
      // The peer's pin lives as long as the connection; no reference kept.
      reader->Release();
      decoder_->SetReader(reader);
      // Needs the reader set just before. The result is not checked: after a failed first probe
      // the rate stays 0 and the output pin offers no type.
      decoder_->ProbeFormat();
    }
  }

 private:
  MpegAudioDecoder* decoder_;
};

class DecoderOutput final : public BasePin {
 public:
  explicit DecoderOutput(MpegAudioDecoder* filter) : BasePin(filter, PINDIR_OUTPUT), decoder_(filter) {}
  HRESULT GetPreferredType(AM_MEDIA_TYPE* type) override {
    if (decoder_->Rate() == 0) return win32::S_FALSE;
    mmdevice::WAVEFORMATEX format{};
    format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
    format.nChannels = decoder_->Channels();
    format.nSamplesPerSec = decoder_->Rate();
    format.wBitsPerSample = 16;
    // For stereo at 44100 Hz this is 4 bytes per frame, and 176400 bytes per second below.
    format.nBlockAlign = static_cast<win32::WORD>(2 * format.nChannels);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    *type = AM_MEDIA_TYPE{};
    type->majortype = MEDIATYPE_Audio;
    type->subtype = MEDIASUBTYPE_PCM;
    type->bFixedSizeSamples = 1;
    type->lSampleSize = format.nBlockAlign;
    type->formattype = FORMAT_WaveFormatEx;
    type->pbFormat = static_cast<BYTE*>(win32::CoTaskMemAlloc(sizeof(format)));
    if (type->pbFormat == nullptr) return win32::E_OUTOFMEMORY;
    std::memcpy(type->pbFormat, &format, sizeof(format));
    type->cbFormat = sizeof(format);
    return win32::S_OK;
  }

 private:
  MpegAudioDecoder* decoder_;
};

}  // namespace

MpegAudioDecoder::MpegAudioDecoder() {
  input_ = AddPin(std::make_unique<DecoderInput>(this));
  output_ = AddPin(std::make_unique<DecoderOutput>(this));
}

// Destroying a std::thread that is still joinable would terminate the process.
MpegAudioDecoder::~MpegAudioDecoder() { Stop(); }

// Uses a decoder of its own and drops the PCM, so Stream still starts at the first byte.
bool MpegAudioDecoder::ProbeFormat() {
  const std::vector<BYTE> head = ReadAll(reader_, kProbeBytes);
  mpg123_handle* decoder = NewDecoder();
  if (decoder == nullptr || head.empty()) {
    if (decoder != nullptr) mpg123_delete(decoder);
    return false;
  }
  std::size_t done = 0;
  std::vector<BYTE> scratch(kSampleBytes);
  int result = mpg123_decode(decoder, head.data(), head.size(), scratch.data(), scratch.size(), &done);
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  const bool found = (result == MPG123_NEW_FORMAT || result == MPG123_OK) &&
                     mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK;
  mpg123_delete(decoder);
  if (!found) return false;
  rate_ = static_cast<std::uint32_t>(rate);
  channels_ = static_cast<std::uint16_t>(channels);
  return true;
}

HRESULT MpegAudioDecoder::Run(REFERENCE_TIME) {
  if (thread_.joinable()) return win32::S_OK;
  // Cleared before the thread starts; a flag left over from an earlier Stop would end it at once.
  stopping_ = false;
  thread_ = std::thread([this] { Stream(); });
  return win32::S_OK;
}

HRESULT MpegAudioDecoder::Stop() {
  // Without the flag the join would wait for the decode of the whole stream.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  return win32::S_OK;
}

void MpegAudioDecoder::Stream() {
  const std::vector<BYTE> all = ReadAll(reader_, 0);
  mpg123_handle* decoder = NewDecoder();
  if (decoder == nullptr || all.empty()) {
    if (decoder != nullptr) mpg123_delete(decoder);
    NotifyGraph(EC_ERRORABORT);
    return;
  }
  std::vector<BYTE> block(kSampleBytes);
  std::size_t done = 0;
  // This call feeds the whole stream; the later ones pass no input and only draw out more PCM.
  int result = mpg123_decode(decoder, all.data(), all.size(), block.data(), block.size(), &done);
  for (;;) {
    if (stopping_) {
      // Stopped, not at the end: nothing downstream is told the stream ended.
      mpg123_delete(decoder);
      return;
    }
    // Delivered before the result is looked at, because the last call can return PCM together with
    // its end code.
    if (done > 0) {
      auto* sample = new (std::nothrow) MediaSample(block.data(), done);
      if (sample != nullptr) {
        output_->Deliver(sample);
        sample->Release();
      }
    }
    // All input was fed up front, so a request for more means the end of the stream.
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
    if (result == MPG123_ERR) {
      mpg123_delete(decoder);
      NotifyGraph(EC_ERRORABORT);
      return;
    }
    result = mpg123_decode(decoder, nullptr, 0, block.data(), block.size(), &done);
  }
  mpg123_delete(decoder);
  output_->DeliverEndOfStream();
}

}  // namespace dshow
