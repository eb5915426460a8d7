#include "tests/library/sound/support/compressed_data.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <stdexcept>

namespace sound_test {

std::vector<std::uint8_t> EncodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, kbps);
  lame_set_bWriteVbrTag(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("lame_init_params");
  }
  const int frames = static_cast<int>(samples.size()) / channels;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 * 2);
  std::vector<std::int16_t> copy = samples;
  int bytes = channels == 1 ? lame_encode_buffer(lame, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()))
                            : lame_encode_buffer_interleaved(lame, copy.data(), frames, out.data(), static_cast<int>(out.size()));
  if (bytes < 0) throw std::runtime_error("lame_encode_buffer");
  const int tail = lame_encode_flush(lame, out.data() + bytes, static_cast<int>(out.size()) - bytes);
  lame_close(lame);
  if (tail < 0) throw std::runtime_error("lame_encode_flush");
  out.resize(static_cast<std::size_t>(bytes + tail));
  return out;
}

std::vector<std::uint8_t> ReferenceMp3Decode(const std::vector<std::uint8_t>& mp3) {
  mpg123_init();
  int error = 0;
  mpg123_handle* decoder = mpg123_new(nullptr, &error);
  mpg123_param(decoder, MPG123_FLAGS, MPG123_QUIET, 0.0);
  mpg123_open_feed(decoder);
  std::vector<std::uint8_t> pcm;
  std::vector<std::uint8_t> block(1 << 16);
  std::size_t done = 0;
  int result = mpg123_decode(decoder, mp3.data(), mp3.size(), block.data(), block.size(), &done);
  for (;;) {
    pcm.insert(pcm.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(done));
    if (result == MPG123_NEED_MORE || result == MPG123_ERR || result == MPG123_DONE) break;
    result = mpg123_decode(decoder, nullptr, 0, block.data(), block.size(), &done);
  }
  mpg123_delete(decoder);
  return pcm;
}

}  // namespace sound_test
