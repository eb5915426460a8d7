// The Ogg Vorbis reader, through vorbisfile with the converter's stream as
// its data source; the loop range comes from the "LOOPSTART=" and
// "LOOPLENGTH=" comments.
//
// Both decoder configurations the settings can choose give the same
// results through vorbisfile, so the choice is not looked at.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzTextNumber.h"
#include "library/sound/convert/RzSoundConvert_Internal.h"

namespace RuZiv {

namespace {

constexpr std::int64_t kStagingBytes = 4096;
constexpr int kUtf8CodePage = 65001;
// Gaps reported by ov_read in a row before the data is taken as ended.
constexpr int kMaximumHoles = 64;

SoundConvertState* AsState(void* source) { return static_cast<SoundConvertState*>(source); }

std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
  if (source == nullptr || size == 0) return 0;
  SoundConvertState* state = AsState(source);
  return state->convFuncs.read(buffer, size, count, state->convStream);
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  if (source == nullptr) return -1;
  return SoundConvert_StreamSeek(AsState(source), offset, origin);
}

long TellCallback(void* source) {
  if (source == nullptr) return -1;
  return static_cast<long>(SoundConvert_StreamTell(AsState(source)));
}

// The stream belongs to the converter's owner, which closes it.
int CloseCallback(void*) { return 0; }

OggVorbis_File* FileOf(SoundConvertState* state) { return static_cast<OggVorbis_File*>(state->vorbis.file); }

bool StartsWith(const char* text, int length, const char* prefix) {
  const auto n = static_cast<int>(std::strlen(prefix));
  return length >= n && std::memcmp(text, prefix, static_cast<std::size_t>(n)) == 0;
}

// The value after the tag, read up to the comment's own end.
std::int64_t TagValue(const char* text, int length, int tagLength) {
  char digits[32] = {};
  const int n = std::min<int>(length - tagLength, static_cast<int>(sizeof(digits)) - 1);
  std::memcpy(digits, text + tagLength, static_cast<std::size_t>(n));
  return Text_ToInt64(kUtf8CodePage, digits);
}

void ReadLoopTags(SoundConvertState* state, const vorbis_comment* comments) {
  std::int64_t start = -1;
  std::int64_t length = -1;
  bool hasStart = false;
  for (int i = 0; comments != nullptr && i < comments->comments; ++i) {
    const char* text = comments->user_comments[i];
    const int n = comments->comment_lengths[i];
    if (text == nullptr) continue;
    if (StartsWith(text, n, "LOOPSTART=")) {
      start = TagValue(text, n, 10);
      hasStart = true;
    } else if (StartsWith(text, n, "LOOPLENGTH=")) {
      length = TagValue(text, n, 11);
    }
  }
  SoundConvertVorbisState& v = state->vorbis;
  v.loopStart = v.loopEnd = -1;
  // A value past any real length is damage, not a loop.
  if (start > kSoundConvertMaximumFrames || length > kSoundConvertMaximumFrames) return;
  if (!hasStart) {
    if (length > 0) {
      v.loopStart = 0;
      v.loopEnd = length;
    }
  } else if (length <= 0) {
    v.loopStart = start;
    v.loopEnd = ov_pcm_total(FileOf(state), -1);
  } else {
    v.loopStart = start;
    v.loopEnd = start + length;
  }
}

std::int64_t VorbisOutputSize(SoundConvertState* state) {
  const ogg_int64_t frames = ov_pcm_total(FileOf(state), -1);
  if (frames < 0) return 0;
  return frames * state->vorbis.bytesPerSample * state->outFormat.nChannels;
}

// Whether the stream's first piece decodes (gaps skipped; an empty stream
// is no damage).
bool DecodesAPiece(OggVorbis_File* file) {
  char probe[4096];
  for (int holes = 0; holes < kMaximumHoles; ++holes) {
    int link = 0;
    const long got = ov_read(file, probe, sizeof probe, 0, 2, 1, &link);
    if (got != OV_HOLE) return got >= 0;
  }
  return false;
}

int OpenVorbis(SoundConvertState* state) {
  SoundConvertVorbisState& v = state->vorbis;
  v.opened = 0;
  v.damaged = 0;
  // ov_read gives bytes or 16-bit words only.
  if (state->vorbisBytesPerSample != 1 && state->vorbisBytesPerSample != 2) return -1;
  auto* file = static_cast<OggVorbis_File*>(Memory_Alloc(sizeof(OggVorbis_File), __FILE__, __LINE__));
  if (file == nullptr) return -1;
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(state, file, nullptr, 0, callbacks) < 0) {
    Memory_Free(file);
    return -1;
  }
  v.file = file;
  v.opened = 1;
  const vorbis_info* info = ov_info(file, -1);
  if (info == nullptr || info->channels < 1 || info->rate < 1) return -1;
  // A length past any real one comes from a damaged granule position.
  if (ov_pcm_total(file, -1) > kSoundConvertMaximumFrames) return -1;
  // A chain whose links differ in layout is left to the readers after this
  // one: vorbisfile's first read after opening such a chain decodes with the
  // last link's setup (giving wrong samples), and seeking it back to the
  // start makes a damaged first link's setup divide by zero.
  for (int link = 1; link < ov_streams(file); ++link) {
    const vorbis_info* other = ov_info(file, link);
    if (other == nullptr || other->channels != info->channels || other->rate != info->rate) return -1;
  }
  // One piece is decoded before anything else: a stream whose setup is
  // damaged fails it and is refused here (libvorbis may divide by zero
  // decoding such a stream after a seek, and the first call may be a seek),
  // and the raw seek back to the start then also starts a chain at its
  // first link (vorbisfile's first read after opening a chain skips a first
  // link held in one page).
  if (!DecodesAPiece(file) || ov_raw_seek(file, 0) != 0) return -1;
  ReadLoopTags(state, ov_comment(file, -1));
  v.bytesPerSample = state->vorbisBytesPerSample;
  SoundWaveFormat& out = state->outFormat;
  out = {};
  out.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  out.nChannels = static_cast<std::uint16_t>(info->channels);
  out.nSamplesPerSec = static_cast<std::uint32_t>(info->rate);
  out.wBitsPerSample = static_cast<std::uint16_t>(8 * v.bytesPerSample);
  out.nBlockAlign = static_cast<std::uint16_t>(info->channels * v.bytesPerSample);
  out.nAvgBytesPerSec = out.nBlockAlign * out.nSamplesPerSec;
  state->stagingSize = kStagingBytes;
  state->dataSize = VorbisOutputSize(state);
  state->convKind = kSoundConvertVorbis;
  return 0;
}

