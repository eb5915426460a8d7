// The MPEG audio frame header: version, layer, bit rate, sample rate,
// channels, samples per frame and frame size.

#include "library/sound/convert/RzSoundConvertWin_Internal.h"

namespace RuZiv {

namespace {

// Checks the sync bits of four raw bytes, cuts out the bit fields, refuses reserved values, then
// derives rates and frame size from the tables. No state is kept between calls, and the caller's
// header is written only on success.
constexpr int kMpeg1 = 3;
constexpr int kLayer1 = 3;
constexpr int kLayer2 = 2;

// kbit/s by [MPEG-1 ? 0 : 1][layer I, II, III][index].
constexpr std::int16_t kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

// Hz by version (MPEG-2.5, reserved, MPEG-2, MPEG-1) and index.
constexpr std::int32_t kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

}  // namespace

int SoundConvert_Win_Mp3_ParseFrameHeader(const std::uint8_t bytes[4], Mp3FrameHeader* header) {
  if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return -2;
  const int version = (bytes[1] >> 3) & 3;
  const int layer = (bytes[1] >> 1) & 3;
  const int bitRateIndex = bytes[2] >> 4;
  const int rateIndex = (bytes[2] >> 2) & 3;
  // Must precede the lookups: bit rate index 15, rate index 3 and layer 0 would read past the
  // tables, and version 1 would divide by a zero sample rate. Bit rate index 0 passes, leaving
  // only padding in frameSize.
  if (version == 1 || layer == 0 || bitRateIndex == 15 || rateIndex == 3) return -1;
  Mp3FrameHeader h{};
  h.version = version;
  h.layer = layer;
  h.bitRateKbps = kBitRates[version == kMpeg1 ? 0 : 1][kLayer1 - layer][bitRateIndex];
  h.sampleRate = kSampleRates[version][rateIndex];
  h.padding = (bytes[2] >> 1) & 1;
  h.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
  if (layer == kLayer1) {
    h.samplesPerFrame = 384;
    h.frameSize = (12000 * h.bitRateKbps / h.sampleRate + h.padding) * 4;
  } else if (layer == kLayer2 || version == kMpeg1) {
    h.samplesPerFrame = 1152;
    // 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417 bytes, 418 with padding.
    h.frameSize = 144000 * h.bitRateKbps / h.sampleRate + h.padding;
  } else {
    h.samplesPerFrame = 576;
    h.frameSize = 72000 * h.bitRateKbps / h.sampleRate + h.padding;
  }
  *header = h;
  return 0;
}

}  // namespace RuZiv
