/*
 * Builds sound files in memory and decodes them again with the reference libraries. Wave lays out
 * RIFF chunks by hand, so that sizes and chunk order can be set freely, while the two encoders
 * feed PCM to libvorbis or libopus and gather the pages libogg makes of the packets. The reference
 * decoders run the opposite way, from the bytes of a file to one run of 16-bit PCM. A library call
 * that is checked and fails throws std::runtime_error with the call's name.
 */
#include "tests/library/sound/support/sound_data.h"

#include <ogg/ogg.h>
#include <opus.h>
#include <opusfile.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tests/support/byte_builder.h"

namespace sound_test {

std::vector<std::int16_t> Sine(int frames, int channels, int rate, double hertz, double amplitude) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // Each channel gets the same value. At 441 Hz and a rate of 44100 a period is 100 frames, so
    // frame 25 holds the peak. `amplitude` must stay within 32767 to fit the sample.
    const auto value =
        static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hertz * i / rate)));
    for (int c = 0; c < channels; ++c) samples[static_cast<std::size_t>(i) * channels + c] = value;
  }
  return samples;
}

std::vector<std::uint8_t> Bytes(const std::vector<std::int16_t>& samples) {
  test_support::ByteBuilder out;
  for (std::int16_t s : samples) out.I16(s);
  return out.bytes();
}

namespace {

// Writes a chunk of exactly smplBytes payload bytes, zero but for the loop fields. put32 drops
// what falls past the end, so a small smplBytes gives a chunk cut short: with 46, only the lower
// two bytes of loopStart are written.
void AppendSampler(test_support::ByteBuilder& out, const WaveLayout& layout) {
  out.Raw("smpl").U32(layout.smplBytes);
  std::vector<std::uint8_t> payload(layout.smplBytes, 0);
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4 && at + i < payload.size(); ++i)
      payload[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  // One loop; its record begins at 36, which puts its start at 44 and its end at 48.
  put32(28, 1);
  put32(44, layout.loopStart);
  put32(48, layout.loopEnd);
  out.Raw(payload);
  // RIFF chunks begin at even offsets; the pad byte is not counted in the chunk's size.
  if (layout.smplBytes & 1) out.U8(0);
}

}  // namespace

std::vector<std::uint8_t> Wave(const WaveLayout& layout, const std::vector<std::uint8_t>& data) {
  test_support::ByteBuilder body;
  // Bytes in a frame: 2 channels of 16 bits give 4.
  const std::uint16_t align = static_cast<std::uint16_t>(layout.channels * layout.bits / 8);
  body.Raw("WAVE");
  body.Raw("fmt ").U32(layout.fmtBytes).U16(1).U16(layout.channels).U32(layout.rate).U32(layout.rate * align);
  body.U16(align).U16(layout.bits);
  // The 16 bytes before this are written whatever fmtBytes says; from 18 on, a zero extension size
  // follows and zeros fill the rest.
  if (layout.fmtBytes >= 18) body.U16(0).Fill(layout.fmtBytes - 18, 0);
  if (layout.smplBytes != 0 && layout.smplBeforeData) AppendSampler(body, layout);
  // The claim changes only the size field. A claim of 1000 over 400 bytes of data still writes 400
  // bytes, and the padding goes by the real size.
  const auto claimed =
      layout.claimedDataBytes >= 0 ? static_cast<std::uint32_t>(layout.claimedDataBytes) : data.size();
  body.Raw("data").U32(static_cast<std::uint32_t>(claimed)).Raw(data);
  if (data.size() & 1) body.U8(0);
  if (layout.smplBytes != 0 && !layout.smplBeforeData) AppendSampler(body, layout);
  test_support::ByteBuilder out;
  // The RIFF size counts all that follows it, from "WAVE" through the last pad byte.
  out.Raw("RIFF").U32(static_cast<std::uint32_t>(body.bytes().size())).Raw(body.bytes());
  return out.bytes();
}

std::vector<std::uint8_t> Wave16(const std::vector<std::int16_t>& samples, std::uint16_t channels,
                                 std::uint32_t rate) {
  WaveLayout layout;
  layout.channels = channels;
  layout.rate = rate;
  return Wave(layout, Bytes(samples));
}

