#include "game/pictures/picture_image_cache.h"

#include <utility>

PictureImageCache g_PictureImageCache;

void PictureImageCache::AddEntry(std::string fileName, std::int32_t cellsAcross, std::int32_t cellsDown,
                                 std::int32_t imageHandle, std::vector<std::int32_t> cells) {
  fileNames.push_back(std::move(fileName));
  divisionsX.push_back(cellsAcross);
  divisionsY.push_back(cellsDown);
  imageHandles.push_back(imageHandle);
  cellHandles.push_back(std::move(cells));
}

void PictureImageCache::RemoveEntry(std::size_t index) {
  if (index >= EntryCount()) return;
  const auto at = [index](auto& list) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(index)); };
  at(fileNames);
  at(divisionsX);
  at(divisionsY);
  at(imageHandles);
  at(cellHandles);
}
