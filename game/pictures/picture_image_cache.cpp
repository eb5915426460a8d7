/*
 * Loads picture files, cuts them into grids of cells and keeps the graphs for later shows. An
 * entry is one index across a set of parallel lists, and its key is the file name together with
 * the grid that was asked for. PictureControl looks the key up, on a miss opens, loads, cuts and
 * adds the file, and in both cases copies the entry's handles and cell sizes onto the picture
 * record. It does not check the cell and graph limits itself: PictureGridFitsCache is a separate
 * question, to be asked before it.
 */
#include "game/pictures/picture_image_cache.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_list.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/file/files/RzFile.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"

PictureImageCache g_PictureImageCache;

namespace {

// The name a show gives when its name argument could not be read.
constexpr char kErrorMarker[] = "<<ERROR>>";
// A picture cut into this many cells or more is refused; so is one whose
// cells would bring the graphics layer's graph count to kMostGraphs.
constexpr std::int64_t kMostCells = 10000;
constexpr std::int64_t kMostGraphs = 32000;

void ReportReadError(const std::string& detail) {
  ReportError(LookupMessage("【ピクチャ表示】ファイル読み込みエラー"), detail, GetEventPositionText());
}

// The whole file in memory; empty when it cannot be read whole.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, RuZiv::ObjectHandle file) {
  // The size is asked by name but the bytes come from the open handle. The upper bound matters
  // because LoadWholeImage narrows the size to int.
  const std::int64_t size = RuZiv::File_GetSizeByName(path.c_str());
  std::vector<std::uint8_t> bytes;
  if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return bytes;
  bytes.assign(static_cast<std::size_t>(size), 0);
  // A short read counts as a failure, so half an image never reaches the graphics layer.
  if (RuZiv::File_Read(bytes.data(), size, file) != size) bytes.clear();
  return bytes;
}

// Gives the graph's handle, or -1 when the file could not be read whole. `file` is used only on
// the in-memory way.
std::int32_t LoadWholeImage(const std::string& path, RuZiv::ObjectHandle file) {
  // In test play the file goes through the file layer (and so through an
  // archive being edited); a movie is always opened by name, it is read
  // while it plays.
  if (g_TestPlay != 1 || IsPictureMovieFile(path))
    return RuZiv::Graphics_Graph_LoadFileAFlag(path.c_str(), 0);
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, file);
  if (bytes.empty()) return -1;
  return RuZiv::Graphics_Graph_LoadFileImage(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0, 1, 0);
}

// The dot must follow the mark directly, and mixed case does not match: "a_loop.ogv" has it,
// "a_loop2.ogv" and "a_Loop.ogv" do not.
bool HasLoopMark(const std::string& path) {
  return path.find("_loop.") != std::string::npos || path.find("_LOOP.") != std::string::npos;
}

// A movie file starts from its beginning at the BGM volume; other images
// answer the play with -1 and are marked as no movie.
void StartIfMovie(PictureRecord& record, std::int32_t whole, const std::string& path) {
  record.movieLoop = -1;
  if (g_PictureMovieCalls.play(whole, 1, 0) == -1) return;
  g_PictureMovieCalls.setVolume(MovieVolumeFor(100), whole);
  record.movieLoop = HasLoopMark(path) ? 1 : 0;
  record.movieFrame = 0;
  record.moviePlaying = 1;
  record.movieVolume = 100;
  record.movieSpeed = 100;
}

}  // namespace

// The lists must grow together, since one index has to mean the same entry in each of them.
void PictureImageCache::AddEntry(std::string fileName, std::int32_t cellsAcross, std::int32_t cellsDown,
                                 std::int32_t imageHandle, std::vector<std::int32_t> cells,
                                 std::int32_t cellWidth, std::int32_t cellHeight) {
  fileNames.push_back(std::move(fileName));
  divisionsX.push_back(cellsAcross);
  divisionsY.push_back(cellsDown);
  imageHandles.push_back(imageHandle);
  cellHandles.push_back(std::move(cells));
  cellWidths.push_back(cellWidth);
  cellHeights.push_back(cellHeight);
  marks.push_back(0);
}

