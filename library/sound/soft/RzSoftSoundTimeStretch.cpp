// Time stretch by pitch-synchronous overlap-add: the source is cut at
// intervals of one detected pitch period; to shorten, one period at a time
// is dropped by cross-fading it into the next, to lengthen one is repeated
// by cross-fading the next back into it; between the joints whole runs
// are copied, their length chosen so that the overall ratio comes out.

#include <algorithm>
#include <cmath>

#include "library/sound/soft/RzSoftSound_Internal.h"

namespace RuZiv {

namespace {

// The arithmetic of each sample format: silence, the period search's
// product and the cross-fade.
struct Pcm8 {
  using Sample = std::uint8_t;
  using Sum = std::int32_t;
  static constexpr Sample kSilence = 128;
  static Sum Product(Sample a, Sample b) { return ((a - 128) * (b - 128)) / 128; }
  static Sample Fade(std::int64_t p, std::int64_t m, Sample from, Sample to) {
    return static_cast<Sample>(((p - m) * from + m * to) / p);
  }
};

struct Pcm16 {
  using Sample = std::int16_t;
  using Sum = std::int32_t;
  static constexpr Sample kSilence = 0;
  static Sum Product(Sample a, Sample b) { return (a * b) / 32768; }
  static Sample Fade(std::int64_t p, std::int64_t m, Sample from, Sample to) {
    return static_cast<Sample>(((p - m) * from + m * to) / p);
  }
};

struct Float32 {
  using Sample = float;
  using Sum = float;
  static constexpr Sample kSilence = 0.0f;
  static Sum Product(Sample a, Sample b) { return a * b; }
  static Sample Fade(std::int64_t p, std::int64_t m, Sample from, Sample to) {
    return (static_cast<float>(p - m) * from + static_cast<float>(m) * to) / static_cast<float>(p);
  }
};

struct StretchPlan {
  std::int64_t n5;
  std::int64_t n10;
  std::int64_t n20;
  std::int64_t headRoom;
  // The length ratio source / destination in 1/512 steps.
  std::int64_t q;
};

// One channel of interleaved frames. In the guarded form (the tail),
// frames past the end read as silence and writes past the end are dropped.
template <typename F>
class Channel {
 public:
  using Sample = typename F::Sample;
  Channel(const Sample* x, std::int64_t ls, Sample* y, std::int64_t ld, int stride)
      : x_(x), ls_(ls), y_(y), ld_(ld), stride_(stride) {}

  Sample In(std::int64_t i) const { return i < ls_ ? x_[i * stride_] : F::kSilence; }
  void Out(std::int64_t i, Sample v) {
    if (i < ld_) y_[i * stride_] = v;
  }
  std::int64_t SourceLength() const { return ls_; }
  std::int64_t DestinationLength() const { return ld_; }

  // The first lag whose correlation beats every earlier one and 0; the
  // shortest lag when none is above 0.
  std::int64_t FindPeriod(std::int64_t s, const StretchPlan& plan) const {
    std::int64_t period = plan.n5;
    typename F::Sum best = 0;
    for (std::int64_t lag = plan.n5; lag <= plan.n20; ++lag) {
      typename F::Sum sum = 0;
      for (std::int64_t i = 0; i < plan.n10; ++i) sum += F::Product(In(s + i), In(s + lag + i));
      if (sum > best) {
        best = sum;
        period = lag;
      }
    }
    return period;
  }

