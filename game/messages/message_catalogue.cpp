/*
 * Keeps the rows of one language sorted by key, so that Find can search them by bisection. Find
 * sees only what the last Fill stored, so Fill must run first.
 */
#include "game/messages/message_catalogue.h"

#include <algorithm>

#include "game/messages/catalogue_rows.h"

void MessageCatalogue::Fill(std::int32_t language) {
  entries_.clear();
  if (language != 0 && language != 1) return;
  for (std::span<const CatalogueRow> group : AllCatalogueRowGroups()) {
    for (const CatalogueRow& row : group) entries_.push_back({row.key, RowText(row, language)});
  }
  // std::string_view compares its characters as unsigned bytes.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

const char* MessageCatalogue::Find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& entry, std::string_view k) { return entry.key < k; });
  // lower_bound gives the first key not below the wanted one, which may be a different key.
  if (it == entries_.end() || it->key != key) return nullptr;
  return it->text;
}
