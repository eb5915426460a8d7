#include "game/pictures/windows/window_images.h"

#include <algorithm>

#include "game/data/database/database.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"

namespace {

// The entry's item `k` when the database has it with that kind; games may
// leave the window-image type short.
bool HasItem(std::int32_t data, std::int32_t k, std::int32_t kind) {
  const Database& db = g_SystemDatabase;
  return db.DbGetTypeCount() > kWindowImageType && db.DbGetDataCount(kWindowImageType) > data &&
         db.DbGetItemCount(kWindowImageType) > k && db.DbGetItemKind(kWindowImageType, k) == kind;
}

}  // namespace

WindowImageSetting ReadWindowImageSetting(std::int32_t data) {
  WindowImageSetting setting;
  if (HasItem(data, 0, kDbTextItemKind))
    setting.name = g_SystemDatabase.DbGetString(kWindowImageType, data, 0);
  if (HasItem(data, 1, kDbNumericItemKind))
    setting.cells = std::max(1, g_SystemDatabase.DbGetInt(kWindowImageType, data, 1));
  return setting;
}

std::int32_t LoadDividedWindowImage(const std::string& name, std::int32_t columns, std::int32_t rows,
                                    std::vector<std::int32_t>* cells) {
  if (name.empty()) return -1;
  const std::int32_t whole = RuZiv::Graphics_Graph_LoadFileOptA((g_DataRoot + name).c_str(), 0, 0, 0);
  if (whole < 0) return -1;
  if (cells == nullptr) return whole;
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(whole, &width, &height);
  const std::int32_t cellWidth = width / columns;
  const std::int32_t cellHeight = height / rows;
  cells->push_back(whole);
  for (std::int32_t row = 0; row < rows; ++row)
    for (std::int32_t column = 0; column < columns; ++column)
      cells->push_back(
          RuZiv::Graphics_Graph_Derive(column * cellWidth, row * cellHeight, cellWidth, cellHeight, whole));
  return whole;
}
