// Map characters and the hero with the party in save data: the record
// against an encoder written from its field table, the layouts of older
// versions, and damaged records.

#include "game/save/character_state_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/save_version.h"
#include "game/shell/state/startup_globals.h"
#include "tests/game/save/saved_character_bytes.h"
#include "tests/support/byte_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using save_test::AppendCharacter;
using save_test::SampleCharacter;
using test_support::ByteBuilder;

// Offsets in the record of a character with an empty name, empty routes
// and an empty reserved list: the name's int16 count (after id, x, y,
// height, erased and the graphic number), the running route's step count
// (after the name's zero byte, four int16, two bytes and six setting
// bytes), and the reserved list's count (after both routes, six int16 and
// three bytes).
constexpr std::size_t kNameCountAt = 4 * 4 + 1 + 4;
constexpr std::size_t kRunningRouteCountAt = kNameCountAt + 2 + 1 + 4 * 2 + 2 + 6;
constexpr std::size_t kReservedCountAt = kRunningRouteCountAt + 4 + 6 + 4 + 6 * 2 + 3;

class CharacterStateSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    versionBefore_ = g_SaveVersion;
    tileSizeBefore_ = g_TileSize;
    g_SaveVersion = kSaveFormatVersion;
    g_TileSize = 16;
  }
  void TearDown() override {
    g_SaveVersion = versionBefore_;
    g_TileSize = tileSizeBefore_;
  }

 private:
  std::int16_t versionBefore_ = 0;
  std::int32_t tileSizeBefore_ = 0;
};

Bytes Written(const MapCharacter& character) {
  DataWriter save;
  WriteCharacterToSave(character, save);
  return save.bytes();
}

Bytes Written(const Hero& hero) {
  DataWriter save;
  WriteHeroToSave(hero, save);
  return save.bytes();
}

Bytes ReferenceCharacter(const MapCharacter& character, std::int16_t version = kSaveFormatVersion) {
  ByteBuilder bytes;
  AppendCharacter(bytes, character, version);
  return bytes.bytes();
}

void PutInt16(Bytes& bytes, std::size_t at, std::int16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}

