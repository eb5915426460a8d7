#pragma once
// The picture image cache: each picture image file is loaded once and shared
// by every picture that shows it. One entry per file and division, held in
// parallel lists; an entry is removed by erasing the same index from each.
//
// So far only the lists the release of unused picture files walks: loading,
// cutting and reloading entries come with the pictures themselves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PictureImageCache {
  std::size_t EntryCount() const { return fileNames.size(); }
  // Appends an entry (all lists grow together).
  void AddEntry(std::string fileName, std::int32_t cellsAcross, std::int32_t cellsDown,
                std::int32_t imageHandle, std::vector<std::int32_t> cells);
  // Erases entry `index` from every list; the handles are the caller's to delete.
  void RemoveEntry(std::size_t index);

  std::vector<std::string> fileNames;
  std::vector<std::int32_t> divisionsX;
  std::vector<std::int32_t> divisionsY;
  std::vector<std::int32_t> imageHandles;
  std::vector<std::vector<std::int32_t>> cellHandles;
};

extern PictureImageCache g_PictureImageCache;
