#pragma once
// The stretched blit's walk: its 16.16 stepping over the clipped
// rectangle, made for every pixel rule (RzMemImgStretchRules.cpp) and run
// by MemImgStretchBlit (RzMemImgStretchBlit.cpp).

#include <cstdint>
#include <cstring>

#include "library/image/rasteriser/RzMemImgRule.h"

namespace RuZiv {

namespace memimg_stretch {

inline constexpr std::int64_t kOne = 65536;

// One axis of the stepping.
struct Axis {
  std::int64_t step;
  std::int64_t startAccumulator;
  std::int64_t startSource;  // column or row of the first visible pixel
  int direction;             // +1, or -1 when mirrored
};

struct StretchArgs {
  const MemImgPixelContext* context;
  std::uint8_t* destination;  // first visible pixel
  std::int64_t destinationPitch;
  const std::uint8_t* source;  // pixel (0, 0)
  std::int64_t sourcePitch;
  const std::uint8_t* weight;  // pixel (0, 0), or null
  std::int64_t weightPitch;
  int width;
  int height;
  Axis x;
  Axis y;
  bool keyed;
  // The images share no bytes, so a destination row drawn from the same
  // source row as the one above it may be copied from there.
  bool rowsReusable;
};

// A plain copy: no transparency test, no weight, the pixel written whole.
template <class Rule, bool Keyed>
inline constexpr bool kPlainCopy = !Keyed && Rule::kWholeCopy && Rule::kKind == kMemImgKind32 && !Rule::kAlphaSource;

struct StretchWalk {
  template <class Rule>
  static void Run(const StretchArgs& a) {
    if (a.keyed) {
      Rows<Rule, true>(a);
    } else {
      Rows<Rule, false>(a);
    }
  }

 private:
  template <class Rule, bool Keyed>
  static void Rows(const StretchArgs& a) {
    std::int64_t accumulator = a.y.startAccumulator;
    std::int64_t row = a.y.startSource;
    std::uint8_t* destination = a.destination;
    std::int64_t previousRow = -1;
    for (int line = 0; line < a.height; ++line) {
      if (kPlainCopy<Rule, Keyed> && a.rowsReusable && row == previousRow) {
        std::memcpy(destination, destination - a.destinationPitch, static_cast<std::size_t>(a.width) * 4);
      } else {
        const std::uint8_t* weight = a.weight != nullptr ? a.weight + row * a.weightPitch : nullptr;
        Row<Rule, Keyed>(a, destination, a.source + row * a.sourcePitch, weight);
      }
      previousRow = row;
      destination += a.destinationPitch;
      if (line + 1 == a.height) break;
      accumulator -= kOne;
      while (accumulator <= 0) {
        accumulator += a.y.step;
        row += a.y.direction;
      }
    }
  }

  // The transparency test runs once per source pixel reached.
  template <class Rule, bool Keyed>
  static void Row(const StretchArgs& a, std::uint8_t* d, const std::uint8_t* sourceRow,
                  const std::uint8_t* weightRow) {
    const MemImgPixelContext& context = *a.context;
    std::int64_t accumulator = a.x.startAccumulator;
    std::int64_t column = a.x.startSource;
    const std::uint8_t* s = sourceRow + column * Rule::kSourceBytes;
    const std::uint8_t* w = weightRow != nullptr ? weightRow + column : nullptr;
    const std::int64_t sourceStep = std::int64_t{a.x.direction} * Rule::kSourceBytes;
    if constexpr (kPlainCopy<Rule, Keyed>) {
      // A plain copy needs no transparency test and no weight; in an
      // enlargement the source moves at most one pixel per destination
      // pixel, which needs no branch.
      if (a.x.step >= kOne) {
        int i = 0;
        if constexpr (Rule::kForm == MemImgSourceForm::Direct) {
          if (a.x.step == 2 * kOne && a.x.direction > 0) {
            // Twice the size: every source pixel fills two destination
            // pixels, except a first pixel that clipping left alone.
            if (accumulator == kOne) {
              StorePixel32(d, Rule::Colour(s, context));
              d += 4;
              s += 4;
              if (++i == a.width) return;
            }
            const int pairs = memimg_vector::DoubleRow32(d, s, (a.width - i) / 2);
            d += 8 * std::int64_t{pairs};
            s += 4 * std::int64_t{pairs};
            i += 2 * pairs;
            if (i == a.width) return;
            accumulator = a.x.step;
          }
        }
        for (;;) {
          StorePixel32(d, Rule::Colour(s, context));
          d += 4;
          if (++i == a.width) break;
          accumulator -= kOne;
          const bool advance = accumulator <= 0;
          accumulator += advance ? a.x.step : 0;
          s += advance ? sourceStep : 0;
        }
        return;
      }
      for (int i = 0;;) {
        StorePixel32(d, Rule::Colour(s, context));
        d += 4;
        if (++i == a.width) break;
        accumulator -= kOne;
        while (accumulator <= 0) {
          accumulator += a.x.step;
          s += sourceStep;
        }
      }
      return;
    }
    MemImgVisibility visibility = Keyed ? Rule::Classify(s, context) : MemImgVisibility::Weighted;
    for (int i = 0;;) {
      if constexpr (Keyed) {
        if (visibility == MemImgVisibility::Plain) {
          Rule::template Draw<false>(d, s, w, context);
        } else if (visibility == MemImgVisibility::Weighted) {
          Rule::template Draw<true>(d, s, w, context);
        }
      } else {
        Rule::template Draw<true>(d, s, w, context);
      }
      d += Rule::kDestinationBytes;
      if (++i == a.width) break;
      accumulator -= kOne;
      if (accumulator <= 0) {
        do {
          accumulator += a.x.step;
          s += sourceStep;
          if (w != nullptr) w += a.x.direction;
        } while (accumulator <= 0);
        if constexpr (Keyed) visibility = Rule::Classify(s, context);
      }
    }
  }
};

}  // namespace memimg_stretch

}  // namespace RuZiv
