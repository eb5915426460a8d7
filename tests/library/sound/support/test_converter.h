/*
 * Opens a memory stream over an image it keeps and sets a sound converter up on that stream, all
 * for the life of one object. Tests look at result() first, then read the converted bytes through
 * ReadAll or work on state() directly.
 */
#pragma once
// A sound converter over a memory image for the tests, terminated at the
// end.

#include <cstdint>
#include <utility>
#include <vector>

#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/sound/convert/RzSoundConvert.h"

namespace sound_test {

class Converter {
 public:
  explicit Converter(std::vector<std::uint8_t> image, std::int32_t disable = 0) : image_(std::move(image)) {
    stream_ = RuZiv::MemoryStream_Open(image_.data(), static_cast<std::int32_t>(image_.size()));
    // A failed setup does not throw; its code is kept for the test to check.
    result_ = RuZiv::SoundConvert_Setup(&state_, RuZiv::Stream_GetMemoryFuncs(), stream_, disable, 2, 0);
  }
  ~Converter() {
    // The converter was set up on the stream, so it ends before the stream is closed.
    RuZiv::SoundConvert_Terminate(&state_);
    RuZiv::MemoryStream_Close(stream_);
  }
  // A copy would terminate the same converter and close the same stream twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  int result() const { return result_; }
  RuZiv::SoundConvertState* state() { return &state_; }
  // Everything from the current place, read in pieces of `piece` bytes.
  std::vector<std::uint8_t> ReadAll(std::int64_t piece = 1000) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(piece));
    // The bound ends the test even if the reads never come to 0.
    for (int guard = 0; guard < 1000000; ++guard) {
      const std::int64_t got = RuZiv::SoundConvert_Read(&state_, buffer.data(), piece);
      if (got == 0) break;
      out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    return out;
  }

 private:
  std::vector<std::uint8_t> image_;
  RuZiv::MemoryStream* stream_ = nullptr;
  RuZiv::SoundConvertState state_{};
  int result_ = -1;
};

}  // namespace sound_test