// Only forgets the entry: its graphs are not deleted, so their handles must be dealt with before
// the call. Later entries move down by one, which a loop over the indexes has to allow for.
void PictureImageCache::RemoveEntry(std::size_t index) {
  if (index >= EntryCount()) return;
  const auto at = [index](auto& list) {
    if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  };
  at(fileNames);
  at(divisionsX);
  at(divisionsY);
  at(imageHandles);
  at(cellHandles);
  at(cellWidths);
  at(cellHeights);
  at(marks);
}

// Answers EntryCount() when nothing matches, so compare with that before using the index. The same
// file cut 2 x 2 and 4 x 1 is two entries.
std::size_t PictureImageCache::FindEntry(const std::string& fileName, std::int32_t cellsAcross,
                                         std::int32_t cellsDown) const {
  for (std::size_t i = 0; i < EntryCount(); ++i) {
    if (fileNames[i] == fileName && divisionsX[i] == cellsAcross && divisionsY[i] == cellsDown) return i;
  }
  return EntryCount();
}

// Deletes the cells as well as the whole image, as each is a graph of its own. Picture records
// hold copies of these handles and are not touched here.
void ClearPictureImageCache() {
  PictureImageCache& cache = g_PictureImageCache;
  for (std::size_t i = 0; i < cache.EntryCount(); ++i) {
    RuZiv::Graphics_Graph_Delete(cache.imageHandles[i]);
    for (const std::int32_t cell : cache.cellHandles[i]) RuZiv::Graphics_Graph_Delete(cell);
  }
  cache = PictureImageCache{};
}

// Counts below 1 are taken as 1, and the product is worked in 64 bits so that huge counts cannot
// overflow. 100 x 100 gives 10000 and is refused; 99 x 101 gives 9999 and passes.
bool PictureGridWithinLimits(std::int32_t number, std::int32_t across, std::int32_t down) {
  const std::int64_t cells = std::int64_t{std::max(across, 1)} * std::max(down, 1);
  if (cells >= kMostCells) {
    ReportError(FormatText(LookupMessage("【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"),
                           number, across, down),
                LookupMessage("このピクチャは表示されません。分割数は1万個以内にしてください！"),
                GetEventPositionText());
    return false;
  }
  // With 31000 graphs alive, 999 more cells pass and 1000 are refused.
  if (RuZiv::Graphics_Graph_Count() + cells >= kMostGraphs) {
    ReportError(LookupMessage("総スプライト数が32000を超えました！　これ以上は正常に表示されません。"
                              "表示中のピクチャや、ピクチャの分割数を減らしてください"),
                GetEventPositionText(), "");
    return false;
  }
  return true;
}

// A grid already in the cache needs no new graphs, so the limits are checked, and errors reported,
// only on a miss.
bool PictureGridFitsCache(std::int32_t number, const std::string& fileName, std::int32_t across,
                          std::int32_t down) {
  const PictureImageCache& cache = g_PictureImageCache;
  return cache.FindEntry(fileName, across, down) != cache.EntryCount() ||
         PictureGridWithinLimits(number, across, down);
}

bool IsPictureMovieFile(const std::string& path) {
  std::string upper = path;
  // The cast keeps bytes above 127, as in Japanese names, from reaching toupper as negative
  // values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* extension : {".MP4", ".OGV", ".MPG", ".AVI"}) {
    const std::string ending = extension;
    if (upper.size() >= ending.size() &&
        upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0)
      return true;
  }
  return false;
}

