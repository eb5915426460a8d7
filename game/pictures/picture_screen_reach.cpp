#include "game/pictures/picture_screen_reach.h"

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/draw/RzGraphDraw.h"

win32::RECT CurrentDrawArea() {
  win32::RECT area{};
  RuZiv::Graphics_DrawArea_Get(&area);
  return area;
}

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
  RuZiv::Graphics_Graph_DrawStretched(WithinScreenReach(x1), WithinScreenReach(y1), WithinScreenReach(x2),
                                      WithinScreenReach(y2), graph, transparent);
}
