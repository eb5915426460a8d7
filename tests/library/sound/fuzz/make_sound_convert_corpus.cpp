// Writes the seed corpus of sound_convert_fuzz: small files of every kind
// the converter reads: RIFF WAVE of 8- and 16-bit PCM and of float data,
// with and without a loop, RF64, Ogg Vorbis with loop comments, Ogg Opus,
// Ogg chains whose channel count changes, plain MPEG audio frames, MPEG
// audio inside a WAVE, and FFmpeg-made M4A and WMA.
//
//   make_sound_convert_corpus tests/library/sound/fuzz/corpus/sound_convert

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/ogg_pages.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/support/byte_builder.h"

namespace {

using namespace sound_test;
using Bytes8 = std::vector<std::uint8_t>;

std::string g_folder;

void Write(const std::string& name, const Bytes8& file) {
  std::ofstream out(g_folder + "/" + name + ".bin", std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// A RIFF or RF64 file around the chunks given after "WAVE".
Bytes8 Riff(const char* id, const Bytes8& chunks) {
  test_support::ByteBuilder out;
  out.Raw(id).U32(static_cast<std::uint32_t>(chunks.size() + 4)).Raw("WAVE").Raw(chunks);
  return out.bytes();
}

Bytes8 Ramp8(std::size_t count) {
  Bytes8 bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(128 + (i * 37) % 64);
  return bytes;
}

void WritePcmWaves() {
  for (std::uint16_t channels : {1, 2}) {
    const std::string suffix = channels == 1 ? "_mono" : "_stereo";
    Write("wav_pcm16" + suffix, Wave16(Sine(300, channels, 22050, 440, 8000), channels, 22050));
    WaveLayout eight;
    eight.channels = channels;
    eight.rate = 11025;
    eight.bits = 8;
    Write("wav_pcm8" + suffix, Wave(eight, Ramp8(400 * channels)));
  }
  WaveLayout shortFormat;
  shortFormat.fmtBytes = 16;
  Write("wav_fmt16", Wave(shortFormat, Bytes(Sine(200, 2, 44100, 440, 8000))));
  for (bool before : {false, true}) {
    WaveLayout loop;
    loop.channels = 1;
    loop.smplBytes = 60;
    loop.smplBeforeData = before;
    loop.loopStart = 50;
    loop.loopEnd = 250;
    Write(before ? "wav_smpl_before_data" : "wav_smpl_after_data", Wave(loop, Bytes(Sine(300, 1, 44100, 440, 8000))));
  }
  WaveLayout longer;
  longer.channels = 1;
  longer.claimedDataBytes = 100000;
  Write("wav_data_longer_than_file", Wave(longer, Bytes(Sine(200, 1, 44100, 440, 8000))));
}

void WriteFloatWave() {
  test_support::ByteBuilder chunks;
  chunks.Raw("fmt ").U32(18).U16(3).U16(2).U32(22050).U32(22050 * 8).U16(8).U16(32).U16(0);
  test_support::ByteBuilder data;
  for (int i = 0; i < 400; ++i) data.U32(0x3E800000u ^ static_cast<std::uint32_t>(i * 4099));
  chunks.Raw("data").U32(static_cast<std::uint32_t>(data.bytes().size())).Raw(data.bytes());
  Write("wav_float32_stereo", Riff("RIFF", chunks.bytes()));
}

void WriteRf64() {
  const Bytes8 pcm = Bytes(Sine(400, 2, 44100, 440, 8000));
  test_support::ByteBuilder chunks;
  chunks.Raw("ds64").U32(28).U64(pcm.size() + 72).U64(pcm.size()).U64(pcm.size() / 4).U32(0);
  chunks.Raw("fmt ").U32(16).U16(1).U16(2).U32(44100).U32(44100 * 4).U16(4).U16(16);
  chunks.Raw("data").U32(0xFFFFFFFFu).Raw(pcm);
  test_support::ByteBuilder out;
  out.Raw("RF64").U32(0xFFFFFFFFu).Raw("WAVE").Raw(chunks.bytes());
  Write("rf64_pcm16_stereo", out.bytes());
}

Bytes8 Chain(Bytes8 first, const Bytes8& second) {
  const Bytes8 next = WithSerial(second, 2);
  first.insert(first.end(), next.begin(), next.end());
  return first;
}

void WriteOgg() {
  Write("vorbis_mono", EncodeVorbis(Sine(2000, 1, 8000, 440, 8000), 1, 8000));
  Write("vorbis_stereo_loop", EncodeVorbis(Sine(2000, 2, 8000, 440, 8000), 2, 8000,
                                           {"LOOPSTART=200", "LOOPLENGTH=1000"}));
  Write("vorbis_loop_start_only", EncodeVorbis(Sine(1500, 1, 8000, 440, 8000), 1, 8000, {"LOOPSTART=300"}));
  // Long enough for more than one audio page, so that seeks bisect.
  Write("vorbis_pages", EncodeVorbis(Sine(30000, 2, 44100, 440, 8000), 2, 44100));
  Write("opus_mono", EncodeOpus(Sine(4800, 1, 48000, 440, 8000), 1));
  Write("opus_pages", EncodeOpus(Sine(50000, 1, 48000, 440, 8000), 1));
  // Chains: a mono link, then a stereo one of another serial number.
  Write("vorbis_chain", Chain(EncodeVorbis(Sine(2000, 1, 8000, 440, 8000), 1, 8000),
                              EncodeVorbis(Sine(2000, 2, 8000, 440, 8000), 2, 8000)));
  Write("opus_chain", Chain(EncodeOpus(Sine(2400, 1, 48000, 440, 8000), 1),
                            EncodeOpus(Sine(2400, 2, 48000, 440, 8000), 2)));
  Write("opus_stereo", EncodeOpus(Sine(2400, 2, 48000, 440, 8000), 2));
}

// MPEG layer 3 data behind an ACM format block in a RIFF WAVE.
Bytes8 Mp3Wave(const Bytes8& frames) {
  test_support::ByteBuilder chunks;
  chunks.Raw("fmt ").U32(30).U16(0x55).U16(1).U32(22050).U32(4000).U16(1).U16(0).U16(12);
  chunks.U16(1).U32(0).U16(104).U16(1).U16(1393);
  chunks.Raw("data").U32(static_cast<std::uint32_t>(frames.size())).Raw(frames);
  if (frames.size() & 1) chunks.U8(0);
  return Riff("RIFF", chunks.bytes());
}

void WriteCompressed() {
  Write("mp3_mono_22k", EncodeMp3(Sine(4000, 1, 22050, 440, 8000), 1, 22050, 32));
  Write("mp3_stereo_44k", EncodeMp3(Sine(3000, 2, 44100, 440, 8000), 2, 44100, 64));
  Write("wav_mp3", Mp3Wave(EncodeMp3(Sine(4000, 1, 22050, 440, 8000), 1, 22050, 32)));
  Write("m4a_aac_mono", EncodeWithFfmpeg(Sine(2205, 1, 22050, 440, 8000), 1, 22050, "aac", "ipod"));
  Write("wma_stereo", EncodeWithFfmpeg(Sine(2205, 2, 22050, 440, 8000), 2, 22050, "wmav2", "asf"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_convert_corpus <folder>\n");
    return 2;
  }
  g_folder = argv[1];
  WritePcmWaves();
  WriteFloatWave();
  WriteRf64();
  WriteOgg();
  WriteCompressed();
  return 0;
}
