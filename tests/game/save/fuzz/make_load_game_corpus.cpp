// Writes the seed corpus of load_game_fuzz:
//   make_load_game_corpus tests/game/save/fuzz/corpus
// fills its load_game folder. The files are checked in; run this again when
// the save layout changes.

#include <cstdio>
#include <string>

#include "game/save/game_state.h"
#include "game/save/save_file.h"
#include "tests/support/fuzz/corpus_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_load_game_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/load_game/";
  GameState fresh;
  GameState changed;
  changed.system.messageSpeed = 77;
  changed.system.partyList = {"Chara/hero.png"};
  changed.pictures.records.resize(1);
  changed.pictures.records[0].number = 3;
  changed.pictures.records[0].fileName = "Picture/a.png";
  changed.variableDatabase.types.resize(1);
  changed.variableDatabase.types[0].itemCodes = {1000, 2000};
  changed.variableDatabase.types[0].data[0].numbers = {42};
  changed.variableDatabase.types[0].data[0].strings = {"kept"};
  const bool written =
      test_support::WriteCorpusFile(folder + "fresh.sav", BuildSaveFile(fresh, 1700000000)) &&
      test_support::WriteCorpusFile(folder + "changed.sav", BuildSaveFile(changed, 1700000001)) &&
      test_support::WriteCorpusFile(folder + "short.bin", std::string(21, '\x19'));
  return written ? 0 : 1;
}
