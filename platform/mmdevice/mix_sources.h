#pragma once
// Sound sources of this process besides the layer's own sounds (the outside
// MIDI player's synthesiser). They do not open a device of their own: there
// is one output, and whoever mixes for it adds every registered source to
// its sum, so that the sources share the device, the limiter and the
// output's pace with everything else.

#include <cstdint>

namespace mmdevice {

class MixSource {
 public:
  virtual ~MixSource() = default;
  // Adds the next `frames` stereo frames at `rate` Hz to `stereo`
  // (interleaved left and right, full scale 1.0). Runs on the mixing
  // thread.
  virtual void AddTo(float* stereo, std::uint32_t frames, std::uint32_t rate) = 0;
};

void AddMixSource(MixSource* source);
// Returns once no mixing pass uses the source any more.
void RemoveMixSource(MixSource* source);
// Whether any source is registered; one atomic read, for the mixer's pass
// without one.
bool HaveMixSources();
// Adds every registered source's next `frames` frames to `stereo`.
void MixSourcesInto(float* stereo, std::uint32_t frames, std::uint32_t rate);

}  // namespace mmdevice
