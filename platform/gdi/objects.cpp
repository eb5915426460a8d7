/*
 * Keeps the process-wide table that turns handles into shared objects. Registering gives the table
 * a share of the object, and a lookup hands out another, so an object already found stays alive
 * after its handle is forgotten. One mutex guards both the objects and the stock marks. The
 * default font and bitmap are built on first request and marked as stock, which makes
 * UnregisterObject refuse them.
 */
#include "platform/gdi/objects.h"

#include <map>
#include <mutex>

namespace gdi {
namespace {

struct ObjectTable {
  std::mutex mutex;
  std::map<HGDIOBJ, std::shared_ptr<GdiObject>> objects;
  std::map<HGDIOBJ, bool> stock;
};

ObjectTable& TheTable() {
  static ObjectTable* table = new ObjectTable;  // lives to the end of the process
  return *table;
}

HGDIOBJ RegisterStock(std::shared_ptr<GdiObject> object) {
  HGDIOBJ handle = RegisterObject(std::move(object));
  // RegisterObject has released the mutex by now; calling it with the lock held would deadlock, as
  // std::mutex is not recursive.
  ObjectTable& table = TheTable();
  std::lock_guard lock(table.mutex);
  table.stock[handle] = true;
  return handle;
}

}  // namespace

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object) {
  ObjectTable& table = TheTable();
  // Taken before the move below, which leaves `object` empty.
  HGDIOBJ handle = object.get();
  std::lock_guard lock(table.mutex);
  table.objects[handle] = std::move(object);
  return handle;
}

bool UnregisterObject(HGDIOBJ handle) {
  ObjectTable& table = TheTable();
  std::lock_guard lock(table.mutex);
  if (table.stock.count(handle) != 0) return false;
  return table.objects.erase(handle) != 0;
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  ObjectTable& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto found = table.objects.find(handle);
  return found != table.objects.end() ? found->second : nullptr;
}

bool IsStockObject(HGDIOBJ handle) {
  ObjectTable& table = TheTable();
  std::lock_guard lock(table.mutex);
  return table.stock.count(handle) != 0;
}

HGDIOBJ StockFont() {
  // A local static is initialised once even when threads race here, so there is one stock font.
  static HGDIOBJ handle = [] {
    auto font = std::make_shared<FontObject>();
    LOGFONTW request{};
    request.lfHeight = 16;
    request.lfWeight = FW_NORMAL;
    request.lfCharSet = DEFAULT_CHARSET;
    font->face = FontFace::Create(request);
    return RegisterStock(std::move(font));
  }();
  return handle;
}

HGDIOBJ StockBitmap() {
  static HGDIOBJ handle = [] {
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->width = 1;
    bitmap->height = 1;
    bitmap->bitsPerPixel = 1;
    bitmap->pitch = 4;
    bitmap->bits.assign(4, 0);
    bitmap->palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    return RegisterStock(std::move(bitmap));
  }();
  return handle;
}

std::shared_ptr<FontObject> SelectedFont(HDC dc) {
  // A handle of another kind fails the dynamic cast and gives null, just like an unknown one.
  const auto context = FindObjectOf<DeviceContextObject>(dc);
  if (context == nullptr || context->selectedFont == nullptr || context->selectedFont->face == nullptr)
    return nullptr;
  return context->selectedFont;
}

}  // namespace gdi
