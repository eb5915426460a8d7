#include "game/pictures/picture_file_release.h"

#include <map>

#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace {

// The candidates of the current frame.
std::map<std::string, std::int32_t> g_ReleaseMarks;

// An erased record shows nothing, even while it waits in the list for its
// queued commands or stands behind a fresh copy that took its number; that
// copy, live under the same number, does show the file.
bool IsFileShown(const std::string& fileName) {
  for (const PictureRecord& picture : g_PictureList.records) {
    if (!picture.erased && picture.fileName == fileName) return true;
  }
  return false;
}

void ReleaseCacheEntries(const std::string& fileName) {
  PictureImageCache& cache = g_PictureImageCache;
  std::size_t index = 0;
  while (index < cache.EntryCount()) {
    if (cache.fileNames[index] != fileName) {
      ++index;
      continue;
    }
    RuZiv::Graphics_Graph_Delete(cache.imageHandles[index]);
    for (const std::int32_t cell : cache.cellHandles[index]) RuZiv::Graphics_Graph_Delete(cell);
    cache.RemoveEntry(index);
  }
}

}  // namespace

void MarkPictureFileInUse(const std::string& fileName, std::int32_t mode, std::int32_t /*pictureNumber*/) {
  if (fileName.empty()) return;
  if (mode == -1) {
    g_ReleaseMarks.erase(fileName);
    return;
  }
  g_ReleaseMarks[fileName] = 1;
}

void ReleaseUnusedPictureFiles() {
  for (const auto& [fileName, mark] : g_ReleaseMarks) {
    if (!IsFileShown(fileName)) ReleaseCacheEntries(fileName);
  }
  g_ReleaseMarks.clear();
}
