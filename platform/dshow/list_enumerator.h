#pragma once
// A COM enumerator over a fixed list of interface pointers (the pins of a
// filter, the filters of a graph): it holds a reference to each item for
// its own life and hands out a further reference with every item it gives.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/dshow/dshow.h"

namespace dshow {

template <typename Interface, const IID& kInterfaceId, typename Item>
class ListEnumerator final : public win32::ComObject<Interface, kInterfaceId> {
 public:
  explicit ListEnumerator(std::vector<Item*> items) : items_(std::move(items)) {
    for (Item* item : items_) item->AddRef();
  }
  // S_FALSE when fewer than `count` items were left.
  HRESULT Next(ULONG count, Item** items, ULONG* fetched) override {
    ULONG given = 0;
    while (given < count && next_ < items_.size()) {
      items[given] = items_[next_++];
      items[given]->AddRef();
      ++given;
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? win32::S_OK : win32::S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return win32::S_OK;
  }

 private:
  ~ListEnumerator() override {
    for (Item* item : items_) item->Release();
  }
  std::vector<Item*> items_;
  std::size_t next_ = 0;
};

}  // namespace dshow
