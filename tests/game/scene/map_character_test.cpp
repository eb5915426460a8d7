#include "game/scene/map_character.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "tests/game/support/text_code_scope.h"

namespace {

TEST(MapCharacter, TheGraphicFileNameChoosesTheSheetLayout) {
  struct Case {
    std::string name;
    std::int16_t mode;
    std::int32_t textCode = 1;
  };
  const std::vector<Case> cases{
      {"", kNormalGraphic},
      {"chara/hero.png", kNormalGraphic},
      {"chara/heroT.png", kTileSheetGraphic},
      {"chara/heroT.PNG", kTileSheetGraphic},
      {"chara/heroTX.png", kExtendedTileSheetGraphic},
      {"chara/heroTX.PNG", kExtendedTileSheetGraphic},
      {"chara/hero$.png", kSingleImageGraphic},
      {"chara/T.png/a$.PNG", kSingleImageGraphic},  // the later test wins
      // "サ" is 0x83 0x54: its second byte is the letter T's code, but it
      // begins no character.
      {"サ.png", kNormalGraphic},
      {"サT.png", kTileSheetGraphic},
      // The characters are those of the game's text code: without
      // double-byte characters the 0x54 is a T of its own; "あ" in UTF-8
      // (E3 81 82) is one character before the T.
      {"サ.png", kTileSheetGraphic, 5},
      {"\xE3\x81\x82T.png", kTileSheetGraphic, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const game_test_support::TextCodeScope textCode(c.textCode);
    MapCharacter character;
    character.graphicMode = 7;
    character.ChooseCharacterGraphicMode(c.name);
    EXPECT_EQ(character.graphicFileName, c.name);
    EXPECT_EQ(character.graphicMode, c.mode);
  }
}

TEST(Hero, LeadsAFullPartyOfNumberedMembers) {
  const Hero hero;
  EXPECT_EQ(hero.id, kHeroCharacterId);
  EXPECT_EQ(hero.partyLeader, 1);
  ASSERT_EQ(hero.partyMembers.size(), kPartySlotCount);
  for (std::size_t n = 0; n < kPartySlotCount; ++n) {
    EXPECT_EQ(hero.partyMembers[n].id, -3 - static_cast<std::int32_t>(n));
    EXPECT_EQ(hero.partyMembers[n].partyMember, 1);
    EXPECT_EQ(hero.partyMembers[n].pageFlags.size(), 1u);
  }
}

TEST(CurrentMap, FindsItsEventsById) {
  CurrentMap map;
  map.mapEvents.resize(3);
  map.mapEvents[0].id = 4;
  map.mapEvents[1].id = 0;
  map.mapEvents[2].id = 9;
  EXPECT_EQ(map.FindMapEventById(0), &map.mapEvents[1]);
  EXPECT_EQ(map.FindMapEventById(9), &map.mapEvents[2]);
  EXPECT_EQ(map.FindMapEventById(5), nullptr);
}

}  // namespace
