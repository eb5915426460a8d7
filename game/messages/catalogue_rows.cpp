/*
 * Builds five constant arrays of message rows from included row lists and hands them out as spans,
 * singly or all together. The spans point into the arrays, which last for the whole run.
 */
#include "game/messages/catalogue_rows.h"

namespace {

constexpr CatalogueRow kShellRows[] = {
#include "game/messages/rows/shell_rows.inc"
};

constexpr CatalogueRow kGameDataRows[] = {
#include "game/messages/rows/game_data_rows.inc"
};

constexpr CatalogueRow kInterpreterRows[] = {
#include "game/messages/rows/interpreter_rows.inc"
};

constexpr CatalogueRow kSceneRows[] = {
#include "game/messages/rows/scene_rows.inc"
};

constexpr CatalogueRow kUnpassedRows[] = {
#include "game/messages/rows/unpassed_rows.inc"
};

}  // namespace

std::span<const CatalogueRow> ShellCatalogueRows() { return kShellRows; }
std::span<const CatalogueRow> GameDataCatalogueRows() { return kGameDataRows; }
std::span<const CatalogueRow> InterpreterCatalogueRows() { return kInterpreterRows; }
std::span<const CatalogueRow> SceneCatalogueRows() { return kSceneRows; }
std::span<const CatalogueRow> UnpassedCatalogueRows() { return kUnpassedRows; }

// MessageCatalogue::Fill walks this result, so a group missing here is never found by a lookup. A
// sixth would also need the size 5 raised.
std::array<std::span<const CatalogueRow>, 5> AllCatalogueRowGroups() {
  return {kShellRows, kGameDataRows, kInterpreterRows, kSceneRows, kUnpassedRows};
}
