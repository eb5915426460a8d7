// The party command run by the interpreter: the six places (the hero and
// five followers) as graphic names before and after each operation, the
// names from the command or from string variables, the place numbers it
// refuses, and the operations on the whole party.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/scene/hero.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/events/event_world.h"

namespace event_test {
namespace {

using interpreter_test::Command;
using interpreter_test::ListOf;
using interpreter_test::RunFrame;
using Party = std::array<std::string, 6>;

// The first string variable of the small game.
constexpr std::int32_t kS0 = 3000000;
// Added to the operation, this flag takes the name from the string variable given in the third
// argument instead of the command's own text.
constexpr std::int32_t kNameFromVariable = 0x100;
// As the operation in the low bits, 4 means that a second operation number follows from bit 4
// upwards.
constexpr std::int32_t kWholeParty = 4;
// The stored form of a backslash in a text.
const std::string kBackslashCode = "\x01\x02\x01";

// The array is zero-based with the hero first, so place n of a command is party[n - 1], and from
// place 2 on it is partyMembers[n - 2].
Party Places() {
  Party party;
  party[0] = g_Hero.graphicFileName;
  for (std::size_t k = 1; k < party.size(); ++k) party[k] = g_Hero.partyMembers[k - 1].graphicFileName;
  return party;
}

// Sets each graphic by its name through the character's own call instead of writing the file name,
// so that name and graphic mode agree.
void SetPlaces(const Party& party) {
  g_Hero.ChooseCharacterGraphicMode(party[0]);
  for (std::size_t k = 1; k < party.size(); ++k)
    g_Hero.partyMembers[k - 1].ChooseCharacterGraphicMode(party[k]);
}

// The member is either a place number or the ID of a variable that holds one. The text list has
// one entry even when the name is empty.
EventCommand PartyCommand(std::int32_t flags, std::int32_t member = 0, std::string name = "",
                          std::int32_t nameVariable = 0) {
  EventCommand command = Command(CmdPartyMember, {flags, member, nameVariable});
  command.strings = {std::move(name)};
  return command;
}

// WholeParty(7), for example, gives 4 | 112 = 116.
EventCommand WholeParty(std::int32_t operation) { return PartyCommand(kWholeParty | (operation << 4)); }

class PartyMemberCommandTest : public EventTest {
 protected:
  // Starts the interpreter afresh on a one-command list, so several calls in one test act in turn
  // on the party the last one left. One frame is enough for a party command.
  void Run(EventCommand command) {
    list = ListOf({std::move(command)});
    interpreter.StartInterpreter(&list, -1, -1);
    RunFrame({&interpreter});
  }

