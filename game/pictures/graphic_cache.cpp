/*
 * Loads image files, cuts them into grids of cell graphs and keeps the handles by slot.
 * LoadGraphic reads the bytes, makes the whole graph, settles the columns and rows and appends the
 * derived cells; GraphicSlotOf then leads from the name to the slot. The name map, the handle
 * lists and the division vectors describe the same slots, so they must grow and be emptied
 * together. ReLoadGraphic reads the cached names again, while LoadDividedGraphic uses the same
 * helpers but leaves the cache untouched.
 */
#include "game/pictures/graphic_cache.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzCallTrace.h"
#include "library/file/files/RzFile.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"

std::map<std::string, std::int32_t> g_GraphicSlotByName;
std::vector<std::vector<std::int32_t>> g_GraphicHandles;
GraphicDivisions g_GraphicDivisions;

namespace {

// The names whose load failed since the cache was last emptied.
std::set<std::string> g_FailedGraphicNames;

// The load options the graphs of the cache are made with.
constexpr int kLoadOption = 1;

// The file's bytes, or nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadDataFile(const std::string& path) {
  const RuZiv::ObjectHandle handle = RuZiv::File_Open(path.c_str(), 0);
  if (handle == 0) return std::nullopt;
  const std::int64_t size = RuZiv::File_GetSizeByName(path.c_str());
  std::vector<std::uint8_t> bytes;
  // An empty file, or one longer than the int length the graph loader takes, gives an empty vector
  // and not nullopt. LoadGraphic can thus report a missing file and an unusable one differently.
  if (size > 0 && size <= std::numeric_limits<std::int32_t>::max()) {
    bytes.assign(static_cast<std::size_t>(size), 0);
    RuZiv::File_Read(bytes.data(), size, handle);
  }
  RuZiv::File_Close(handle);
  return bytes;
}

std::int32_t GraphFromBytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return -1;
  return RuZiv::Graphics_Graph_LoadFileImage(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0,
                                             kLoadOption, 0);
}

// Appends the cells of `whole`, cut into columns x rows, row by row.
void AppendCells(std::vector<std::int32_t>& list, std::int32_t whole, std::int32_t columns,
                 std::int32_t rows) {
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(whole, &width, &height);
  // Guards the divisions below: with no columns or no rows the list keeps just the whole graph.
  if (columns <= 0 || rows <= 0) return;
  // Integer division drops the remainder: a width of 100 in 3 columns gives cells 33 wide, and the
  // last pixel column belongs to no cell.
  const int cellWidth = width / columns;
  const int cellHeight = height / rows;
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < columns; ++c) {
      list.push_back(
          RuZiv::Graphics_Graph_Derive(c * cellWidth, r * cellHeight, cellWidth, cellHeight, whole));
    }
  }
}

void DeleteGraphs(const std::vector<std::int32_t>& list) {
  for (const std::int32_t handle : list) RuZiv::Graphics_Graph_Delete(handle);
}

}  // namespace

