#pragma once
// What a test play's reload (ReloadDataForTestPlay) reads and replaces:
//
//   TestPlayData data(dir);                 // saves the globals it replaces
//   data.Write(systemDatabase, tileSets);   // the files, below dir / "Data/"
//   ReloadDataForTestPlay();
//
// The globals are put back when `data` ends.

#include <memory>

#include "game/data/database/database.h"
#include "game/data/map/tile_set.h"
#include "tests/support/temp_dir.h"

namespace game_test_support {

class TestPlayData {
 public:
  // Points g_DataRoot at dir / "Data/".
  explicit TestPlayData(const test_support::TempDir& dir);
  ~TestPlayData();
  TestPlayData(const TestPlayData&) = delete;
  TestPlayData& operator=(const TestPlayData&) = delete;

  // The system database, an empty user database, no common events and the
  // tile sets, plain.
  void Write(const Database& systemDatabase, const TileSetList& tileSets) const;

 private:
  struct Saved;
  const test_support::TempDir& dir_;
  std::unique_ptr<Saved> saved_;
};

}  // namespace game_test_support
