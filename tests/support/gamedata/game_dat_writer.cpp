/*
 * Builds the body of Game.dat front to back, noting the file offset of each part just before it is
 * appended. Fields that point forward are first written as 0 and patched once the positions are
 * known; only then does MakeDataFile add the header.
 */
#include "tests/support/gamedata/game_dat_writer.h"

#include <stdexcept>

#include "game/data/files/data_file_header.h"
#include "tests/support/byte_builder.h"

namespace test_gamedata {

namespace {

using test_support::ByteBuilder;

// The place, counted from the file start, of the next byte to be appended; an empty body gives the
// header size.
std::int32_t FileOffset(const ByteBuilder& body) {
  return kDataFileHeaderSize + static_cast<std::int32_t>(body.size());
}

// Any split of an offset into two table entries serves; this one varies.
std::uint16_t FirstTableEntry(std::size_t index) {
  // The result wraps at 16 bits: index 0 gives 12345, index 1 gives 52848 and index 2 gives 27815.
  return static_cast<std::uint16_t>(index * 40503u + 12345u);
}

// Stores the lowest byte first. The offset counts the header, which `bytes` does not have yet, so
// its size is taken off.
void PatchInt32(std::vector<std::uint8_t>& bytes, std::int32_t fileOffset, std::int32_t value) {
  const auto at = static_cast<std::size_t>(fileOffset - kDataFileHeaderSize);
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

}  // namespace

GameDatRecord GameDatRecord::FromGameInfo(const GameInfo& info) {
  GameDatRecord record;
  record.settingBytes = info.settingBytes;
  record.texts = info.texts;
  record.shortValues = info.shortValues;
  // With too few texts there is nothing to move, and the scattered text stays empty.
  if (record.texts.size() > kGameTextScattered) {
    record.scatteredText = record.texts[kGameTextScattered];
    record.texts[kGameTextScattered].clear();
  }
  return record;
}

std::vector<std::uint8_t> WriteGameDat(const GameDatRecord& record, Storage storage, GameDatLayout* layout) {
  GameDatLayout at;
  ByteBuilder body;

  at.settingCount = FileOffset(body);
  body.I32(static_cast<std::int32_t>(record.settingBytes.size()));
  for (std::int8_t setting : record.settingBytes) body.I8(setting);

  at.textCount = FileOffset(body);
  body.I32(static_cast<std::int32_t>(record.texts.size()));
  for (const std::string& text : record.texts) body.Text(text);

  at.markerOffsetField = FileOffset(body);
  body.I32(0);  // patched below
  at.scatteredLengthField = FileOffset(body);
  body.I32(static_cast<std::int32_t>(record.scatteredText.size()));

  at.valueCount = FileOffset(body);
  body.I32(static_cast<std::int32_t>(record.shortValues.size()));
  for (std::int16_t value : record.shortValues) body.I16(value);

  at.tableOffsetFields = FileOffset(body);
  body.I32(0).I32(0);  // patched below

  at.characters = FileOffset(body);
  body.Raw(record.scatteredText);
  const std::size_t length = record.scatteredText.size();
  // Each pair of table entries adds up to a 16-bit offset, so the last character may lie at 0xFFFF
  // at most.
  if (at.characters + length > 0x10000) throw std::length_error("Game.dat: scattered text beyond 64 KiB");

  at.firstTable = FileOffset(body);
  for (std::size_t i = 0; i < length; ++i) body.U16(FirstTableEntry(i));
  at.secondTable = FileOffset(body);
  for (std::size_t i = 0; i < length; ++i) {
    // The difference wraps at 16 bits. With the characters at 100, character 1 gets 101 - 52848,
    // stored as 12789, and 52848 + 12789 wraps back to 101.
    body.U16(static_cast<std::uint16_t>(at.characters + i - FirstTableEntry(i)));
  }

  at.marker = FileOffset(body);
  body.U8(record.marker);

  std::vector<std::uint8_t> bytes = body.bytes();
  // The patches must come before MakeDataFile, which may scramble the body.
  PatchInt32(bytes, at.markerOffsetField, at.marker);
  PatchInt32(bytes, at.tableOffsetFields, at.firstTable);
  PatchInt32(bytes, at.tableOffsetFields + 4, at.secondTable);
  if (layout != nullptr) *layout = at;
  return MakeDataFile(bytes, kDataFileKind, storage, kGameDatKeyLayout);
}

}  // namespace test_gamedata
