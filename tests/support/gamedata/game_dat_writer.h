#pragma once
// Writes Game.dat from a record built in code:
//
//   GameDatRecord record = GameDatRecord::FromGameInfo(GameInfo());
//   record.settingBytes[kGameSettingTileSize] = 16;
//   dir.WriteFile("Game.dat", WriteGameDat(record, Storage::Scrambled()));
//
// The scattered text (text 2) is written as characters found through the two
// offset tables, and the marker byte is the last byte of the file, so that
// every shortening of the file removes something the reader needs.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace test_gamedata {

struct GameDatRecord {
  std::vector<std::int8_t> settingBytes;
  std::vector<std::string> texts;  // stored as listed; text 2 is replaced on reading
  std::vector<std::int16_t> shortValues;
  std::string scatteredText;  // text 2 as the reader rebuilds it
  std::uint8_t marker = 0xC2;

  // The record whose Game.dat reads back as `info` (for the values that
  // reading completes, as long as `info` already holds them completed).
  static GameDatRecord FromGameInfo(const GameInfo& info);
};

// Where the writer put each part, as offsets from the file start.
struct GameDatLayout {
  std::int32_t settingCount = 0;
  std::int32_t textCount = 0;
  std::int32_t markerOffsetField = 0;
  std::int32_t scatteredLengthField = 0;
  std::int32_t valueCount = 0;
  std::int32_t tableOffsetFields = 0;
  std::int32_t characters = 0;
  std::int32_t firstTable = 0;
  std::int32_t secondTable = 0;
  std::int32_t marker = 0;
};

// The whole file. Throws std::length_error when the scattered text would lie
// beyond the 64 KiB that the offset tables reach.
std::vector<std::uint8_t> WriteGameDat(const GameDatRecord& record, Storage storage,
                                       GameDatLayout* layout = nullptr);

}  // namespace test_gamedata