// Cells run row by row: with 4 across, row 1, column 2 is entry 6, which a picture shows as
// pattern 7. Division drops the remainder, so an image 100 wide cut in 3 has cells of 33 and its
// last column is in none. Counts below 1 give an empty list before anything is divided.
std::vector<std::int32_t> DerivePictureCells(std::int32_t whole, std::int32_t across, std::int32_t down) {
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(whole, &width, &height);
  std::vector<std::int32_t> cells;
  if (across <= 0 || down <= 0) return cells;
  const int cellWidth = width / across;
  const int cellHeight = height / down;
  cells.reserve(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
  for (std::int32_t r = 0; r < down; ++r) {
    for (std::int32_t c = 0; c < across; ++c)
      cells.push_back(
          RuZiv::Graphics_Graph_Derive(c * cellWidth, r * cellHeight, cellWidth, cellHeight, whole));
  }
  return cells;
}

// Both failures return before the record is changed, so it keeps what it showed.
bool PictureControl(PictureRecord& record, const std::string& fileName, std::int32_t cellsAcross,
                    std::int32_t cellsDown) {
  PictureImageCache& cache = g_PictureImageCache;
  std::size_t entry = cache.FindEntry(fileName, cellsAcross, cellsDown);
  if (entry == cache.EntryCount()) {
    const std::string path = g_DataRoot + fileName;
    const RuZiv::ObjectHandle file = RuZiv::File_Open(path.c_str(), 0);
    if (file == 0) {
      // An empty name or the error marker fails without a report.
      if (!fileName.empty() && fileName != kErrorMarker)
        ReportReadError(FormatText(LookupMessage("%s が見つかりません"), path.c_str()));
      return false;
    }
    const std::int32_t whole = LoadWholeImage(path, file);
    RuZiv::File_Close(file);
    if (whole == -1) {
      ReportReadError(FormatText(
          LookupMessage("%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。"),
          path.c_str()));
      return false;
    }
    StartIfMovie(record, whole, path);
    int width = 0;
    int height = 0;
    RuZiv::Graphics_Graph_QuerySize(whole, &width, &height);
    std::int32_t across = cellsAcross;
    std::int32_t down = cellsDown;
    // Zero or negative counts would cut nothing; they are refused the same
    // way as counts above the image's size.
    if (width < across || height < down || across < 1 || down < 1) {
      ReportError(
          FormatText(LookupMessage("分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d"),
                     cellsAcross, cellsDown, width, height),
          GetEventPositionText(), "");
      // The image is still shown, as a single cell.
      across = down = 1;
    }
    // Stored under the counts asked for, not the 1 x 1 a refused grid falls back to, so the next
    // show with the same counts finds this entry instead of loading and reporting again.
    cache.AddEntry(fileName, cellsAcross, cellsDown, whole, DerivePictureCells(whole, across, down),
                   width / across, height / down);
    entry = cache.EntryCount() - 1;
    record.sizedWidth = across;
    record.sizedHeight = down;
  } else {
    const std::size_t cells = cache.cellHandles[entry].size();
    // One cell for any grid other than 1 x 1 marks an entry whose grid was refused: asked for 8 x
    // 8, it gives 1 x 1 here, as the first load did.
    const bool whole = cells == 1 && (cellsAcross != 1 || cellsDown != 1);
    record.sizedWidth = whole ? 1 : cellsAcross;
    record.sizedHeight = whole ? 1 : cellsDown;
  }
  record.imageHandle = cache.imageHandles[entry];
  // The old cells and sizes must move to the previous slots before the new ones overwrite them;
  // WorkOutPictureGeometry interpolates from the previous cell size during a timed change.
  record.cellHandles[1] = std::move(record.cellHandles[0]);
  record.cellHandles[0] = cache.cellHandles[entry];
  record.previousCellWidth = record.cellWidth;
  record.previousCellHeight = record.cellHeight;
  record.cellWidth = cache.cellWidths[entry];
  record.cellHeight = cache.cellHeights[entry];
  record.shapeKind = -1;
  record.shapeFill = 1;
  return true;
}
