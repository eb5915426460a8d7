#pragma once
// The image blit's walk over the clipped image, made for every pixel rule
// (RzMemImgBlitRules.cpp) and run by MemImgBlit (RzMemImgBlit.cpp).

#include <algorithm>
#include <cstdint>

#include "library/image/rasteriser/RzMemImgRule.h"

namespace RuZiv {

namespace memimg_blit {

struct BlitArgs {
  const MemImgPixelContext* context;
  std::uint8_t* destination;
  std::int64_t destinationPitch;
  const std::uint8_t* source;
  std::int64_t sourcePitch;
  const std::uint8_t* weight;  // null without a blend-weight image
  std::int64_t weightPitch;
  int width;
  int height;
  bool keyed;
  // The transparency runs when the walk follows them, else null.
  const std::uint8_t* runs;
  const std::uint8_t* runsEnd;
};

struct BlitWalk {
  template <class Rule>
  static void Run(const BlitArgs& a) {
    if (a.runs != nullptr) {
      ThroughRuns<Rule>(a);
    } else if (a.keyed) {
      KeyedRows<Rule>(a);
    } else {
      for (int y = 0; y < a.height; ++y) {
        const Row row = RowOf(a, y);
        Rule::template DrawRow<true>(row.destination, row.source, row.weight, a.width, *a.context);
      }
    }
  }

 private:
  struct Row {
    std::uint8_t* destination;
    const std::uint8_t* source;
    const std::uint8_t* weight;
  };

  static Row RowOf(const BlitArgs& a, int y) {
    return {a.destination + y * a.destinationPitch, a.source + y * a.sourcePitch,
            a.weight != nullptr ? a.weight + y * a.weightPitch : nullptr};
  }

  // Each row is cut into spans of pixels the transparency test treats
  // alike, and each span drawn by the rule's row routine: a tile or a
  // sprite cell taken out of a larger image has no runs of its own, yet
  // its opaque and see-through stretches are just as long.
  template <class Rule>
  static void KeyedRows(const BlitArgs& a) {
    const MemImgPixelContext& context = *a.context;
    for (int y = 0; y < a.height; ++y) {
      const Row row = RowOf(a, y);
      const auto classify = [&](int x) {
        return Rule::Classify(row.source + std::int64_t{x} * Rule::kSourceBytes, context);
      };
      int x = Rule::KeyedRowAhead(row.destination, row.source, a.width, context);
      while (x < a.width) {
        const MemImgVisibility visibility = classify(x);
        const int end = Rule::SpanEnd(row.source, x + 1, a.width, visibility, context);
        if (visibility != MemImgVisibility::Skip) {
          std::uint8_t* d = row.destination + std::int64_t{x} * Rule::kDestinationBytes;
          const std::uint8_t* s = row.source + std::int64_t{x} * Rule::kSourceBytes;
          const std::uint8_t* w = row.weight != nullptr ? row.weight + x : nullptr;
          if (visibility == MemImgVisibility::Plain) {
            Rule::template DrawRow<false>(d, s, w, end - x, context);
          } else {
            Rule::template DrawRow<true>(d, s, w, end - x, context);
          }
        }
        x = end;
      }
    }
  }

  // Transparent runs are passed over whole, opaque runs drawn without a
  // test. A run is cut at the row's end, so a table that does not fit the
  // image can never move a write past it.
  template <class Rule>
  static void ThroughRuns(const BlitArgs& a) {
    const std::uint8_t* run = a.runs;
    for (int y = 0; y < a.height; ++y) {
      const Row row = RowOf(a, y);
      int x = 0;
      while (run < a.runsEnd) {
        const std::uint8_t code = *run++;
        if (code >= kMemImgRunRowEnd) break;
        const int n = std::min((code & 0x3F) + 1, a.width - x);
        const int kind = code >> 6;
        std::uint8_t* d = row.destination + std::int64_t{x} * Rule::kDestinationBytes;
        const std::uint8_t* s = row.source + std::int64_t{x} * Rule::kSourceBytes;
        const std::uint8_t* w = row.weight != nullptr ? row.weight + x : nullptr;
        if (kind == kMemImgRunOpaque) {
          Rule::template DrawRow<false>(d, s, w, n, *a.context);
        } else if (kind == kMemImgRunPartial) {
          Rule::template DrawRow<true>(d, s, w, n, *a.context);
        }
        x += n;
      }
    }
  }
};

}  // namespace memimg_blit

}  // namespace RuZiv
