/*
 * Runs the renderer in measuring mode, then takes the widest line and the lowest line bottom from
 * the tables it filled.
 */
#include "game/pictures/text/text_measure.h"

#include <algorithm>

#include "game/pictures/text/text_renderer.h"

std::array<std::int32_t, 2> MeasureTextBlock(TextBlock& block) {
  RenderText(block, false, 1.0, 1.0, 0.0);
  std::array<std::int32_t, 2> size{};
  for (const std::int32_t width : block.lineWidths) size[0] = std::max(size[0], width);
  // The tables can differ in length: line breaks and choice texts resize the heights alone.
  const std::size_t lines = std::min(block.lineTops.size(), block.lineHeights.size());
  for (std::size_t i = 0; i < lines; ++i)
    size[1] = std::max(size[1], block.lineTops[i] + block.lineHeights[i]);
  return size;
}
