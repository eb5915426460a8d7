/*
 * Turns 16-bit mono samples into the bytes of a WAVE file or an Ogg Vorbis file, built in memory.
 * The WAVE path is one header followed by the samples. The Vorbis path runs through one
 * VorbisEncoder per file, which holds the libvorbis and libogg state: the header packets must go
 * first, then the samples in chunks, then the end of the stream. Finished pages are appended to
 * the caller's vector along the way.
 */
#include "tools/sample_game/sound/sound_encoding.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/byte_builder.h"

namespace sample_game {

namespace {

// The Ogg stream's serial number: fixed, so the file is the same each time.
constexpr int kStreamSerial = 0x4C48;
constexpr int kChunk = 1024;

// The page only points into the stream's own buffers, which the next call on the stream may reuse,
// so its bytes are copied at once.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's state, released in the order libvorbis asks for.
class VorbisEncoder {
 public:
  explicit VorbisEncoder(float quality) {
    vorbis_info_init(&info_);
    if (vorbis_encode_init_vbr(&info_, 1, kSampleRate, quality) != 0) {
      // A constructor that throws gets no destructor call, so the one structure set up so far is
      // released by hand.
      vorbis_info_clear(&info_);
      throw std::runtime_error("libvorbis refused the encoder settings");
    }
    vorbis_comment_init(&comment_);
    // The analysis state keeps a pointer to info_, so info_ must stay in place and outlive it.
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, kStreamSerial);
  }
  ~VorbisEncoder() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  // A copy would release the same libvorbis memory a second time.
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;

  void WriteHeaders(const std::vector<std::string>& tags, std::vector<std::uint8_t>& out) {
    // The tags must be in before the header packets are made, because the second packet is packed
    // from them.
    for (const std::string& tag : tags) vorbis_comment_add(&comment_, tag.c_str());
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // Flushing, rather than waiting for a full page, makes the audio start on a fresh page, as
    // Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) AppendPage(out, page);
  }

  // Hands `count` samples to the encoder (0 ends the stream) and writes the
  // pages that are complete.
  void Feed(const std::int16_t* samples, int count, std::vector<std::uint8_t>& out) {
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp_, count);
      // One array per channel, so mono fills only buffer[0]. -32768 becomes -1.0 and 16384 becomes
      // 0.5.
      for (int i = 0; i < count; ++i) buffer[0][i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    vorbis_analysis_wrote(&dsp_, count);
    // The encoder holds samples back until it has enough for a block, so one call may yield no
    // block or several.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) AppendPage(out, page);
      }
    }
  }

  void Finish(std::vector<std::uint8_t>& out) {
    Feed(nullptr, 0, out);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) AppendPage(out, page);
  }

 private:
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
};

}  // namespace

std::vector<std::uint8_t> EncodeWave(const Samples& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  test_support::ByteBuilder out;
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's head make 36. 1000 samples give 2000 data bytes, a RIFF size of 2036 and a file
  // of 2044 bytes.
  out.Raw("RIFF").U32(36 + dataBytes).Raw("WAVE");
  out.Raw("fmt ").U32(16).U16(1).U16(1).U32(kSampleRate).U32(kSampleRate * 2).U16(2).U16(16);
  out.Raw("data").U32(dataBytes);
  for (std::int16_t sample : samples) out.I16(sample);
  return out.bytes();
}

std::vector<std::uint8_t> EncodeOggVorbis(const Samples& samples, float quality,
                                          const std::vector<std::string>& comments) {
  std::vector<std::uint8_t> out;
  VorbisEncoder encoder(quality);
  encoder.WriteHeaders(comments, out);
  // 2500 samples go in as 1024, 1024 and 452. With no samples the loop is skipped, since a Feed of
  // 0 would end the stream; Finish does that.
  for (std::size_t at = 0; at < samples.size(); at += kChunk) {
    const int count = static_cast<int>(std::min<std::size_t>(kChunk, samples.size() - at));
    encoder.Feed(samples.data() + at, count, out);
  }
  encoder.Finish(out);
  return out;
}

// For the title tune an eighth is 22050 / 4 = 5512 samples, so this gives LOOPSTART=44096 and
// LOOPLENGTH=132288.
std::vector<std::string> LoopComments(const LoopRange& loop) {
  return {"LOOPSTART=" + std::to_string(loop.start), "LOOPLENGTH=" + std::to_string(loop.length)};
}

}  // namespace sample_game
