#include "game/pictures/picture_info.h"

#include <algorithm>
#include <cstddef>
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