  // Kept in the fixture because the interpreter is handed its address; a list local to Run would
  // be gone while the interpreter still pointed to it.
  CommandList list;
  EventInterpreter interpreter;
};

// Six different names, so that a shift, a swap or a lost place shows in the comparison.
const Party kFull{"A.png", "B.png", "C.png", "D.png", "E.png", "F.png"};

TEST_F(PartyMemberCommandTest, EachOperationLeavesThePlacesAsItSays) {
  struct Case {
    const char* name;
    Party before;
    EventCommand command;
    // The value put into variable kV0 before the run; it matters only where the command gives kV0
    // as its place.
    std::int32_t v0;
    Party after;
  };
  // An insert pushes the later places back by one and the sixth falls out: X at place 2 turns A B
  // C D E F into A X B C D E. A replace touches one place only. A removal leaves an empty place
  // behind, the hero's included, and only the whole-party operation 0 closes such gaps while
  // keeping the order.
  const Case cases[] = {
      {"InsertSecond",
       kFull,
       PartyCommand(1, 2, "X.png"),
       0,
       {"A.png", "X.png", "B.png", "C.png", "D.png", "E.png"}},
      {"InsertFirst",
       kFull,
       PartyCommand(1, 1, "X.png"),
       0,
       {"X.png", "A.png", "B.png", "C.png", "D.png", "E.png"}},
      {"InsertLast",
       kFull,
       PartyCommand(1, 6, "X.png"),
       0,
       {"A.png", "B.png", "C.png", "D.png", "E.png", "X.png"}},
      {"InsertAtVariablePlace",
       kFull,
       PartyCommand(1, kV0, "X.png"),
       3,
       {"A.png", "B.png", "X.png", "C.png", "D.png", "E.png"}},
      {"ReplaceThird",
       kFull,
       PartyCommand(2, 3, "X.png"),
       0,
       {"A.png", "B.png", "X.png", "D.png", "E.png", "F.png"}},
      {"ReplaceTheHero",
       kFull,
       PartyCommand(2, 1, "X.png"),
       0,
       {"X.png", "B.png", "C.png", "D.png", "E.png", "F.png"}},
      {"RemoveTheHero", kFull, PartyCommand(0, 1), 0, {"", "B.png", "C.png", "D.png", "E.png", "F.png"}},
      {"RemoveAtVariablePlace",
       kFull,
       PartyCommand(0, kV0),
       6,
       {"A.png", "B.png", "C.png", "D.png", "E.png", ""}},
      {"RemoveByNameTakesEveryPlaceWithIt",
       {"S.png", "B.png", "C.png", "S.png", "E.png", "F.png"},
       PartyCommand(3, 0, "S.png"),
       0,
       {"", "B.png", "C.png", "", "E.png", "F.png"}},
      {"RemoveByNameNotInTheParty", kFull, PartyCommand(3, 0, "Z.png"), 0, kFull},
      {"CloseGaps",
       {"A.png", "", "B.png", "", "", "C.png"},
       WholeParty(0),
       0,
       {"A.png", "B.png", "C.png", "", "", ""}},
      {"CloseGapsOfAnEmptyParty", {}, WholeParty(0), 0, {}},
      {"EmptyAll", kFull, WholeParty(1), 0, {}},
      {"UnknownOperation", kFull, PartyCommand(7, 2, "X.png"), 0, kFull},
      {"UnknownWholePartyOperation", kFull, WholeParty(11), 0, kFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlaces(c.before);
    g_VariableStore.SetVar(kV0, c.v0);
    Run(c.command);
    EXPECT_EQ(Places(), c.after);
    // An operation number without a meaning, or a name nobody in the party has, is passed over
    // silently and is not an error.
    EXPECT_TRUE(reports().empty());
  }
}

TEST_F(PartyMemberCommandTest, AGraphicTakesTheSheetModeItsNameAnnounces) {
  SetPlaces(kFull);
  Run(PartyCommand(2, 1, "big$.png"));
  // The mark is the last character before the extension: $ for a single image, T for a tile sheet.
  EXPECT_EQ(g_Hero.graphicMode, kSingleImageGraphic);
  Run(PartyCommand(1, 2, "tilesT.png"));
  EXPECT_EQ(g_Hero.partyMembers[0].graphicMode, kTileSheetGraphic);
  // The follower that moved one place on keeps the mode of its name.
  Run(PartyCommand(1, 1, "plain.png"));
  // The insert at place 1 moved the hero's big$.png to the first follower and tilesT.png to the
  // second.
  EXPECT_EQ(g_Hero.graphicMode, kNormalGraphic);
  EXPECT_EQ(g_Hero.partyMembers[0].graphicMode, kSingleImageGraphic);
  EXPECT_EQ(g_Hero.partyMembers[1].graphicMode, kTileSheetGraphic);
}

TEST_F(PartyMemberCommandTest, PlacesOutsideOneToSixAreReportedAndChangeNothing) {
  // The report names the limit that was crossed and not the value given, so -3 is reported in the
  // same words as 0.
  const std::string belowLines = std::string("キャラ操作エラー：「0」人目以下の値が指定されました") + "|" +
                                 "この指定は「1」人目以上でなければなりません|";
  const std::string aboveLines = std::string("キャラ操作エラー：「7」人目以上の値が指定されました") + "|" +
                                 "この指定は「6」人目以下でなければなりません|";
  struct Case {
    const char* name;
    EventCommand command;
    std::int32_t v0;
    const std::string* lines;
  };
  const Case cases[] = {
      {"RemoveZero", PartyCommand(0, 0), 0, &belowLines},
      {"InsertNegative", PartyCommand(1, -3, "X.png"), 0, &belowLines},
      {"ReplaceSeven", PartyCommand(2, 7, "X.png"), 0, &aboveLines},
      {"InsertAtVariableZero", PartyCommand(1, kV0, "X.png"), 0, &belowLines},
      {"RemoveAtVariableSeven", PartyCommand(0, kV0), 7, &aboveLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must produce exactly one report, so those of the case before are dropped first.
    ClearReports();
    SetPlaces(kFull);
    g_VariableStore.SetVar(kV0, c.v0);
    Run(c.command);
    EXPECT_EQ(Places(), kFull);
    // Stops the test here when there is no report, since the next line reads the first one.
    ASSERT_EQ(reports().size(), 1u);
    // rfind from position 0 finds the text only at the very start, so this checks the beginning of
    // the report and leaves open what follows it.
    EXPECT_EQ(reports()[0].rfind(*c.lines, 0), 0u) << reports()[0];
  }
}

TEST_F(PartyMemberCommandTest, NamesFromStringVariablesLoseTheirEscapedBackslashes) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t nameVariable;
    std::int32_t v0;
    std::string expected;
  };
  // The stored code turns into a backslash first and doubled backslashes are then halved. A code
  // followed by a plain backslash thus becomes two and ends as one, like the other two spellings.
  const Case cases[] = {
      {"Plain", "Hero/walk.png", kS0, 0, "Hero/walk.png"},
      {"BackslashCode", "Hero" + kBackslashCode + "walk.png", kS0, 0, "Hero\\walk.png"},
      {"DoubledBackslash", "Hero\\\\walk.png", kS0, 0, "Hero\\walk.png"},
      {"BackslashCodeThenBackslash", "Hero" + kBackslashCode + "\\walk.png", kS0, 0, "Hero\\walk.png"},
      // An ID that names no string variable holds the ID of one.
      {"IdHeldByAVariable", "Hero/run.png", kV0, kS0, "Hero/run.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlaces(kFull);
    g_VariableStore.SetStringVar(kS0, c.text);
    g_VariableStore.SetVar(kV0, c.v0);
    // The flags are 2 | 0x100, a replace with the name from a variable. Place 2 is the first
    // follower, and the command's own text must not turn up there.
    Run(PartyCommand(2 | kNameFromVariable, 2, "ignored.png", c.nameVariable));
    EXPECT_EQ(g_Hero.partyMembers[0].graphicFileName, c.expected);
  }
  // Without the flag the command's own text is the name, and its escapes
  // go as well.
  Run(PartyCommand(2, 2, "a" + kBackslashCode + "b.png", kS0));
  // The variable's ID was passed here too and it still holds Hero/run.png, so reading it by
  // mistake would show.
  EXPECT_EQ(g_Hero.partyMembers[0].graphicFileName, "a\\b.png");
}

TEST_F(PartyMemberCommandTest, TheRememberedPartyComesBack) {
  SetPlaces(kFull);
  Run(WholeParty(7));
  EXPECT_EQ(g_SystemState.partyList, std::vector<std::string>(kFull.begin(), kFull.end()));
  // Emptied in between, so that the names can only come back from the remembered list.
  Run(WholeParty(1));
  Run(WholeParty(8));
  EXPECT_EQ(Places(), kFull);
  // A remembered list shorter than the party empties the places beyond it.
  g_SystemState.partyList = {"P.png", "Q.png"};
  Run(WholeParty(8));
  EXPECT_EQ(Places(), (Party{"P.png", "Q.png", "", "", "", ""}));
}

TEST_F(PartyMemberCommandTest, WholePartySwitches) {
  // Starts from a step other than 0, as it does again before operation 4, to show that switching
  // the copying on and switching it off both reset the step.
  g_Hero.lastCopiedStep = 6;
  Run(WholeParty(3));
  EXPECT_EQ(g_Hero.followersCopyAtOnce, 1);
  EXPECT_EQ(g_Hero.lastCopiedStep, 0);
  g_Hero.lastCopiedStep = 4;
  Run(WholeParty(4));
  EXPECT_EQ(g_Hero.followersCopyAtOnce, 0);
  EXPECT_EQ(g_Hero.lastCopiedStep, 0);

  // 10 runs before 9, so that 9 has a cleared flag to set.
  Run(WholeParty(10));
  EXPECT_EQ(g_SystemState.partyFlag, 0);
  Run(WholeParty(9));
  EXPECT_EQ(g_SystemState.partyFlag, 1);

  // Hiding comes first, so that the 255 checked afterwards cannot be left over from the start.
  Run(WholeParty(5));
  EXPECT_EQ(g_Hero.opacity, 0);
  for (const MapCharacter& member : g_Hero.partyMembers) EXPECT_EQ(member.opacity, 0);
  Run(WholeParty(6));
  EXPECT_EQ(g_Hero.opacity, 255);
  for (const MapCharacter& member : g_Hero.partyMembers) EXPECT_EQ(member.opacity, 255);
}

TEST_F(PartyMemberCommandTest, GatheringPutsEveryFollowerOnTheHero) {
  g_Hero.x = 10;
  g_Hero.y = 4;
  // Drawn positions count 32 to a tile: tile 10, 4 is drawn at 320, 128.
  g_Hero.drawnX = 10 * 32;
  g_Hero.drawnY = 4 * 32;
  // Spreads the followers over different columns, none of them the hero's, so each one has to
  // move.
  for (std::size_t m = 0; m < g_Hero.partyMembers.size(); ++m) {
    g_Hero.partyMembers[m].x = static_cast<std::int32_t>(m);
    g_Hero.partyMembers[m].drawnX = static_cast<std::int32_t>(m) * 32;
  }
  Run(WholeParty(2));
  for (const MapCharacter& member : g_Hero.partyMembers) {
    EXPECT_EQ(member.x, 10);
    EXPECT_EQ(member.y, 4);
    EXPECT_EQ(member.drawnX, 10 * 32);
    EXPECT_EQ(member.drawnY, 4 * 32);
  }
  // The trail is zeroed over its full length as well, so no step from before the gathering is left
  // in it.
  EXPECT_EQ(g_Hero.trail, std::vector<std::int32_t>(kTrailLength, 0));
}

// Every party command gives the followers the hero's shadow again and has
// their sprites load it anew.
TEST_F(PartyMemberCommandTest, TheFollowersTakeTheHerosShadowAgain) {
  g_SystemState.heroShadowNumber = 3;
  for (MapCharacter& member : g_Hero.partyMembers) {
    // Gives the flags an entry 0 that differs from the hero's shadow 3, and a remembered number
    // other than -1, so that both changes can be seen.
    member.pageFlags = {0};
    member.rememberedShadowNumber = 0;
  }
  // Operation 9 otherwise only sets a party flag, which shows that the shadow is renewed even when
  // no graphic changes.
  Run(WholeParty(9));
  for (const MapCharacter& member : g_Hero.partyMembers) {
    EXPECT_EQ(member.pageFlags[0], 3);
    EXPECT_EQ(member.rememberedShadowNumber, -1);
  }
}

}  // namespace
}  // namespace event_test
