/*
 * Finds the numbered icon files, loads them into tables indexed by icon number, and resolves
 * images that texts name. FindIconFiles prefers the list file and searches the folder only when
 * the list cannot be opened; LoadIconImages then turns the pairs into graphs that TextResources
 * holds and deletes at the next load. TextImageHandle is separate from that path: its graphs
 * belong to the graphics cache.
 */
#include "game/pictures/text/text_images.h"

#include <cstdlib>

#include "game/pictures/graphic_cache.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/state/startup_globals.h"
#include "library/file/files/RzFile.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "platform/win32/files/files.h"

namespace {

constexpr char kIconFolder[] = "BasicData/";
constexpr char kIconListName[] = "EncodedIconList.xxxxx";

// The number in characters 4 to `last` of `name`, read as atoi reads it.
std::int32_t NumberInName(const std::string& name, std::size_t last) {
  // Nothing follows the four-character prefix here, and substr would throw on a name shorter than
  // four. Otherwise "icon012.png" with last 6 gives "012", so 12.
  if (name.size() <= 4) return 0;
  return std::atoi(name.substr(4, last - 3).c_str());
}

// False only when the file does not open. An empty file or a failed read still returns true with
// an empty text, and the folder is then not searched.
bool ReadIconList(const std::string& path, std::string* text) {
  const RuZiv::ObjectHandle file = File_Open(path.c_str(), 0);
  if (file == 0) return false;
  const std::int64_t size = File_GetSizeByName(path.c_str());
  text->assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  const std::int64_t read = size > 0 ? File_Read(text->data(), size, file) : 0;
  text->resize(static_cast<std::size_t>(read > 0 ? read : 0));
  File_Close(file);
  return true;
}

void AddListedIcons(std::string text, std::vector<std::pair<std::string, std::int32_t>>* pairs) {
  // Without this, the names from a list with CR LF line ends would keep a trailing '\r'.
  std::erase(text, '\r');
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Room for four digits; with three, the text is "012." and atoi stops at the dot.
    pairs->emplace_back(kIconFolder + line, NumberInName(line, 7));
    start = end + 1;
  }
}

void AddMatchingIcons(const std::string& folder, const char* pattern, std::size_t lastDigit,
                      std::int32_t above, std::vector<std::pair<std::string, std::int32_t>>* pairs) {
  win32::WIN32_FIND_DATAA found{};
  const win32::HANDLE search = win32::FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == win32::INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    const std::int32_t number = NumberInName(name, lastDigit);
    if (number > above) pairs->emplace_back(kIconFolder + name, number);
  } while (win32::FindNextFileA(search, &found) != 0);
  win32::FindClose(search);
}

std::int32_t LoadImageGraph(const std::string& name) {
  return RuZiv::Graphics_Graph_LoadFileOptA((g_DataRoot + name).c_str(), 0, 0, 0);
}

}  // namespace

std::vector<std::pair<std::string, std::int32_t>> FindIconFiles(const std::string& dataRoot) {
  std::vector<std::pair<std::string, std::int32_t>> pairs;
  const std::string folder = dataRoot + kIconFolder;
  std::string list;
  if (ReadIconList(folder + kIconListName, &list)) {
    AddListedIcons(std::move(list), &pairs);
  } else {
    AddMatchingIcons(folder, "icon???.png", 6, -1, &pairs);
    // In Windows patterns a ? before the dot may match nothing, so this search also finds the
    // three-digit names again. Requiring a number above 999 drops them.
    AddMatchingIcons(folder, "icon????.png", 7, 999, &pairs);
  }
  return pairs;
}

void TextResources::LoadIconImages() {
  ResetFontCache();
  // Slots without an icon hold 0 and own no graph.
  for (const std::int32_t handle : iconHandles)
    if (handle > 0) RuZiv::Graphics_Graph_Delete(handle);
  iconHandles.clear();
  iconWidths.assign(kIconLimit, 0);
  iconHeights.assign(kIconLimit, 0);
  for (const auto& [name, number] : FindIconFiles(g_DataRoot)) {
    // The width and height tables have exactly kIconLimit entries, so a number outside them must
    // not reach the indexing below.
    if (number < 0 || number >= kIconLimit) continue;
    const std::int32_t handle = LoadImageGraph(name);
    if (handle == -1) continue;
    // The handle table grows only as far as the highest icon loaded: icon 12 in an empty table
    // makes 13 slots, with 0 to 11 left at 0. Code that indexes it must check its size.
    if (iconHandles.size() < static_cast<std::size_t>(number) + 1) iconHandles.resize(number + 1, 0);
    iconHandles[number] = handle;
    RuZiv::Graphics_Graph_QuerySize(handle, &iconWidths[number], &iconHeights[number]);
  }
}

std::int32_t TextImageHandle(const std::string& name) {
  // A text is drawn every frame: a file that failed is not asked for again.
  if (GraphicSlotOf(name) < 0 && (GraphicLoadFailed(name) || !LoadGraphic(name, 1, 1, kDivideByCounts)))
    return 0;
  // Asked again because the load above may have just created the slot.
  const std::int32_t slot = GraphicSlotOf(name);
  if (slot < 0 || g_GraphicHandles[static_cast<std::size_t>(slot)].empty()) return 0;
  return g_GraphicHandles[static_cast<std::size_t>(slot)][0];
}
