// Fuzz target of the save blocks of the current map and of the hero with
// the party. The first byte picks the block and the save version it is read
// as (one of the versions where the layouts change); the rest is the block,
// read into a snapshot (no map file is touched).
//
// Whatever the bytes, the reader must stay inside them and never size a
// list beyond what the data can hold. A block it accepts must write back in
// the current layout, read again into a fresh object, and write the same
// bytes once more. The save version is put back after every input.
//
// Built with the corpus driver it runs as a test over corpus/map_state.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   map_state_fuzz -max_total_time=300 corpus-copy/ tests/game/save/fuzz/corpus/map_state

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/save_version.h"
#include "game/save/character_state_save.h"
#include "game/save/map_state_save.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int16_t kVersions[] = {96, 99, 100, 105, 111, 112, 114, 115, 120, 133, kSaveFormatVersion};
constexpr std::size_t kVersionCount = sizeof(kVersions) / sizeof(kVersions[0]);
// Larger maps are written back without their layers, which would only
// cost time.
constexpr std::int64_t kMostCellsWrittenBack = 1 << 16;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "map state fuzz: %s\n", what);
  std::abort();
}

bool WithLayers(const CurrentMap& map) {
  return static_cast<std::int64_t>(map.mapData.header.width) * map.mapData.header.height <=
         kMostCellsWrittenBack;
}

Bytes Written(const CurrentMap& map, bool layers) {
  DataWriter save;
  WriteMapToSave(map, layers, save);
  return save.bytes();
}

Bytes Written(const Hero& hero) {
  DataWriter save;
  WriteHeroToSave(hero, save);
  return save.bytes();
}

void CheckMap(const Bytes& block) {
  CurrentMap map;
  DataBuffer save;
  save.Assign(block);
  const bool read = ReadMapFromSave(map, false, save);
  Require(save.position() >= 0 && save.position() <= save.size(), "the position left the block");
  Require(read != save.damaged(), "the result and the damage mark disagree");
  Require(map.mapEvents.size() <= block.size(), "more events than the block has bytes");
  if (!read) return;

  g_SaveVersion = kSaveFormatVersion;
  const bool layers = WithLayers(map);
  const Bytes written = Written(map, layers);
  CurrentMap again;
  DataBuffer back;
  back.Assign(written);
  Require(ReadMapFromSave(again, false, back), "a map block that was written does not read back");
  Require(back.remaining() == 0, "a map block that was written reads back shorter");
  Require(Written(again, layers) == written, "a map block read back writes other bytes");
}

void CheckHero(const Bytes& block) {
  Hero hero;
  DataBuffer save;
  save.Assign(block);
  const bool read = ReadHeroFromSave(hero, save);
  Require(save.position() >= 0 && save.position() <= save.size(), "the position left the block");
  Require(read != save.damaged(), "the result and the damage mark disagree");
  Require(hero.partyMembers.size() == kPartySlotCount, "the party lost or gained slots");
  if (!read) return;

  g_SaveVersion = kSaveFormatVersion;
  const Bytes written = Written(hero);
  Hero again;
  DataBuffer back;
  back.Assign(written);
  Require(ReadHeroFromSave(again, back), "a hero block that was written does not read back");
  Require(back.remaining() == 0, "a hero block that was written reads back shorter");
  Require(Written(again) == written, "a hero block read back writes other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int16_t versionBefore = g_SaveVersion;
  const std::size_t choice = data[0] % (2 * kVersionCount);
  g_SaveVersion = kVersions[choice % kVersionCount];
  const Bytes block(data + 1, data + size);
  if (choice < kVersionCount) {
    CheckMap(block);
  } else {
    CheckHero(block);
  }
  g_SaveVersion = versionBefore;
  return 0;
}
