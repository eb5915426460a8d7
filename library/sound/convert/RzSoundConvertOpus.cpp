// The Ogg Opus reader, through opusfile with the converter's stream as its
// source: 16-bit PCM at 48 kHz with the stream's channels.

#include <opusfile.h>

#include "library/sound/convert/RzSoundConvert_Internal.h"

namespace RuZiv {

namespace {

constexpr std::int64_t kStagingBytes = 4096;
constexpr std::uint32_t kOpusRate = 48000;

SoundConvertState* AsState(void* source) { return static_cast<SoundConvertState*>(source); }

int ReadCallback(void* source, unsigned char* buffer, int bytes) {
  if (source == nullptr) return -1;
  return static_cast<int>(SoundConvert_StreamRead(AsState(source), buffer, bytes));
}

int SeekCallback(void* source, opus_int64 offset, int origin) {
  if (source == nullptr) return -1;
  return SoundConvert_StreamSeek(AsState(source), offset, origin);
}

opus_int64 TellCallback(void* source) {
  if (source == nullptr) return -1;
  return SoundConvert_StreamTell(AsState(source));
}

// The stream belongs to the converter's owner, which closes it.
int CloseCallback(void*) { return 0; }

OggOpusFile* FileOf(SoundConvertState* state) { return static_cast<OggOpusFile*>(state->opus.file); }

// Frames of the leading links that have the first link's channel count: a
// chain's data ends at a link of another one (see DecodeOpus), so its length
// and the seek bound end there too. Negative when opusfile cannot tell.
ogg_int64_t FramesHandedOut(OggOpusFile* file) {
  const OpusHead* first = op_head(file, 0);
  if (first == nullptr) return op_pcm_total(file, -1);
  ogg_int64_t total = 0;
  for (int link = 0; link < op_link_count(file); ++link) {
    const OpusHead* head = op_head(file, link);
    if (head == nullptr || head->channel_count != first->channel_count) break;
    const ogg_int64_t frames = op_pcm_total(file, link);
    if (frames < 0) return frames;
    total += frames;
  }
  return total;
}

std::int64_t OpusOutputSize(SoundConvertState* state) {
  const ogg_int64_t frames = FramesHandedOut(FileOf(state));
  if (frames < 0) return 0;
  return frames * state->opus.blockAlign;
}

int OpenOpus(SoundConvertState* state) {
  SoundConvertOpusState& o = state->opus;
  o.opened = 0;
  const OpusFileCallbacks callbacks{ReadCallback, SeekCallback, TellCallback, CloseCallback};
  OggOpusFile* file = op_open_callbacks(state, &callbacks, nullptr, 0, nullptr);
  if (file == nullptr) return -1;
  o.file = file;
  o.opened = 1;
  const OpusHead* head = op_head(file, -1);
  if (head == nullptr || head->channel_count < 1) return -1;
  // A length past any real one comes from a damaged granule position.
  if (op_pcm_total(file, -1) > kSoundConvertMaximumFrames) return -1;
  SoundWaveFormat& out = state->outFormat;
  out = {};
  out.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  out.nChannels = static_cast<std::uint16_t>(head->channel_count);
  out.nSamplesPerSec = kOpusRate;
  out.wBitsPerSample = 16;
  out.nBlockAlign = static_cast<std::uint16_t>(head->channel_count * 2);
  out.nAvgBytesPerSec = out.nBlockAlign * kOpusRate;
  o.blockAlign = out.nBlockAlign;
  state->stagingSize = kStagingBytes;
  state->dataSize = OpusOutputSize(state);
  state->convKind = kSoundConvertOpus;
  return 0;
}

int DecodeOpus(SoundConvertState* state) {
  const int align = state->opus.blockAlign;
  int link = 0;
  const int frames = op_read(FileOf(state), reinterpret_cast<opus_int16*>(state->staging),
                             static_cast<int>(state->stagingSize / align), &link);
  if (frames <= 0) return -1;
  // A chain's next link of another channel count would be handed out in
  // the first link's layout: the data ends there instead.
  const OpusHead* head = op_head(FileOf(state), link);
  if (head == nullptr || head->channel_count != state->outFormat.nChannels) return -1;
  state->stagingAvail = static_cast<std::int64_t>(frames) * align;
  return 0;
}

void SeekOpus(SoundConvertState* state, std::int64_t frame) {
  // opusfile refuses a frame at or past the end and would go on from where
  // it was: such a seek goes to the end of the stream's bytes instead.
  const ogg_int64_t total = FramesHandedOut(FileOf(state));
  if (total >= 0 && frame >= total) {
    frame = total;
    op_raw_seek(FileOf(state), op_raw_total(FileOf(state), -1));
  } else {
    op_pcm_seek(FileOf(state), frame);
  }
  SoundConvert_ResetStaging(state, frame);
}

void CloseOpus(SoundConvertState* state) {
  if (state->opus.opened != 0) op_free(FileOf(state));
  state->opus.file = nullptr;
  state->opus.opened = 0;
}

}  // namespace

const SoundConvertReader kSoundConvertOpusReader = {OpenOpus, DecodeOpus, SeekOpus, OpusOutputSize,
                                                    CloseOpus};

}  // namespace RuZiv
