#include "game/pictures/windows/window_images.h"

#include <algorithm>

#include "game/data/database/database.h"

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
