// Fuzz target of the variable block of save data. The first byte picks the
// save version the block is read as (one that keeps texts with an int16
// length and old control codes, one with int32 lengths and old control
// codes, the current one) and whether the running game's store or a
// snapshot's reads it; the rest is the block.
//
// Whatever the bytes, the reader must stop inside them. A store it accepted
// must stand reads through the variable-ID accessors, must write back in the
// current layout, and that block must read into the same store (texts cut
// as the writer cuts them). A live read takes the saved random state, a
// snapshot's read leaves it. The globals are put back after every input.
//
// Built with the corpus driver it runs as a test over corpus/variables_save.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   variables_save_fuzz -max_total_time=300 corpus-copy/ tests/game/data/fuzz/corpus/variables_save

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/save_version.h"
#include "game/data/variables/variable_store.h"
#include "game/data/variables/variables_save.h"
#include "game/shell/state/game_random.h"
#include "tests/game/data/variables/variable_world.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game_test_support::kWorldCommonEvents;

// The versions a block is read as; each once live and once for a snapshot.
constexpr std::int16_t kVersions[] = {110, 124, kSaveFormatVersion};
constexpr std::size_t kVersionCount = sizeof(kVersions) / sizeof(kVersions[0]);

// Slots of every kind of the small game the variable world sets up, also
// some beyond what it has: map self variables of events 0, 12 and 7999 of
// map 3, the first and last entries of every set, string variables,
// common-event self variables of numbers and of texts.
const std::vector<std::int32_t>& ProbedIds() {
  static const std::vector<std::int32_t> ids = [] {
    std::vector<std::int32_t> list;
    for (std::int32_t event : {0, 12, 7999}) {
      for (std::int32_t slot : {0, 9}) list.push_back(1000000 + event * 10 + slot);
    }
    for (std::int32_t set = 0; set < 10; ++set) {
      for (std::int32_t entry : {0, 1, 4, 99999}) list.push_back(2000000 + set * 100000 + entry);
    }
    for (std::int32_t entry : {0, 1, 2, 999999}) list.push_back(3000000 + entry);
    for (std::int32_t event : {0, 2, 3, 9999}) {
      for (std::int32_t slot : {0, 4, 5, 9, 99}) list.push_back(15000000 + event * 100 + slot);
    }
    return list;
  }();
  return ids;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "variables save fuzz: %s\n", what);
  std::abort();
}

// The game these blocks belong to, set up once.
void SetUpGame() {
  static const bool done = [] {
    static const game_test_support::VariableWorld world;
    g_CommonEvents.resize(kWorldCommonEvents);
    return true;
  }();
  (void)done;
}

VariableStore FreshStore() {
  return VariableStore(g_SystemDatabase, static_cast<std::size_t>(kWorldCommonEvents));
}

bool SameLists(const VariableStore& a, const VariableStore& b) {
  return a.mapSelfVars == b.mapSelfVars && a.intVarSets == b.intVarSets && a.stringVars == b.stringVars &&
         a.commonSelfInts == b.commonSelfInts && a.commonSelfStrings == b.commonSelfStrings;
}

// The store as its block holds it: every text cut to what is written.
VariableStore AsWritten(VariableStore store) {
  const auto cut = [](std::string& text) {
    if (text.size() > kLongestSavedString) text.resize(kLongestSavedString);
  };
  for (std::string& text : store.stringVars) cut(text);
  for (std::vector<std::string>& strings : store.commonSelfStrings) {
    for (std::string& text : strings) cut(text);
  }
  return store;
}

bool Read(VariableStore& store, const Bytes& block, bool live) {
  DataBuffer save;
  save.Assign(block);
  const bool read = ReadVariablesFromSave(store, live, save);
  Require(save.position() <= save.size(), "the position left the block");
  return read;
}

Bytes Written(const VariableStore& store) {
  DataWriter writer;
  WriteVariablesToSave(store, writer);
  return writer.bytes();
}

void ProbeAccessors(VariableStore store) {
  for (const std::int32_t id : ProbedIds()) {
    if (VariableStore::IsIntegerVar(id)) {
      store.GetVar(id);
    } else {
      store.GetStringVar(id);
    }
  }
}

void CheckAccepted(const VariableStore& store, bool live, std::uint32_t randomBefore,
                   std::uint32_t savedRandom) {
  // The generator never keeps a state of 0: it takes the tick count instead.
  const std::uint32_t randomNow = GameRandom(kGameRandomRead);
  Require(live ? (randomNow == savedRandom || savedRandom == 0) : randomNow == randomBefore,
          "the random state does not follow the kind of store");
  ProbeAccessors(store);

  g_SaveVersion = kSaveFormatVersion;
  const Bytes written = Written(store);
  VariableStore again = FreshStore();
  Require(Read(again, written, false), "a block that was written does not read back");
  Require(SameLists(again, AsWritten(store)), "a block read back holds another store");
  Require(Written(again) == written, "a store read back writes other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetUpGame();
  const std::int16_t versionBefore = g_SaveVersion;
  const std::uint32_t randomBefore = GameRandom(kGameRandomRead);

  const std::size_t choice = data[0] % (2 * kVersionCount);
  const bool live = choice < kVersionCount;
  g_SaveVersion = kVersions[choice % kVersionCount];
  const Bytes block(data + 1, data + size);
  VariableStore store = FreshStore();
  if (Read(store, block, live)) {
    std::uint32_t savedRandom = 0;
    for (std::size_t i = 0; i < 4 && i < block.size(); ++i) savedRandom |= std::uint32_t{block[i]} << (8 * i);
    CheckAccepted(store, live, randomBefore, savedRandom);
  }

  g_SaveVersion = versionBefore;
  GameRandom(kGameRandomSet, randomBefore);
  return 0;
}
