#pragma once
// A started sound system (see sound_fixture.h) with helpers to load sounds
// from images made in the test and to play them by hand: each step mixes a
// slice of output and runs the stream update, as the output and stream
// threads would.

#include <cstdint>
#include <vector>

#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/system/RzSoundState.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/library/sound/support/sound_data.h"

namespace sound_test {

class SoundPlayerTest : public SoundSystemTest {
 protected:
  SoundPlayerTest() { Start(); }

  // Loads with the global settings changed as given; the image is kept
  // alive by the fixture.
  RuZiv::ObjectHandle Load(std::vector<std::uint8_t> image, std::int32_t dataType, int buffers = 1,
                           std::int32_t ignoreLoop = 0) {
    images_.push_back(std::move(image));
    RuZiv::SoundLoadSettings settings{};
    RuZiv::Sound_GetLoadSettings(&settings);
    settings.dataType = dataType;
    settings.ignoreLoopInfo = ignoreLoop;
    const std::vector<std::uint8_t>& kept = images_.back();
    return RuZiv::Sound_LoadMemoryImageWithSettings(
        &settings, 1, -1, kept.data(), static_cast<std::int32_t>(kept.size()), buffers, -1, 0, 0);
  }

  static RuZiv::SoundHandleData* Data(RuZiv::ObjectHandle handle) {
    return RuZiv::Sound_LookupHandle(handle, 0);
  }

  // Mixes `frames` frames of 16-bit stereo in slices of `slice`, running
  // the stream update after each; appends to `heard`.
  void Run(std::uint32_t frames, std::uint32_t slice = 441) {
    for (std::uint32_t done = 0; done < frames; done += slice) {
      const std::uint32_t n = std::min(slice, frames - done);
      const std::vector<std::int16_t> out = Mix16(n);
      heard_.insert(heard_.end(), out.begin(), out.end());
      RuZiv::Sound_UpdateStreams();
    }
  }

  // Frames mixed until the sound stops (at most `limit`).
  std::uint32_t RunUntilStopped(RuZiv::ObjectHandle handle, std::uint32_t limit, std::uint32_t slice = 441) {
    std::uint32_t frames = 0;
    while (frames < limit && RuZiv::Sound_IsPlaying(handle) == 1) {
      Run(slice, slice);
      frames += slice;
    }
    return frames;
  }

  std::vector<std::vector<std::uint8_t>> images_;
  std::vector<std::int16_t> heard_;
};

}  // namespace sound_test