int DecodeVorbis(SoundConvertState* state) {
  const int word = state->vorbis.bytesPerSample;
  if (state->vorbis.damaged != 0) return -1;
  for (int holes = 0; holes < kMaximumHoles; ++holes) {
    int link = 0;
    const long got = ov_read(FileOf(state), reinterpret_cast<char*>(state->staging),
                             static_cast<int>(state->stagingSize), 0, word, word == 1 ? 0 : 1, &link);
    // A gap in the stream is skipped; any other error ends the data.
    if (got == OV_HOLE) continue;
    if (got < 0) state->vorbis.damaged = 1;
    if (got <= 0) return -1;
    // A chain's next link of another layout would be handed out in the
    // first link's format: the data ends there instead.
    const vorbis_info* info = ov_info(FileOf(state), link);
    if (info == nullptr || info->channels != state->outFormat.nChannels ||
        info->rate != static_cast<long>(state->outFormat.nSamplesPerSec))
      return -1;
    state->stagingAvail = got;
    return 0;
  }
  return -1;
}

void SeekVorbis(SoundConvertState* state, std::int64_t frame) {
  // vorbisfile refuses a frame past the end and would go on from where it
  // was: such a seek goes to the end instead.
  const ogg_int64_t total = ov_pcm_total(FileOf(state), -1);
  if (total >= 0) frame = std::min<std::int64_t>(frame, total);
  if (state->vorbis.damaged == 0) ov_pcm_seek(FileOf(state), frame);
  SoundConvert_ResetStaging(state, frame);
}

void CloseVorbis(SoundConvertState* state) {
  if (state->vorbis.opened != 0) ov_clear(FileOf(state));
  Memory_Free(state->vorbis.file);
  state->vorbis.file = nullptr;
  state->vorbis.opened = 0;
  state->vorbis.damaged = 0;
}

}  // namespace

const SoundConvertReader kSoundConvertVorbisReader = {OpenVorbis, DecodeVorbis, SeekVorbis, VorbisOutputSize,
                                                      CloseVorbis};

}  // namespace RuZiv
