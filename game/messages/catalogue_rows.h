#pragma once
// The two fixed tables behind the message catalogue. Both hold the same keys:
// the Japanese table maps every key to itself, the English table maps it to
// its English text. The rows are kept as data, grouped by the part of the
// player whose code looks them up.

#include <array>
#include <span>

struct CatalogueRow {
  // The message's Japanese text (Shift-JIS), as the callers pass it.
  const char* key;
  // The English text; nullptr when the English text is the key itself.
  const char* english;
};

// The text a row has in `language` (0 Japanese, 1 English).
inline const char* RowText(const CatalogueRow& row, int language) {
  return language == 1 && row.english != nullptr ? row.english : row.key;
}

std::span<const CatalogueRow> ShellCatalogueRows();
std::span<const CatalogueRow> GameDataCatalogueRows();
std::span<const CatalogueRow> InterpreterCatalogueRows();
// Map scene, pictures and text, game sound, and save and load.
std::span<const CatalogueRow> SceneCatalogueRows();
// Rows that no code looks up but that belong to the tables all the same.
std::span<const CatalogueRow> UnpassedCatalogueRows();

// Every group above, in that order.
std::array<std::span<const CatalogueRow>, 5> AllCatalogueRowGroups();