namespace {

// Copies the page at once, since its pointers lead into the stream's own memory, which later calls
// on the stream reuse.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Unlike ogg_stream_pageout, a flush gives out pages that are not yet full, so nothing stays
// waiting in the stream.
void Flush(ogg_stream_state& stream, std::vector<std::uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                                       const std::vector<std::string>& comments) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
    throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  for (const std::string& c : comments) vorbis_comment_add(&comment, c.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  std::vector<std::uint8_t> out;
  // Audio must begin on a page of its own, so the three header packets are flushed out before any
  // block is coded.
  Flush(stream, out);

  const std::size_t frames = samples.size() / channels;
  constexpr std::size_t kChunk = 1024;
  bool ended = false;
  for (std::size_t at = 0; !ended;) {
    const std::size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      // Writing 0 frames marks the end of the input. The loop then drains the encoder once more,
      // which yields the final blocks, and leaves. Empty input comes here on the first pass.
      vorbis_analysis_wrote(&dsp, 0);
      ended = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      // libvorbis takes one float array per channel in the range -1 to 1, so the interleaved
      // samples are split up and -32768 becomes -1.0.
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    // One chunk may complete no block or several, so blocks, packets and pages are each drained
    // until none is left.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
  }
  Flush(stream, out);
  // Taken down in reverse: the block and the analysis state refer to what was set up before them,
  // and `info` goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<std::uint8_t> EncodeOpus(const std::vector<std::int16_t>& samples, int channels) {
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(48000, channels, OPUS_APPLICATION_AUDIO, &error);
  if (encoder == nullptr) throw std::runtime_error("opus_encoder_create");
  // The encoder delays its output by this many frames. The header tells decoders to drop them, and
  // the loop below codes as many more, so that the last samples still come out.
  int preSkip = 0;
  opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&preSkip));
  ogg_stream_state stream;
  ogg_stream_init(&stream, 2);
  std::vector<std::uint8_t> out;

  test_support::ByteBuilder head;
  // The closing 0 is channel mapping family 0, which covers mono and stereo only, so `channels`
  // must be 1 or 2.
  head.Raw("OpusHead").U8(1).U8(static_cast<std::uint8_t>(channels)).U16(static_cast<std::uint16_t>(preSkip));
  head.U32(48000).U16(0).U8(0);
  test_support::ByteBuilder tags;
  tags.Raw("OpusTags").U32(4).Raw("test").U32(0);
  std::vector<std::uint8_t> headBytes = head.bytes();
  std::vector<std::uint8_t> tagBytes = tags.bytes();
  ogg_packet packet{};
  packet.packet = headBytes.data();
  packet.bytes = static_cast<long>(headBytes.size());
  packet.b_o_s = 1;
  ogg_stream_packetin(&stream, &packet);
  // Ogg Opus wants the identification header alone on the first page and the audio to start on a
  // new page after the tags, hence a flush after each.
  Flush(stream, out);
  packet = {};
  packet.packet = tagBytes.data();
  packet.bytes = static_cast<long>(tagBytes.size());
  packet.packetno = 1;
  ogg_stream_packetin(&stream, &packet);
  Flush(stream, out);

  constexpr int kFrame = 960;
  const std::size_t frames = samples.size() / channels;
  std::vector<std::int16_t> block(static_cast<std::size_t>(kFrame) * channels);
  std::vector<unsigned char> encoded(4000);
  std::int64_t granule = 0;
  std::int64_t number = 2;
  for (std::size_t at = 0; at < frames + preSkip; at += kFrame) {
    // Every packet codes a full 960 frames, so what the samples do not fill must be silence and
    // not the previous block.
    std::fill(block.begin(), block.end(), 0);
    for (std::size_t i = 0; i < kFrame && at + i < frames; ++i)
      for (int c = 0; c < channels; ++c) block[i * channels + c] = samples[(at + i) * channels + c];
    const int bytes =
        opus_encode(encoder, block.data(), kFrame, encoded.data(), static_cast<int>(encoded.size()));
    if (bytes < 0) throw std::runtime_error("opus_encode");
    const bool last = at + kFrame >= frames + preSkip;
    // The last granule position is the true end and not a multiple of 960, which makes decoders
    // trim the padding. With 48000 frames and a pre-skip of 312 there are 51 packets, 48960
    // frames, but the last position is 48312; less the pre-skip, 48000 frames are heard.
    granule = last ? static_cast<std::int64_t>(frames) + preSkip : granule + kFrame;
    packet = {};
    packet.packet = encoded.data();
    packet.bytes = bytes;
    packet.granulepos = granule;
    packet.packetno = number++;
    packet.e_o_s = last ? 1 : 0;
    // libogg copies the packet's bytes, so `encoded` can be used again for the next one.
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
  }
  Flush(stream, out);
  ogg_stream_clear(&stream);
  opus_encoder_destroy(encoder);
  return out;
}

