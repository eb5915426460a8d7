#pragma once
// The picture image cache: each picture image file is loaded once per grid
// and shared by every picture that shows it. One entry per file name and
// division (the same file cut another way is a second entry with graphs of
// its own), held in parallel lists; an entry is removed by erasing the same
// index from each. Movie files are cached the same way: their whole graph
// shows the movie.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PictureRecord;

struct PictureImageCache {
  std::size_t EntryCount() const { return fileNames.size(); }
  // Appends an entry (all lists grow together).
  void AddEntry(std::string fileName, std::int32_t cellsAcross, std::int32_t cellsDown,
                std::int32_t imageHandle, std::vector<std::int32_t> cells, std::int32_t cellWidth = 0,
                std::int32_t cellHeight = 0);
  // Erases entry `index` from every list; the handles are the caller's to delete.
  void RemoveEntry(std::size_t index);
  // The entry of that name and grid, or EntryCount() when there is none.
  std::size_t FindEntry(const std::string& fileName, std::int32_t cellsAcross, std::int32_t cellsDown) const;

  std::vector<std::string> fileNames;
  std::vector<std::int32_t> divisionsX;
  std::vector<std::int32_t> divisionsY;
  std::vector<std::int32_t> imageHandles;
  std::vector<std::vector<std::int32_t>> cellHandles;
  std::vector<std::int32_t> cellWidths;
  std::vector<std::int32_t> cellHeights;
  // 0 when the entry is made; nothing reads it.
  std::vector<std::int32_t> marks;
};

extern PictureImageCache g_PictureImageCache;

// Deletes every graph of the cache (whole images and cells) and empties it.
void ClearPictureImageCache();

// Gives `record` the image `fileName` (relative to the data folder) cut into
// cellsAcross x cellsDown, loading it into the cache first when no entry of
// that name and grid exists. False, with a report, when the file is missing
// (not reported for an empty name or "<<ERROR>>") or is no image; the record
// keeps its old image then. More divisions than pixels are reported and the
// image is used whole. A movie file starts playing from its start.
bool PictureControl(PictureRecord& record, const std::string& fileName, std::int32_t cellsAcross,
                    std::int32_t cellsDown);

// The cells of `whole` cut into across x down, row by row, each a graph
// derived from it (nothing for a count below 1).
std::vector<std::int32_t> DerivePictureCells(std::int32_t whole, std::int32_t across, std::int32_t down);

// Whether picture `number` may cut an image into across x down cells (counts
// below 1 count as 1): false, with a report, when that makes 10000 cells or
// more or would bring the graphics layer's graph count to 32000.
bool PictureGridWithinLimits(std::int32_t number, std::int32_t across, std::int32_t down);
// The same limits for a grid that no show checked (one read from a save, or
// kept on a record through a reload): a grid that already has its cache
// entry makes no graphs and passes.
bool PictureGridFitsCache(std::int32_t number, const std::string& fileName, std::int32_t across,
                          std::int32_t down);

// Whether the upper-cased path ends in one of the movie extensions.
bool IsPictureMovieFile(const std::string& path);
