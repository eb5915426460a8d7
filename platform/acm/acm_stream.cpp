// ACM streams: MP3 decoded by libmpg123 in feed mode, PCM copied.

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/acm/msacm.h"

namespace acm {

namespace {

// The most PCM one MPEG audio frame gives: 1,152 samples per channel.
constexpr std::size_t kFrameSamples = 1152;
// MP3 input is fed in pieces smaller than any frame, so that each piece
// completes at most one frame.
constexpr DWORD kFeedPiece = 32;
// Unit is bytes; acmMetrics hands this out as the format size a caller should allow room for.
constexpr DWORD kMaxFormatSize = 50;

// PCM whose block alignment matches its channels and bits.
bool IsPcm(const WAVEFORMATEX* f) {
  const int bits = f->wBitsPerSample;
  // With at least 1 channel and 8 bits, the last test also proves the block alignment nonzero. For
  // 24-bit stereo it must be 2 * 24 / 8 = 6.
  return f->wFormatTag == mmdevice::WAVE_FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
         f->nChannels >= 1 && f->nChannels <= 8 && f->nSamplesPerSec > 0 &&
         f->nBlockAlign == f->nChannels * bits / 8;
}
// Looks at WAVEFORMATEX fields alone, so the MP3 fields that follow them in MPEGLAYER3WAVEFORMAT
// have no say in whether a source is taken.
bool IsMp3(const WAVEFORMATEX* f) {
  return f->wFormatTag == WAVE_FORMAT_MPEGLAYER3 && f->nChannels >= 1 && f->nChannels <= 2 && f->nSamplesPerSec > 0;
}

// Streams may be opened on several threads at once; call_once makes the late ones wait until the
// library is set up.
void InitMpg123Once() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

// One open conversion, owned by the caller through its HACMSTREAM until acmStreamClose. A null
// decoder marks a PCM copy stream, and acmStreamConvert chooses its path by that alone.
struct AcmStream {
  WAVEFORMATEX source;
  WAVEFORMATEX destination;
  mpg123_handle* decoder;
  // The last read told that no decoded PCM is waiting.
  bool drained;
};

namespace {

// Takes decoded PCM into `out`; sets `drained` when none is left.
std::size_t Drain(AcmStream* s, BYTE* out, std::size_t room) {
  std::size_t total = 0;
  // Stays false when `out` fills up, or has no room at all, since mpg123 was then not asked
  // whether more is waiting.
  s->drained = false;
  while (total < room) {
    std::size_t done = 0;
    const int result = mpg123_read(s->decoder, out + total, room - total, &done);
    total += done;
    if (result == MPG123_NEED_MORE) {
      s->drained = true;
      break;
    }
    // mpg123 reports the output format before the first samples. That is neither an end nor an
    // error, so the read is repeated.
    if (result == MPG123_NEW_FORMAT) continue;
    // An error counts as drained, so that ConvertMp3 can feed further input; a successful read of
    // no bytes does not, which ends the feeding for this call.
    if (result != MPG123_OK || done == 0) {
      s->drained = result != MPG123_OK;
      break;
    }
  }
  return total;
}

// Alternates small feeds with full drains, so input is taken only while the PCM it may give has
// room. The first Drain collects what an earlier call left in the decoder when its destination
// filled up.
MMRESULT ConvertMp3(AcmStream* s, ACMSTREAMHEADER* h) {
  const std::size_t frameBytes = kFrameSamples * s->destination.nBlockAlign;
  std::size_t produced = Drain(s, h->pbDst, h->cbDstLength);
  DWORD used = 0;
  // Room for a whole frame is required before each feed. 16-bit stereo needs 1152 * 4 = 4608
  // bytes: a 10000-byte destination takes two such frames (9216 bytes), then feeding stops with
  // 784 bytes free and the rest of the input is reported as unused.
  while (used < h->cbSrcLength && s->drained && h->cbDstLength - produced >= frameBytes) {
    const DWORD piece = std::min(kFeedPiece, h->cbSrcLength - used);
    if (mpg123_feed(s->decoder, h->pbSrc + used, piece) != MPG123_OK) return MMSYSERR_ERROR;
    used += piece;
    produced += Drain(s, h->pbDst + produced, h->cbDstLength - produced);
  }
  h->cbSrcLengthUsed = used;
  h->cbDstLengthUsed = static_cast<DWORD>(produced);
  return MMSYSERR_NOERROR;
}

// Source and destination formats agree here, as acmStreamOpen insists, so the samples can be
// copied as bytes.
MMRESULT ConvertPcm(AcmStream* s, ACMSTREAMHEADER* h) {
  const DWORD align = std::max<DWORD>(s->source.nBlockAlign, 1);
  // Copies whole blocks only. With 4-byte blocks, 1003 source bytes and ample room give 1003 / 4 *
  // 4 = 1000; the last 3 stay unused for the caller to send again.
  const DWORD count = std::min(h->cbSrcLength, h->cbDstLength) / align * align;
  std::memcpy(h->pbDst, h->pbSrc, count);
  h->cbSrcLengthUsed = count;
  h->cbDstLengthUsed = count;
  return MMSYSERR_NOERROR;
}

// On failure no handle is left behind and `decoder` is null, so the caller has only the stream
// itself to delete.
bool OpenDecoder(AcmStream* s) {
  InitMpg123Once();
  int error = 0;
  s->decoder = mpg123_new(nullptr, &error);
  if (s->decoder == nullptr) return false;
  mpg123_param(s->decoder, MPG123_FLAGS, MPG123_QUIET, 0.0);
  // Clears mpg123's list of allowed outputs, so that the single format set next is the only one it
  // may deliver. Without this it could pick another rate or encoding to suit the input.
  mpg123_format_none(s->decoder);
  if (mpg123_format(s->decoder, static_cast<long>(s->destination.nSamplesPerSec),
                    s->destination.nChannels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_open_feed(s->decoder) != MPG123_OK) {
    mpg123_delete(s->decoder);
    s->decoder = nullptr;
    return false;
  }
  s->drained = true;
  return true;
}

}  // namespace

MMRESULT acmFormatSuggest(HACMDRIVER, WAVEFORMATEX* source, WAVEFORMATEX* destination, DWORD destinationSize,
                          DWORD flags) {
  if (source == nullptr || destination == nullptr || destinationSize < sizeof(WAVEFORMATEX)) return MMSYSERR_INVALPARAM;
  if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) == 0 || destination->wFormatTag != mmdevice::WAVE_FORMAT_PCM)
    return ACMERR_NOTPOSSIBLE;
  if (!IsPcm(source) && !IsMp3(source)) return ACMERR_NOTPOSSIBLE;
  // Narrower than IsPcm, which takes up to 8 channels: suggestions are for mono and stereo.
  if (source->nChannels < 1 || source->nChannels > 2 || source->nSamplesPerSec == 0) return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX out{};
  out.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  out.nChannels = source->nChannels;
  out.nSamplesPerSec = source->nSamplesPerSec;
  // MP3 decodes to 16 bits, the one depth acmStreamOpen accepts for it. Stereo at 44100 Hz then
  // gives a block of 4 bytes and 44100 * 4 = 176400 bytes a second.
  out.wBitsPerSample = IsPcm(source) ? source->wBitsPerSample : 16;
  out.nBlockAlign = static_cast<WORD>(out.nChannels * out.wBitsPerSample / 8);
  out.nAvgBytesPerSec = out.nBlockAlign * out.nSamplesPerSec;
  std::memcpy(destination, &out, sizeof(out));
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVER, WAVEFORMATEX* source, WAVEFORMATEX* destination, void*,
                       DWORD_PTR, DWORD_PTR, DWORD) {
  if (stream == nullptr || source == nullptr || destination == nullptr) return MMSYSERR_INVALPARAM;
  *stream = nullptr;
  // Neither path resamples or mixes channels, so rate and channel count must agree for both.
  const bool sameRate = source->nSamplesPerSec == destination->nSamplesPerSec &&
                        source->nChannels == destination->nChannels;
  const bool mp3 = IsMp3(source) && IsPcm(destination) && destination->wBitsPerSample == 16 && sameRate;
  const bool pcm = IsPcm(source) && IsPcm(destination) && sameRate &&
                   source->wBitsPerSample == destination->wBitsPerSample;
  if (!mp3 && !pcm) return ACMERR_NOTPOSSIBLE;
  // Value-initialised, so `decoder` is null unless OpenDecoder sets it.
  auto* s = new (std::nothrow) AcmStream{};
  if (s == nullptr) return MMSYSERR_NOMEM;
  // Copies the common part alone: an MP3 source may be a longer structure, and the caller's
  // formats need not outlive this call.
  std::memcpy(&s->source, source, sizeof(WAVEFORMATEX));
  std::memcpy(&s->destination, destination, sizeof(WAVEFORMATEX));
  if (mp3 && !OpenDecoder(s)) {
    delete s;
    return MMSYSERR_NOMEM;
  }
  *stream = s;
  return MMSYSERR_NOERROR;
}

// Frees the stream, so the handle must not be used again, nor closed while a conversion is running
// on it.
MMRESULT acmStreamClose(HACMSTREAM stream, DWORD) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (stream->decoder != nullptr) mpg123_delete(stream->decoder);
  delete stream;
  return MMSYSERR_NOERROR;
}