void PutInt32(Bytes& bytes, std::size_t at, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

TEST_F(CharacterStateSaveTest, TheRecordIsTheLayoutOfItsFieldTable) {
  const MapCharacter sample = SampleCharacter(3);
  EXPECT_EQ(Written(sample), ReferenceCharacter(sample));

  // A character without a graphic writes its name as the count 1 and one
  // zero byte.
  const Bytes fresh = Written(MapCharacter());
  ASSERT_EQ(fresh, ReferenceCharacter(MapCharacter()));
  EXPECT_EQ(Bytes(fresh.begin() + kNameCountAt, fresh.begin() + kNameCountAt + 3), (Bytes{1, 0, 0}));
}

TEST_F(CharacterStateSaveTest, ARecordReadsBackStandingOnItsTile) {
  const MapCharacter sample = SampleCharacter(3);
  const Bytes bytes = Written(sample);
  DataBuffer save;
  save.Assign(bytes);
  MapCharacter read;
  read.flashRemaining = 9;  // not saved: kept
  read.drawnX = 5;
  ASSERT_TRUE(ReadCharacterFromSave(read, save));
  EXPECT_EQ(save.remaining(), 0);

  EXPECT_EQ(Written(read), bytes);
  EXPECT_EQ(read.graphicFileName, sample.graphicFileName);
  EXPECT_EQ(read.graphicMode, kTileSheetGraphic);
  EXPECT_EQ(read.runningRoute, sample.runningRoute);
  EXPECT_EQ(read.reservedList, sample.reservedList);
  EXPECT_EQ(read.opacityShiftRemaining, sample.opacityShiftRemaining);
  EXPECT_EQ(read.flashRemaining, 9);
  // Half tiles x tile size x 2 quarter pixels.
  EXPECT_EQ(read.drawnX, sample.x * 16 * 2);
  EXPECT_EQ(read.drawnY, sample.y * 16 * 2);
}

// Each older layout stops before the fields a later version brought; those
// keep the values the character had, and the next record starts right
// after.
TEST_F(CharacterStateSaveTest, OlderVersionsLeaveTheLaterFieldsAsTheyWere) {
  const MapCharacter sample = SampleCharacter(4);
  for (const std::int16_t version : {96, 111, 112, 114, 115, 119, 120, 132, 133, 136}) {
    SCOPED_TRACE(version);
    g_SaveVersion = version;
    ByteBuilder bytes;
    AppendCharacter(bytes, sample, version);
    bytes.I32(-777);  // what follows the record
    DataBuffer save;
    save.Assign(bytes.bytes());
    MapCharacter read;
    const MapCharacter before = read;
    ASSERT_TRUE(ReadCharacterFromSave(read, save));
    EXPECT_EQ(save.ReadInt32(), -777);

    EXPECT_EQ(read.id, sample.id);
    EXPECT_EQ(read.reservedList, sample.reservedList);
    const MapCharacter& animation = version >= 112 ? sample : before;
    EXPECT_EQ(read.walkingAnimation, animation.walkingAnimation);
    EXPECT_EQ(read.steppingAnimation, animation.steppingAnimation);
    const MapCharacter& colour = version >= 115 ? sample : before;
    EXPECT_EQ(read.colourEffectColour, colour.colourEffectColour);
    EXPECT_EQ(read.colourEffectMode, colour.colourEffectMode);
    EXPECT_EQ(read.stepSize, (version >= 120 ? sample : before).stepSize);
    const MapCharacter& shift = version >= 133 ? sample : before;
    EXPECT_EQ(read.opacityShiftTarget, shift.opacityShiftTarget);
    EXPECT_EQ(read.opacityShiftTotal, shift.opacityShiftTotal);
    EXPECT_EQ(read.opacityShiftRemaining, shift.opacityShiftRemaining);
  }
}

// Counts and lengths are checked before anything is sized or copied.
TEST_F(CharacterStateSaveTest, DamagedRecordsAreRefused) {
  const Bytes plain = Written(MapCharacter());
  struct Case {
    const char* name;
    std::size_t at;
    std::int32_t value;
    bool int16;
  };
  const Case cases[] = {
      {"a negative name length", kNameCountAt, -1, true},
      {"a name length past the end", kNameCountAt, 200, true},
      {"a negative route length", kRunningRouteCountAt, -1, false},
      {"a route length past the end", kRunningRouteCountAt, 1000000, false},
      {"a negative reserved count", kReservedCountAt, -2, false},
      {"a reserved count past the end", kReservedCountAt, 0x20000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = plain;
    if (c.int16) {
      PutInt16(bytes, c.at, static_cast<std::int16_t>(c.value));
    } else {
      PutInt32(bytes, c.at, c.value);
    }
    DataBuffer save;
    save.Assign(bytes);
    MapCharacter read;
    EXPECT_FALSE(ReadCharacterFromSave(read, save));
    EXPECT_TRUE(save.damaged());
    EXPECT_TRUE(read.reservedList.empty());
  }
}

// The games that write saves hold the name in a 256-byte area: 255 bytes
// and the zero is the longest name, a longer one is damaged data. The
// writer cuts longer names to fit.
TEST_F(CharacterStateSaveTest, ANameLongerThanItsAreaIsRefused) {
  for (const std::size_t length : {255u, 256u, 1000u}) {
    SCOPED_TRACE(length);
    MapCharacter named;
    named.graphicFileName = std::string(length, 'n');
    DataBuffer save;
    save.Assign(ReferenceCharacter(named));
    MapCharacter read;
    EXPECT_EQ(ReadCharacterFromSave(read, save), length == 255);
    EXPECT_EQ(save.damaged(), length != 255);

    const Bytes cut = Written(named);
    ASSERT_EQ(cut.size(), ReferenceCharacter(MapCharacter()).size() + 255);
    EXPECT_EQ(Bytes(cut.begin() + kNameCountAt, cut.begin() + kNameCountAt + 2), (Bytes{0x00, 0x01}));
  }
}

TEST_F(CharacterStateSaveTest, ARecordCutShortAnywhereIsRefused) {
  const Bytes whole = Written(SampleCharacter(5));
  for (std::size_t size = 0; size < whole.size(); ++size) {
    DataBuffer save;
    save.Assign(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    MapCharacter read;
    EXPECT_FALSE(ReadCharacterFromSave(read, save)) << size;
    EXPECT_TRUE(save.damaged()) << size;
  }
}

Hero SampleHero() {
  Hero hero;
  static_cast<MapCharacter&>(hero) = SampleCharacter(1);
  for (std::size_t n = 0; n < hero.partyMembers.size(); ++n)
    hero.partyMembers[n] = SampleCharacter(10 + static_cast<std::int32_t>(n));
  hero.followersCopyAtOnce = 1;
  hero.trailChanged = 1;
  hero.trail = {2, 4, 6, 8, 0, 9};
  return hero;
}

TEST_F(CharacterStateSaveTest, TheHeroBlockIsTheHeroThePartyAndTheTrail) {
  const Hero hero = SampleHero();
  ByteBuilder expected;
  AppendCharacter(expected, hero, kSaveFormatVersion);
  expected.I32(5);  // the party's slots
  for (const MapCharacter& member : hero.partyMembers) AppendCharacter(expected, member, kSaveFormatVersion);
  expected.U8(1).U8(1);  // copy at once, trail changed
  expected.I32(6).I32(2).I32(4).I32(6).I32(8).I32(0).I32(9);
  const Bytes bytes = Written(hero);
  ASSERT_EQ(bytes, expected.bytes());

  DataBuffer save;
  save.Assign(bytes);
  Hero read;
  ASSERT_TRUE(ReadHeroFromSave(read, save));
  EXPECT_EQ(save.remaining(), 0);
  EXPECT_EQ(Written(read), bytes);
  EXPECT_EQ(read.trail, hero.trail);
  EXPECT_EQ(read.followersCopyAtOnce, 1);
  EXPECT_EQ(read.partyMembers[4].id, hero.partyMembers[4].id);
}

// The party always keeps its slots: a save with fewer members fills the
// first ones, one with more than the slots is damaged.
TEST_F(CharacterStateSaveTest, ThePartyCountIsChecked) {
  const Hero hero = SampleHero();
  for (const std::int32_t count : {0, 2, 6, -1}) {
    SCOPED_TRACE(count);
    ByteBuilder bytes;
    AppendCharacter(bytes, hero, kSaveFormatVersion);
    bytes.I32(count);
    for (std::int32_t n = 0; n < count; ++n)
      AppendCharacter(bytes, SampleCharacter(20 + n), kSaveFormatVersion);
    bytes.U8(0).U8(0).I32(0);
    DataBuffer save;
    save.Assign(bytes.bytes());
    Hero read;
    const bool accepted = count >= 0 && count <= 5;
    EXPECT_EQ(ReadHeroFromSave(read, save), accepted);
    EXPECT_EQ(save.damaged(), !accepted);
    ASSERT_EQ(read.partyMembers.size(), 5u);
    if (!accepted) continue;
    for (std::int32_t n = 0; n < 5; ++n) {
      const std::int32_t id = n < count ? SampleCharacter(20 + n).id : kFirstPartyMemberId - n;
      EXPECT_EQ(read.partyMembers[static_cast<std::size_t>(n)].id, id) << n;
    }
  }
}

TEST_F(CharacterStateSaveTest, ATrailLongerThanTheDataIsRefused) {
  Bytes bytes = Written(Hero());
  PutInt32(bytes, bytes.size() - 4, 0x40000000);
  DataBuffer save;
  save.Assign(bytes);
  Hero read;
  EXPECT_FALSE(ReadHeroFromSave(read, save));
  EXPECT_TRUE(save.damaged());
  EXPECT_TRUE(read.trail.empty());
}

}  // namespace