namespace {

// The bytes as a seekable source of vorbisfile's own.
struct MemorySource {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

// Follows fread: it returns whole items, and 0 at the end. SourceSeek keeps `at` within the bytes,
// so the subtraction cannot wrap.
std::size_t SourceRead(void* buffer, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemorySource*>(source);
  const std::size_t n = std::min(size * count, s->bytes->size() - s->at) / size;
  std::memcpy(buffer, s->bytes->data() + s->at, n * size);
  s->at += n * size;
  return n;
}

int SourceSeek(void* source, ogg_int64_t offset, int origin) {
  auto* s = static_cast<MemorySource*>(source);
  const std::int64_t base = origin == SEEK_SET   ? 0
                            : origin == SEEK_CUR ? static_cast<std::int64_t>(s->at)
                                                 : static_cast<std::int64_t>(s->bytes->size());
  const std::int64_t target = base + offset;
  // A target equal to the size is allowed, as vorbisfile seeks to the end to learn the length. A
  // refused seek leaves the place as it was.
  if (target < 0 || target > static_cast<std::int64_t>(s->bytes->size())) return -1;
  s->at = static_cast<std::size_t>(target);
  return 0;
}

long SourceTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

}  // namespace

std::vector<std::uint8_t> ReferenceVorbisDecode(const std::vector<std::uint8_t>& ogg) {
  OggVorbis_File file;
  MemorySource source{&ogg, 0};
  // No close callback: the bytes stay the caller's, and ov_clear frees only vorbisfile's own
  // state.
  const ov_callbacks callbacks{SourceRead, SourceSeek, nullptr, SourceTell};
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
    throw std::runtime_error("ov_open_callbacks");
  std::vector<std::uint8_t> pcm;
  char buffer[4096];
  for (;;) {
    int link = 0;
    const long got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &link);
    // OV_HOLE is negative too, so it is tested before the end: a gap in the data is skipped, while
    // 0 or another error ends the decode with what came before.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    pcm.insert(pcm.end(), buffer, buffer + got);
  }
  ov_clear(&file);
  return pcm;
}

std::vector<std::uint8_t> ReferenceOpusDecode(const std::vector<std::uint8_t>& ogg) {
  int error = 0;
  OggOpusFile* file = op_open_memory(ogg.data(), ogg.size(), &error);
  if (file == nullptr) throw std::runtime_error("op_open_memory");
  const int channels = op_channel_count(file, -1);
  std::vector<std::uint8_t> pcm;
  // Room for 5760 frames, the 120 ms at 48 kHz that a packet may hold, of eight channels twice
  // over.
  std::vector<opus_int16> buffer(5760 * 2 * 8);
  for (;;) {
    const int frames = op_read(file, buffer.data(), static_cast<int>(buffer.size()), nullptr);
    if (frames <= 0) break;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
    // op_read counts frames per channel, so 960 stereo frames are 3840 bytes, taken in the
    // machine's own byte order.
    pcm.insert(pcm.end(), bytes, bytes + static_cast<std::size_t>(frames) * channels * 2);
  }
  op_free(file);
  return pcm;
}

}  // namespace sound_test
