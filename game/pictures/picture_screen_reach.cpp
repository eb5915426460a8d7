/*
 * Keeps far-off coordinates from reaching the graphics layer. A stretched draw is first tested
 * against the draw area, then passed on whole if all four coordinates are within reach. Otherwise
 * each axis is turned into spans of source pixels, and every pairing of a column with a row is
 * drawn as a temporary graph of its own.
 */
#include "game/pictures/picture_screen_reach.h"

#include <vector>

#include "game/pictures/stretch_axis_cut.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace {

// One axis of the draw: whole where both corners are within reach, else
// cut to the source pixels that land on the draw area.
std::vector<StretchSpan> AxisSpans(std::int64_t from, std::int64_t to, int size, std::int64_t low,
                                   std::int64_t high) {
  // One span: all `size` source pixels from 0 on, stretched between the two corners.
  if (InScreenReach(from) && InScreenReach(to)) return {{0, size, from, to}};
  return SourcePixelsOnDrawArea(from, to, size, low, high);
}

}  // namespace

win32::RECT CurrentDrawArea() {
  win32::RECT area{};
  RuZiv::Graphics_DrawArea_Get(&area);
  return area;
}

// Minimum and maximum make the order of the points irrelevant, so mirrored corners work too. A box
// that just touches the area does not count as missing it: with the area's left edge at 0 and a
// margin of 10, a right edge at -11 misses and one at -10 does not.
bool MissesDrawArea(std::initializer_list<std::array<std::int64_t, 2>> points, std::int64_t margin) {
  std::int64_t left = INT64_MAX;
  std::int64_t top = INT64_MAX;
  std::int64_t right = INT64_MIN;
  std::int64_t bottom = INT64_MIN;
  for (const auto& point : points) {
    left = std::min(left, point[0]);
    right = std::max(right, point[0]);
    top = std::min(top, point[1]);
    bottom = std::max(bottom, point[1]);
  }
  const win32::RECT area = CurrentDrawArea();
  return right + margin < area.left || left - margin > area.right || bottom + margin < area.top ||
         top - margin > area.bottom;
}

void DrawStretchedWithinReach(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int graph,
                              int transparent) {
  if (MissesDrawArea({{x1, y1}, {x2, y2}})) return;
  if (InScreenReach(x1) && InScreenReach(y1) && InScreenReach(x2) && InScreenReach(y2)) {
    RuZiv::Graphics_Graph_DrawStretched(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                                        static_cast<int>(y2), graph, transparent);
    return;
  }
  // The cut is made in source pixels, so it needs the graph's size; without it nothing is drawn.
  int width = 0;
  int height = 0;
  if (RuZiv::Graphics_Graph_QuerySize(graph, &width, &height) != 0) return;
  const win32::RECT area = CurrentDrawArea();
  const std::vector<StretchSpan> columns = AxisSpans(x1, x2, width, area.left, area.right);
  const std::vector<StretchSpan> rows = AxisSpans(y1, y2, height, area.top, area.bottom);
  // An axis within reach adds a single span, so only the far axis is split.
  for (const StretchSpan& column : columns) {
    for (const StretchSpan& row : rows) {
      const int part = RuZiv::Graphics_Graph_Derive(column.source, row.source, column.count, row.count, graph);
      // A part that cannot be derived is left out and the others are still drawn.
      if (part < 0) continue;
      RuZiv::Graphics_Graph_DrawStretched(static_cast<int>(column.from), static_cast<int>(row.from),
                                          static_cast<int>(column.to), static_cast<int>(row.to), part,
                                          transparent);
      // Each part lives for one draw only; keeping it would use up a handle per part on every
      // call.
      RuZiv::Graphics_Graph_Delete(part);
    }
  }
}