MMRESULT acmMetrics(HACMOBJ, UINT metric, void* value) {
  if (value == nullptr) return MMSYSERR_INVALPARAM;
  if (metric != ACM_METRIC_MAX_SIZE_FORMAT) return MMSYSERR_NOTSUPPORTED;
  *static_cast<DWORD*>(value) = kMaxFormatSize;
  return MMSYSERR_NOERROR;
}

// Checks the header and marks it; no memory is taken or pinned. acmStreamConvert relies on the
// buffer pointers tested here, so they must stay valid until the conversion is over.
MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER) || header->pbSrc == nullptr ||
      header->pbDst == nullptr)
    return MMSYSERR_INVALPARAM;
  header->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if ((header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0) return ACMERR_UNPREPARED;
  const MMRESULT result = stream->decoder != nullptr ? ConvertMp3(stream, header) : ConvertPcm(stream, header);
  header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return result;
}

// Clears just the prepared mark, so a second call on the same header gives ACMERR_UNPREPARED.
MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if ((header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0) return ACMERR_UNPREPARED;
  header->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, DWORD* output, DWORD flags) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (output == nullptr) return MMSYSERR_INVALPARAM;
  const bool fromSource = (flags & ACM_STREAMSIZEF_DESTINATION) == 0;
  const WAVEFORMATEX& from = fromSource ? stream->source : stream->destination;
  const WAVEFORMATEX& to = fromSource ? stream->destination : stream->source;
  // acmStreamOpen does not check the byte rates, so a zero divisor has to be caught here.
  if (from.nAvgBytesPerSec == 0) return ACMERR_NOTPOSSIBLE;
  // Scales by the ratio of byte rates, in 64 bits because the product can pass 32. An MP3 source
  // of 16000 bytes a second and PCM of 176400 turn 1000 bytes into 11025, which whole 4-byte
  // blocks cut to 11024.
  const std::uint64_t bytes = static_cast<std::uint64_t>(input) * to.nAvgBytesPerSec / from.nAvgBytesPerSec;
  // A block alignment of 0 becomes 1 to keep the division valid. The cap below is the largest
  // whole number of blocks a DWORD can hold.
  const DWORD align = std::max<DWORD>(to.nBlockAlign, 1);
  *output = static_cast<DWORD>(std::min<std::uint64_t>(bytes / align * align, 0xFFFFFFFFu / align * align));
  return MMSYSERR_NOERROR;
}

}  // namespace acm
