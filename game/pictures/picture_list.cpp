#include "game/pictures/picture_list.h"

#include <algorithm>

PictureList g_PictureList;

std::size_t PictureList::FindPictureIndex(std::int32_t number) const {
  const auto found =
      std::lower_bound(records.begin(), records.end(), number,
                       [](const PictureRecord& record, std::int32_t n) { return record.number < n; });
  return static_cast<std::size_t>(found - records.begin());
}
