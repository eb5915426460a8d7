// Writes the seed corpus of save_blocks_fuzz:
//   make_save_blocks_corpus tests/game/save/fuzz/corpus
// fills its save_blocks folder. The files are checked in; run this again
// when a layout changes.
//
// Each seed is a block as the game writes it, behind the byte that picks
// the block and the version it is read as; the older versions read a prefix
// of it and leave the rest.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/files/data_writer.h"
#include "game/save/picture_list_save.h"
#include "game/save/system_state_save.h"
#include "tests/support/fuzz/corpus_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// As in the fuzz target: the version index, plus this for a picture list.
constexpr std::uint8_t kVersionCount = 13;
constexpr std::uint8_t kCurrent = 12;
constexpr std::uint8_t kVersion96 = 0;
constexpr std::uint8_t kVersion124 = 7;

Bytes WithChoice(std::uint8_t choice, const std::vector<std::uint8_t>& block) {
  Bytes bytes{choice};
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

Bytes SystemStateBlock() {
  SystemState state;
  state.partyList = {"Chara/hero.png", "Chara/friend.png"};
  state.partyShadowNumbers = {1, -1, -2, 3, 4, 5};
  state.messageWrapTexts = {"\\c[2]", "\\c[0]"};
  state.bgmName = "BGM/town.ogg";
  state.panoramaImageName = std::string("sky\x01\x02\x0E\x0F\x32", 8);
  state.imageTexts = {"a", "b", "c"};
  DataWriter save;
  WriteSystemState(state, save);
  return save.bytes();
}

Bytes PictureListBlock() {
  PictureList pictures;
  pictures.records.resize(3);
  pictures.records[0].number = -1;
  pictures.records[0].fileName = "Picture/a.png";
  pictures.records[1].number = 4;
  pictures.records[1].isString = true;
  pictures.records[1].textBlock.text = std::string("hello\x01\x02\x0E\x0F\x32", 10);
  pictures.records[2].number = 9;
  pictures.records[2].isSized = true;
  pictures.records[2].fileName = "<SQUARE>";
  pictures.records[2].erased = true;
  DataWriter save;
  WritePictureList(pictures, save);
  return save.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_save_blocks_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/save_blocks/";
  const Bytes system = SystemStateBlock();
  const Bytes pictures = PictureListBlock();
  const bool written =
      test_support::WriteCorpusFile(folder + "system_state_current.bin", WithChoice(kCurrent, system)) &&
      test_support::WriteCorpusFile(folder + "system_state_96.bin", WithChoice(kVersion96, system)) &&
      test_support::WriteCorpusFile(folder + "system_state_124.bin", WithChoice(kVersion124, system)) &&
      test_support::WriteCorpusFile(folder + "picture_list_current.bin",
                                    WithChoice(kVersionCount + kCurrent, pictures)) &&
      test_support::WriteCorpusFile(folder + "picture_list_124.bin",
                                    WithChoice(kVersionCount + kVersion124, pictures)) &&
      test_support::WriteCorpusFile(folder + "picture_list_negative.bin",
                                    Bytes{static_cast<std::uint8_t>(kVersionCount + kCurrent), 0xFF, 0xFF});
  return written ? 0 : 1;
}
