#include "game/pictures/picture_info.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kShownProperty = 9;
constexpr std::int32_t kLastProperty = 22;

}  // namespace

std::int32_t GetPictureProperty(const PictureRecord&, std::int32_t property) {
  if (property == kShownProperty) return 1;
  return property >= 0 && property <= kLastProperty ? 0 : -1;
}

std::int32_t GetPictureInfo(std::int32_t number, std::int32_t property) {
  const std::vector<PictureRecord>& records = g_PictureList.records;
  if (!records.empty()) {
    const std::size_t index = std::min(g_PictureList.FindPictureIndex(number), records.size() - 1);
    if (records[index].number == number) return GetPictureProperty(records[index], property);
  }
  return property == kShownProperty ? 0 : -1;
}

namespace {

std::int32_t RemainingFrames(const PictureRecord& record) { return std::max(record.remainingFrames, 0); }
std::int32_t TotalFrames(const PictureRecord& record) { return std::max(record.totalFrames, 1); }

}  // namespace

double CurrentPictureValue(const PictureRecord& record, double target, double previous) {
  return target + (previous - target) * RemainingFrames(record) / TotalFrames(record);
}

std::int32_t CurrentPictureValue(const PictureRecord& record, std::int32_t target, std::int32_t previous) {
  const std::int64_t change = (static_cast<std::int64_t>(previous) - target) * RemainingFrames(record);
  return static_cast<std::int32_t>(target + change / TotalFrames(record));
}

std::array<std::array<std::int32_t, 2>, 4> CurrentPictureCorners(const PictureRecord& record) {
  std::array<std::array<std::int32_t, 2>, 4> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    corners[i][0] =
        static_cast<std::int32_t>(CurrentPictureValue(record, record.cornerX[i], record.previousCornerX[i]));
    corners[i][1] =
        static_cast<std::int32_t>(CurrentPictureValue(record, record.cornerY[i], record.previousCornerY[i]));
  }
  return corners;
}

std::array<std::int32_t, 2> CurrentPicturePosition(const PictureRecord& record) {
  if (!record.freeTransform) {
    return {static_cast<std::int32_t>(CurrentPictureValue(record, record.targetX, record.previousX)),
            static_cast<std::int32_t>(CurrentPictureValue(record, record.targetY, record.previousY))};
  }
  // The running sum drops its fraction at each corner, as a whole-number
  // sum would, but is kept in a double: four corners near the integer
  // limits must not overflow it.
  std::array<double, 2> sum{};
  for (std::size_t i = 0; i < record.cornerX.size(); ++i) {
    sum[0] = std::trunc(sum[0] + CurrentPictureValue(record, record.cornerX[i], record.previousCornerX[i]));
    sum[1] = std::trunc(sum[1] + CurrentPictureValue(record, record.cornerY[i], record.previousCornerY[i]));
  }
  const auto average = [](double total) {
    const double limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(total / 4), -limit - 1, limit));
  };
  return {average(sum[0]), average(sum[1])};
}

bool IsMouseOverPicture(const PictureRecord& record, std::int32_t x, std::int32_t y) {
  if (record.erased) return false;
  double left = record.drawnX1;
  double right = record.drawnX2;
  double top = record.drawnY1;
  double bottom = record.drawnY2;
  if (record.freeTransform) {
    left = top = 999999.0;
    right = bottom = -999999.0;
    for (const auto& corner : record.drawnCorners) {
      left = std::min(left, corner[0]);
      right = std::max(right, corner[0]);
      top = std::min(top, corner[1]);
      bottom = std::max(bottom, corner[1]);
    }
  }
  return left <= x && x <= right && top <= y && y <= bottom;
}