 private:
  const Sample* x_;
  std::int64_t ls_;
  Sample* y_;
  std::int64_t ld_;
  int stride_;
};

// One step at source position s and destination position d; both advance.
// `guarded`: a step of the tail, whose copy runs only with room for it; a
// step without its copy advances by just what it wrote, so no destination
// frame is skipped.
template <typename F>
void ShortenStep(Channel<F>& ch, const StretchPlan& plan, std::int64_t& s, std::int64_t& d, bool guarded) {
  const std::int64_t p = ch.FindPeriod(s, plan);
  for (std::int64_t m = 0; m < p; ++m) ch.Out(d + m, F::Fade(p, m, ch.In(s + m), ch.In(s + p + m)));
  std::int64_t k = p;
  const bool copy = !guarded || (ch.DestinationLength() - d > p && ch.SourceLength() - s > 2 * p);
  if (copy) {
    k = ((p * 262144) / (plan.q - 512) + 256) / 512;
    std::int64_t c = k - p;
    if (s + 2 * p + c > ch.SourceLength()) {
      c = ch.SourceLength() - s - 2 * p;
      k = c + p;
    }
    if (d + p + c > ch.DestinationLength()) {
      c = ch.DestinationLength() - d - p;
      k = ch.DestinationLength() - d;
    }
    for (std::int64_t m = 0; m < c; ++m) ch.Out(d + p + m, ch.In(s + 2 * p + m));
  }
  s += p + k;
  d += k;
}

template <typename F>
void LengthenStep(Channel<F>& ch, const StretchPlan& plan, std::int64_t& s, std::int64_t& d, bool guarded) {
  const std::int64_t p = ch.FindPeriod(s, plan);
  for (std::int64_t m = 0; m < p; ++m) {
    ch.Out(d + m, ch.In(s + m));
    ch.Out(d + p + m, F::Fade(p, m, ch.In(s + p + m), ch.In(s + m)));
  }
  std::int64_t k = p;
  const bool copy = !guarded || (ch.DestinationLength() - d > 2 * p && ch.SourceLength() - s > p);
  if (copy) {
    k = ((plan.q * p * 512) / (512 - plan.q) + 256) / 512;
    std::int64_t c = k - p;
    if (s + p + c > ch.SourceLength()) {
      c = ch.SourceLength() - s - p;
      k = ch.SourceLength() - s;
    }
    if (d + 2 * p + c > ch.DestinationLength()) {
      c = ch.DestinationLength() - d - 2 * p;
      k = c + p;
    }
    for (std::int64_t m = 0; m < c; ++m) ch.Out(d + 2 * p + m, ch.In(s + p + m));
  }
  s += k;
  d += k + p;
}

template <typename F>
void StretchChannel(Channel<F> ch, const StretchPlan& plan) {
  const std::int64_t ls = ch.SourceLength();
  const std::int64_t ld = ch.DestinationLength();
  const bool shorten = ls > ld;
  auto step = [&](std::int64_t& s, std::int64_t& d, bool guarded) {
    if (shorten) {
      ShortenStep(ch, plan, s, d, guarded);
    } else {
      LengthenStep(ch, plan, s, d, guarded);
    }
  };
  std::int64_t s = 0;
  std::int64_t d = 0;
  if (plan.headRoom < ls) {
    while (d + plan.headRoom < ld) {
      step(s, d, false);
      if (s + plan.headRoom >= ls) break;
    }
  }
  while (d < ld && s < ls) step(s, d, true);
  for (; d < ld; ++d) ch.Out(d, F::kSilence);
}

template <typename F>
void StretchAll(const SoftSoundHandleData& src, SoftSoundHandleData& dst, const StretchPlan& plan) {
  const int channels = src.format.nChannels;
  const auto* x = reinterpret_cast<const typename F::Sample*>(src.sampleData);
  auto* y = reinterpret_cast<typename F::Sample*>(dst.sampleData);
  for (int c = 0; c < channels; ++c)
    StretchChannel(Channel<F>(x + c, src.sampleCount, y + c, dst.sampleCount, channels), plan);
}

// The search lengths from the rate; below 200 Hz they are kept at one
// frame or more, so that a period is never 0.
StretchPlan MakePlan(std::uint32_t rate, std::int64_t ls, std::int64_t ld) {
  StretchPlan plan{};
  plan.n10 = std::max<std::int64_t>(static_cast<std::int64_t>(rate * 0.01), 1);
  plan.n5 = std::max<std::int64_t>(static_cast<std::int64_t>(rate * 0.005), 1);
  plan.n20 = std::max<std::int64_t>(static_cast<std::int64_t>(rate * 0.02), plan.n5);
  plan.headRoom = 2 * plan.n20;
  plan.q = static_cast<std::int64_t>(static_cast<double>(ls) / static_cast<double>(ld) * 512.0);
  // A source longer than the destination by less than 1/512 of it would
  // divide by zero in the shortening step: the nearest ratio that does not
  // drops periods as rarely as possible.
  if (ls > ld) plan.q = std::max<std::int64_t>(plan.q, 513);
  return plan;
}

}  // namespace

int SoftSound_TimeStretch(ObjectHandle source, ObjectHandle destination) {
  SoftSoundHandleData* src = SoftSound_LookupPlain(source);
  SoftSoundHandleData* dst = SoftSound_LookupPlain(destination);
  if (src == nullptr || dst == nullptr || !SoftSound_SameFormat(*src, *dst) ||
      src->sampleCount == dst->sampleCount)
    return -1;
  const int channels = src->format.nChannels;
  if (channels != 1 && channels != 2) return 0;
  if (src->sampleCount == 0 || dst->sampleCount == 0) return 0;
  const StretchPlan plan = MakePlan(src->format.nSamplesPerSec, src->sampleCount, dst->sampleCount);
  const int bits = src->format.wBitsPerSample;
  if (src->format.wFormatTag == 1 && bits == 8) {
    StretchAll<Pcm8>(*src, *dst, plan);
  } else if (src->format.wFormatTag == 1 && bits == 16) {
    StretchAll<Pcm16>(*src, *dst, plan);
  } else if (SoftSound_IsFloat(*src) && bits == 32) {
    StretchAll<Float32>(*src, *dst, plan);
  }
  return 0;
}

}  // namespace RuZiv
