// Writes the seed corpus of game_info_fuzz:
//   make_game_info_corpus tests/game/data/fuzz/corpus
// fills its game_info folder. The files are checked in; run this again when
// the format changes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "tests/support/fuzz/corpus_file.h"
#include "tests/support/gamedata/game_dat_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_gamedata::GameDatRecord;
using test_gamedata::Storage;
using test_gamedata::WriteGameDat;

// The first byte of an input picks how game_info_fuzz makes the file.
constexpr std::uint8_t kWholeFile = 0;
constexpr std::uint8_t kPlainBody = 1;
constexpr std::uint8_t kScrambledBodySeed7 = 2 + 3 * 7;

// A game info's own game number is random; the seeds carry this one
// instead, so that writing them again gives the same bytes.
constexpr std::int16_t kGameNumber = 21341;

Bytes ForForm(std::uint8_t form, const Bytes& input, bool dropHeader) {
  Bytes bytes{form};
  bytes.insert(bytes.end(), input.begin() + (dropHeader ? 10 : 0), input.end());
  return bytes;
}

GameInfo FixedDefaults() {
  GameInfo info;
  info.shortValues[kGameValueGameNumber] = kGameNumber;
  return info;
}

GameDatRecord Sample() {
  GameInfo info = FixedDefaults();
  info.settingBytes[kGameSettingTileSize] = 16;
  info.settingBytes[kGameSettingLanguage] = 1;
  info.settingBytes[kGameSettingFixedScreenSize] = 1;
  info.settingBytes.push_back(-7);
  info.shortValues[kGameValueScreenWidth] = 320;
  info.shortValues[kGameValueScreenHeight] = 240;
  info.shortValues[kGameValueEditorVersion] = 230;
  info.shortValues.push_back(-1);
  info.texts = {"Sample", "1234-5678", "scattered", "Face1", "", "", "", "Hero.png", "overlay", "extra"};
  return GameDatRecord::FromGameInfo(info);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_game_info_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/game_info/";
  const GameDatRecord sample = Sample();
  GameDatRecord wrongMarker = sample;
  wrongMarker.marker = 0;
  GameDatRecord defaults = GameDatRecord::FromGameInfo(FixedDefaults());
  defaults.texts[kGameTextTitle] = "T";
  // Cut inside its texts: the reader refuses it.
  Bytes truncated = ForForm(kPlainBody, WriteGameDat(sample, Storage::Plain()), true);
  truncated.resize(truncated.size() - 20);

  const bool written =
      test_support::WriteCorpusFile(folder + "whole_plain.bin",
                                    ForForm(kWholeFile, WriteGameDat(sample, Storage::Plain()), false)) &&
      test_support::WriteCorpusFile(folder + "whole_scrambled.bin",
                                    ForForm(kWholeFile, WriteGameDat(sample, Storage::Scrambled()), false)) &&
      test_support::WriteCorpusFile(folder + "body_plain.bin",
                                    ForForm(kPlainBody, WriteGameDat(sample, Storage::Plain()), true)) &&
      test_support::WriteCorpusFile(
          folder + "body_scrambled.bin",
          ForForm(kScrambledBodySeed7, WriteGameDat(sample, Storage::Plain()), true)) &&
      test_support::WriteCorpusFile(folder + "body_defaults.bin",
                                    ForForm(kPlainBody, WriteGameDat(defaults, Storage::Plain()), true)) &&
      test_support::WriteCorpusFile(folder + "body_wrong_marker.bin",
                                    ForForm(kPlainBody, WriteGameDat(wrongMarker, Storage::Plain()), true)) &&
      test_support::WriteCorpusFile(folder + "body_truncated.bin", truncated);
  return written ? 0 : 1;
}
