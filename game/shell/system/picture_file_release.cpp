/*
 * Collects file names during a frame and, in one pass, drops the cached images of those that no
 * record in g_PictureList still uses. Marking only takes notes; the graphs are deleted in
 * ReleaseUnusedPictureFiles, so a file shown again before that pass keeps its images.
 */
#include "game/shell/system/picture_file_release.h"

#include <map>
#include <optional>

#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace {

// The candidates of the current frame, and for files of erased pictures the
// erased picture's number.
std::map<std::string, std::int32_t> g_ReleaseMarks;
std::map<std::string, std::int32_t> g_ErasedPictureNumbers;

bool IsFileShown(const std::string& fileName, std::optional<std::int32_t> erasedNumber) {
  for (const PictureRecord& picture : g_PictureList.records) {
    // The erased picture's record may still be in the list with its file name, so it must not
    // count as a user.
    if (erasedNumber && picture.number == *erasedNumber) continue;
    if (picture.fileName == fileName) return true;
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
    // The graphs go first, because RemoveEntry drops the handles needed to delete them. The index
    // then stays put, so that the entry moving into this place is checked too.
    RuZiv::Graphics_Graph_Delete(cache.imageHandles[index]);
    for (const std::int32_t cell : cache.cellHandles[index]) RuZiv::Graphics_Graph_Delete(cell);
    cache.RemoveEntry(index);
  }
}

}  // namespace

void MarkPictureFileInUse(const std::string& fileName, std::int32_t mode, std::int32_t pictureNumber) {
  if (fileName.empty()) return;
  if (mode == -1) {
    g_ReleaseMarks.erase(fileName);
    return;
  }
  g_ReleaseMarks[fileName] = 1;
  if (mode == 0) g_ErasedPictureNumbers[fileName] = pictureNumber;
}

void ReleaseUnusedPictureFiles() {
  for (const auto& [fileName, mark] : g_ReleaseMarks) {
    const auto erased = g_ErasedPictureNumbers.find(fileName);
    const std::optional<std::int32_t> erasedNumber =
        erased != g_ErasedPictureNumbers.end() ? std::optional<std::int32_t>(erased->second) : std::nullopt;
    if (!IsFileShown(fileName, erasedNumber)) ReleaseCacheEntries(fileName);
  }
  g_ReleaseMarks.clear();
  g_ErasedPictureNumbers.clear();
}