bool LoadGraphic(const std::string& fileName, std::int32_t x, std::int32_t y, std::int32_t mode) {
  if (g_GraphicSlotByName.contains(fileName) || fileName.empty()) return true;
  const std::string path = g_DataRoot + fileName;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadDataFile(path);
  if (!bytes) {
    g_FailedGraphicNames.insert(fileName);
    ReportError(LookupMessage("■LoadGraphic error:以下のファイルが見つかりません"),
                FormatText(LookupMessage("■エラー:「%s」が見つかりません\n"), path.c_str()),
                LookupMessage("ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
    return false;
  }
  const std::int32_t whole = GraphFromBytes(*bytes);
  if (whole == -1) {
    // The file is there but is no image the layer can read: raised rights
    // would not help, so the report names the file and nothing else.
    g_FailedGraphicNames.insert(fileName);
    ReportError(LookupMessage("【アクセスエラー】ファイルにアクセスできませんでした。 "), fileName, "");
    return false;
  }
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(whole, &width, &height);
  // Sizes are turned into counts here: a 128 x 256 image with 32 x 32 cells gets 4 columns and 8
  // rows. A size of 0 or less gives 0, so no cells are made.
  if (mode == kDivideBySizes) {
    x = x > 0 ? width / x : 0;
    y = y > 0 ? height / y : 0;
  } else {
    // No cell is narrower or lower than a pixel: a count beyond the image's
    // pixels (a data error) would only make cells that show nothing, as
    // many as it names.
    x = std::min(x, width);
    y = std::min(y, height);
  }
  // A retry that succeeds must take the name off the failed set, or GraphicLoadFailed would go on
  // answering true for a cached file.
  g_FailedGraphicNames.erase(fileName);
  // The new slot is the list count before emplace_back adds this file's list, so this line has to
  // come first. Both division pushes belong to the same slot; without one of them, later slots
  // would read the wrong grid.
  g_GraphicSlotByName[fileName] = static_cast<std::int32_t>(g_GraphicHandles.size());
  g_GraphicDivisions.x.push_back(x);
  g_GraphicDivisions.y.push_back(y);
  std::vector<std::int32_t>& list = g_GraphicHandles.emplace_back();
  list.push_back(whole);
  AppendCells(list, whole, x, y);
  return true;
}

bool GraphicLoadFailed(const std::string& fileName) { return g_FailedGraphicNames.contains(fileName); }

std::int32_t GraphicSlotOf(const std::string& fileName) {
  const auto found = g_GraphicSlotByName.find(fileName);
  return found == g_GraphicSlotByName.end() ? -1 : found->second;
}

bool ReLoadGraphic(std::int32_t mode) {
  const std::string call = "ReLoadGraphic " + std::to_string(mode);
  RuZiv::CallTrace_Record(call.c_str());
  for (const auto& [name, slot] : g_GraphicSlotByName) {
    if (name.empty()) continue;
    const std::string path = g_DataRoot + name;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadDataFile(path);
    // Tested before the slot's graphs are touched, so a missing file keeps its old ones, while
    // names earlier in the order are already reloaded.
    if (!bytes) {
      ReportError(FormatText(LookupMessage("■ReLoadGraphic error:ファイル %s が見つかりません\n%s"),
                             path.c_str(), name.c_str()),
                  LookupMessage("ファイル読み込みエラー"), "");
      return false;
    }
    std::vector<std::int32_t>& list = g_GraphicHandles[static_cast<std::size_t>(slot)];
    // Deleting the graphs ends their handles, so a handle copied before a mode 1 reload must be
    // fetched again from its slot. The stored divisions are counts even if the first load gave
    // sizes, so they can be passed on as they are.
    if (mode == 1) {
      DeleteGraphs(list);
      list.clear();
      const std::int32_t whole = GraphFromBytes(*bytes);
      list.push_back(whole);
      AppendCells(list, whole, g_GraphicDivisions.x[static_cast<std::size_t>(slot)],
                  g_GraphicDivisions.y[static_cast<std::size_t>(slot)]);
    } else if (!list.empty() && !bytes->empty()) {
      RuZiv::Graphics_Graph_ReloadFileImage(bytes->data(), static_cast<int>(bytes->size()), list[0], nullptr,
                                            0, kLoadOption, 0);
    }
  }
  return true;
}

bool FreeAllGraphics() {
  // The graphs go first, while the lists still hold their handles. Slots count from 0 again
  // afterwards, so a slot number kept from before may then name another file.
  for (const std::vector<std::int32_t>& list : g_GraphicHandles) DeleteGraphs(list);
  g_GraphicHandles.clear();
  g_GraphicSlotByName.clear();
  g_GraphicDivisions.x.clear();
  g_GraphicDivisions.y.clear();
  g_FailedGraphicNames.clear();
  return true;
}

std::int32_t LoadDividedGraphic(const std::string& fileName, std::int32_t x, std::int32_t y,
                                std::vector<std::int32_t>* cells, bool quiet) {
  if (fileName.empty()) return -1;
  const std::string path = g_DataRoot + fileName;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadDataFile(path);
  if (!bytes) {
    if (!quiet) {
      ReportError(
          FormatText(LookupMessage("■ファイル %s (分割 %d,%d)が見つかりません\n"), path.c_str(), x, y),
          LookupMessage("ファイル読み込みエラー"), "");
    }
    return -1;
  }
  const std::int32_t whole = GraphFromBytes(*bytes);
  // A 1 x 1 division leaves `cells` as it was, so the caller then has to use the returned handle.
  // Otherwise that handle is also entry 0 and must be deleted just once; if no graph could be
  // made, the list holds a single -1.
  if (cells != nullptr && (x > 1 || y > 1)) {
    cells->clear();
    cells->push_back(whole);
    if (whole != -1) AppendCells(*cells, whole, x, y);
  }
  return whole;
}
