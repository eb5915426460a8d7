// The system state in save data: the current layout against an encoder
// written here from the block's field table, older layouts read by version,
// and damaged blocks refused with the state untouched.

#include "game/save/system_state_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/save_version.h"
#include "game/shell/state/run_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/save/saved_colour_codes.h"
#include "tests/support/byte_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ByteBuilder;

using save_test::kCurrentCode;
using save_test::kOldCode;

// Shared by the plain, version and damage tests of this block. The reader takes the layout from
// the global g_SaveVersion, which many tests here set, so its value is put back after each test;
// otherwise a test's version would carry over into the next.
class SystemStateSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { versionBefore_ = g_SaveVersion; }
  void TearDown() override { g_SaveVersion = versionBefore_; }

  // Encodes `state` with the fixture's fixed sound limits instead of the sound manager's, so the
  // bytes do not depend on the loaded database.
  Bytes Written(const SystemState& state) {
    DataWriter save;
    WriteSystemState(state, save, firstSpare_);
    return save.bytes();
  }

  // The BGM's spare entries start at 20, the BGS's at 10.
  FirstSpareSounds firstSpare_{20, 10};

 private:
  std::int16_t versionBefore_ = 0;
};

// A state whose block fields all differ from a fresh state's.
SystemState SampleSystemState() {
  // The values are distinct so that two swapped fields change the bytes. Small literals go to
  // fields that the reference encodes in one or two bytes, which 1000 and up would not fit or
  // would make less obvious.
  SystemState s;
  std::int32_t next = 1000;
  // Each call gives the next number from 1000. Elements of a braced list are evaluated left to
  // right, so the lists below also get rising numbers in a fixed order. A line inserted here
  // shifts all later numbers, which is harmless because the expectations are built from the same
  // state.
  const auto value = [&next] { return next++; };
  s.reservedFlags = {3, 4, 0};
  s.playSeconds = value();
  s.playTimeValue = value();
  // Both numbers lie below the fixture's first spare entries (20 and 10), so they are saved
  // unchanged, and the tests can pass 7 and 8 to the reference encoder.
  s.currentBgm = 7;
  s.currentBgs = 8;
  s.gameOwnValue = value();
  s.messageWindowX = value();
  s.messageWindowY = value();
  s.choiceWindowX = value();
  s.choiceWindowY = value();
  s.choiceSounds = {value(), value(), value()};
  s.nextChoiceCursor = value();
  // Gives -50, -51, -52 and so on. The subtraction is done unsigned because of `i`, and the cast
  // to 16 bits brings back the negative number.
  for (std::size_t i = 0; i < s.screenToneAndFlash.size(); ++i)
    s.screenToneAndFlash[i] = static_cast<std::int16_t>(-50 - i);
  s.fontSize = value();
  s.panoramaImage = value();
  s.panoramaScrollX = value();
  s.panoramaScrollY = value();
  s.fogImage = value();
  s.fogScrollX = value();
  s.fogScrollY = value();
  s.fogBlendMode = value();
  s.fogOpacity = value();
  s.moveDuringEvents = 1;
  s.heroShadowNumber = 9;
  s.keyRepeatDelay = value();
  s.keyRepeatInterval = value();
  s.messageWindowWidth = 11;
  s.messageWindowHeight = 12;
  s.textInputX = 13;
  s.textInputY = 14;
  s.messageSpeed = value();
  s.defaultTextSpeed = value();
  s.textLayout = value();
  s.choiceWindowFlag = 0;
  s.windowValues[0] = value();
  s.windowValues[1] = value();
  s.mouseOperation = value();
  s.transitionGraphic = value();
  s.transitionTime = value();
  s.transitionHold = 1;
  // The empty name in the middle must keep its place in the list, and the last name carries a
  // control code, so bytes that are not letters pass through too.
  s.partyList = {"hero.png", "", "member" + kCurrentCode};
  // Six entries, one more than the five of a fresh state, so a round trip also needs the reader to
  // lengthen this list.
  s.partyShadowNumbers = {1, 2, 3, 4, 5, 6};
  s.optionValues = {value(), value(), value(), value(), value()};
  s.keyAssignments = {value(), value(), value(), value(), value(), value()};
  s.followerDistance = 15;
  s.messageWrapTexts = {"head", "tail" + kCurrentCode};
  s.frameCounter = value();
  s.bgmVolume = value();
  s.bgsVolume = value();
  s.seVolume = value();
  s.bgmName = "bgm.ogg";
  s.bgsName = "bgs.ogg";
  s.soundValues = {value(), value(), value(), value(), value(), value()};
  s.panoramaImageName = "pano";
  s.fogImageName = "fog";
  s.imageTexts = {"first", "second", "third"};
  s.cursorVisible = 0;
  s.partyFlag = 0;
  s.characterOffsetY = value();
  s.textInputDisplayMode = value();
  s.moveRouteTiming = value();
  s.textDrawingValue = value();
  s.tileSetValue = value();
  s.pictureValue = value();
  s.fontThickness = value();
  s.mapDrawValue = value();
  s.mapSaveValue = value();
  s.stepScales = {value(), value()};
  s.viewOffsetX = value();
  s.viewOffsetY = value();
  // Zero because a fresh state holds 1 in both; the version tests tell a flag that was read from
  // one that was left alone by this difference.
  s.reservedFlags2 = {0, 0};
  return s;
}

// The block of `s` as a save of `version` holds it, field by field from
// the block's table; `bgm` and `bgs` as they are to stand in the file.
Bytes ReferenceSystemState(const SystemState& s, std::int16_t version, std::int32_t bgm, std::int32_t bgs,
                           const std::string& oldCodes = "") {
  // `bgm` and `bgs` are separate from the state because the writer replaces spare entries by -3.
  // `oldCodes` is added to the BGM name, the two background image names and the three image texts
  // only, so a test can choose the form of the control code stored there.
  ByteBuilder b;
  // A 16-bit length that counts the closing zero, then the text and the zero: "fog" becomes 4,
  // 'f', 'o', 'g', 0. Party names go through Text() instead, which has a 32-bit length.
  const auto shortText = [&b](const std::string& text) {
    b.I16(static_cast<std::int16_t>(text.size() + 1)).Raw(text).U8(0);
  };
  b.U8(s.reservedFlags[0]).U8(s.reservedFlags[1]).I32(s.playSeconds).I32(s.playTimeValue).I32(bgm).I32(bgs);
  // Fixed here and not taken from `s`, so a state compared with this encoder needs speedFactor 0.5
  // and frameSkipLevel 1 first.
  b.U32(0x3F000000).I32(1);  // draw-frequency factor 0.5, frame-skip level 1
  b.I32(s.gameOwnValue).I32(s.messageWindowX).I32(s.messageWindowY).I32(s.choiceWindowX).I32(s.choiceWindowY);
  for (std::int32_t v : s.choiceSounds) b.I32(v);
  b.I32(s.nextChoiceCursor);
  for (std::int16_t v : s.screenToneAndFlash) b.I16(v);
  b.I32(s.fontSize).I32(s.panoramaImage).I32(s.panoramaScrollX).I32(s.panoramaScrollY);
  b.I32(s.fogImage).I32(s.fogScrollX).I32(s.fogScrollY).I32(s.fogBlendMode).I32(s.fogOpacity);
  b.U8(s.moveDuringEvents).I16(s.heroShadowNumber).I32(s.keyRepeatDelay).I32(s.keyRepeatInterval);
  b.I16(s.messageWindowWidth).I16(s.messageWindowHeight).I16(s.textInputX).I16(s.textInputY);
  b.I32(s.messageSpeed).I32(s.defaultTextSpeed).I32(s.textLayout).U8(s.choiceWindowFlag);
  // A reader that failed to skip this word would take it for windowValues[0] and read everything
  // after it four bytes too early.
  if (version <= 96) b.I32(0x0BADF00D);
  b.I32(s.windowValues[0]);
  if (version >= 98) b.I32(s.windowValues[1]).I32(s.mouseOperation);
  // Both lists carry their own 32-bit count, so every offset after this point depends on the
  // number and length of the party names. The damage tests rely on this.
  if (version >= 100) {
    b.I32(s.transitionGraphic).I32(s.transitionTime).U8(s.transitionHold);
    b.I32(static_cast<std::int32_t>(s.partyList.size()));
    for (const std::string& name : s.partyList) b.Text(name);
    b.I32(static_cast<std::int32_t>(s.partyShadowNumbers.size()));
    for (std::int32_t v : s.partyShadowNumbers) b.I32(v);
    for (std::int32_t v : s.optionValues) b.I32(v);
  }
  if (version >= 101) {
    // The keys are stored in pairs, three apart in the array: 0, 3, 1, 4, 2, 5.
    for (std::size_t button = 0; button < 3; ++button)
      b.I32(s.keyAssignments[button]).I32(s.keyAssignments[button + 3]);
  }
  if (version >= 102) b.I16(s.followerDistance);
  if (version >= 103) shortText(s.messageWrapTexts[0]), shortText(s.messageWrapTexts[1]);
  if (version >= 104) b.I32(s.frameCounter);
  if (version >= 106) b.I32(s.bgmVolume).I32(s.bgsVolume).I32(s.seVolume);
  if (version >= 108) {
    shortText(s.bgmName + oldCodes);
    // The first three sound values follow the BGM's name and the last three the BGS's name.
    b.I32(s.soundValues[0]).I32(s.soundValues[1]).I32(s.soundValues[2]);
    shortText(s.bgsName);
    b.I32(s.soundValues[3]).I32(s.soundValues[4]).I32(s.soundValues[5]);
  }
  if (version >= 109) {
    shortText(s.panoramaImageName + oldCodes);
    shortText(s.fogImageName + oldCodes);
    b.U8(s.cursorVisible);
  }
  if (version >= 110) b.U8(s.partyFlag);
  if (version >= 119) {
    // The file order is first, third, second. Writing them in array order would swap the last two
    // texts on loading.
    shortText(s.imageTexts[0] + oldCodes);
    shortText(s.imageTexts[2] + oldCodes);
    shortText(s.imageTexts[1] + oldCodes);
  }
  if (version >= 121) b.I32(s.characterOffsetY);
  if (version >= 122) b.I32(s.textInputDisplayMode);
  if (version >= 124) b.I32(s.moveRouteTiming);
  if (version >= 126) b.I32(s.textDrawingValue);
  if (version >= 128) b.I32(s.tileSetValue);
  if (version >= 129) b.I32(s.pictureValue).I32(s.fontThickness);
  if (version >= 130) b.I32(s.mapDrawValue);
  if (version >= 131) b.I32(s.mapSaveValue);
  if (version >= 132) b.I32(s.stepScales[0]).I32(s.stepScales[1]).I32(s.viewOffsetX).I32(s.viewOffsetY);
  // The two flags came in different versions, so a save of version 134 or 135 has the first
  // without the second.
  if (version >= 134) b.U8(s.reservedFlags2[0]);
  if (version >= 136) b.U8(s.reservedFlags2[1]);
  return b.bytes();
}

TEST_F(SystemStateSaveTest, WritesTheCurrentLayoutFieldByField) {
  SystemState s = SampleSystemState();
  s.speedFactor = 0.5f;
  s.frameSkipLevel = 1;
  EXPECT_EQ(Written(s), ReferenceSystemState(s, kSaveFormatVersion, 7, 8));
}

TEST_F(SystemStateSaveTest, RoundTripsTheCurrentLayout) {
  const SystemState saved = SampleSystemState();
  g_SaveVersion = kSaveFormatVersion;
  const Bytes bytes = Written(saved);
  DataBuffer buffer;
  buffer.Assign(bytes);
  SystemState loaded;
  loaded.speedFactor = 0.25f;
  loaded.frameSkipLevel = 2;
  ASSERT_TRUE(ReadSystemState(loaded, buffer));
  EXPECT_EQ(buffer.remaining(), 0);
  // The player's own frame skip stays.
  EXPECT_EQ(loaded.speedFactor, 0.25f);
  EXPECT_EQ(loaded.frameSkipLevel, 2);
  // The loaded state kept its own frame skip, so these two are made equal before encoding again.
  // Any byte that still differs then comes from a field lost or changed on the way.
  loaded.speedFactor = saved.speedFactor;
  loaded.frameSkipLevel = saved.frameSkipLevel;
  EXPECT_EQ(Written(loaded), bytes);
}

TEST_F(SystemStateSaveTest, SoundsFromTheSpareEntriesAreSavedAsPlayedByName) {
  struct Case {
    std::int32_t bgm;
    std::int32_t bgs;
    std::int32_t savedBgm;
    std::int32_t savedBgs;
  };
  // The cases stand on both sides of the limits: 19 and 9 are the last own entries and stay, 20
  // and 10 are the first spare ones and become -3. The negative values -1 and -3 are below the
  // limits and stay as they are.
  for (const Case c : {Case{19, 9, 19, 9}, Case{20, 10, -3, -3}, Case{29, 19, -3, -3}, Case{-1, -1, -1, -1},
                       Case{-3, -3, -3, -3}}) {
    SystemState s = SampleSystemState();
    s.speedFactor = 0.5f;
    s.frameSkipLevel = 1;
    s.currentBgm = c.bgm;
    s.currentBgs = c.bgs;
    EXPECT_EQ(Written(s), ReferenceSystemState(s, kSaveFormatVersion, c.savedBgm, c.savedBgs))
        << c.bgm << " " << c.bgs;
  }
}

// The spare entries are the sound manager's, set at the title: a game with
// fewer than ten BGM and BGS (here 4 and 1) has them right after its own
// entries, so its entries and "none" are saved as they are.
TEST_F(SystemStateSaveTest, TheSpareEntriesAreTheSoundManagers) {
  // The test replaces two globals and restores them at its end. The checks in between are EXPECTs,
  // which do not leave the function; a failing ASSERT would skip the restoring and affect later
  // tests.
  const Database systemBefore = g_SystemDatabase;
  const RunState runBefore = g_RunState;
  g_SystemDatabase = Database(DatabaseKind::System);
  g_SystemDatabase.types.resize(3);
  g_SystemDatabase.types[1].data.resize(4);
  g_SystemDatabase.types[2].data.resize(1);
  // Must come after the two lists have their sizes, since the limits expected below, 4 and 1,
  // follow from them.
  InitSoundTypeLimits(g_RunState.soundTypeLimits);
  struct Case {
    std::int32_t bgm;
    std::int32_t bgs;
    std::int32_t savedBgm;
    std::int32_t savedBgs;
  };
  // With four BGM the own entries are 0 to 3, so 3 stays and 4 becomes -3; with one BGS, 0 stays
  // and 1 becomes -3.
  for (const Case c : {Case{3, 0, 3, 0}, Case{-1, -1, -1, -1}, Case{4, 1, -3, -3}}) {
    SystemState s = SampleSystemState();
    s.speedFactor = 0.5f;
    s.frameSkipLevel = 1;
    s.currentBgm = c.bgm;
    s.currentBgs = c.bgs;
    DataWriter save;
    // Without the third argument the writer takes the limits itself, unlike Written(), which
    // passes the fixture's.
    WriteSystemState(s, save);
    EXPECT_EQ(save.bytes(), ReferenceSystemState(s, kSaveFormatVersion, c.savedBgm, c.savedBgs))
        << c.bgm << " " << c.bgs;
  }
  g_SystemDatabase = systemBefore;
  g_RunState = runBefore;
}

// `upgradesCodes` says whether a save of this version stores control codes in the old form, which
// the reader must then convert.
struct SystemStateVersionCase {
  std::int16_t version;
  bool upgradesCodes;
};

class SystemStateVersionTest : public SystemStateSaveTest,
                               public ::testing::WithParamInterface<SystemStateVersionCase> {};

TEST_P(SystemStateVersionTest, ReadsTheLayoutOfItsVersion) {
  const SystemStateVersionCase& c = GetParam();
  SystemState saved = SampleSystemState();
  // Saves before the current codes keep texts in the old form.
  const std::string stored = c.upgradesCodes ? kOldCode : kCurrentCode;
  // The writer only produces the current layout, so older blocks have to come from the reference
  // encoder.
  const Bytes bytes = ReferenceSystemState(saved, c.version, 7, 8, stored);
  g_SaveVersion = c.version;
  DataBuffer buffer;
  buffer.Assign(bytes);
  SystemState loaded;
  const SystemState fresh;
  ASSERT_TRUE(ReadSystemState(loaded, buffer));
  EXPECT_EQ(buffer.remaining(), 0) << "the block ends where its version's last field ends";
  EXPECT_FALSE(buffer.damaged());

  EXPECT_EQ(loaded.textLayout, saved.textLayout);
  EXPECT_EQ(loaded.windowValues[0], saved.windowValues[0]);
  // An upgrade turns the five bytes 01 02 0E 0F 32 into 01 06 02 0E 0F 32, the new second byte
  // being the length of the whole code. Both image names exist from version 109, the oldest case,
  // so no version check is needed here.
  EXPECT_EQ(loaded.panoramaImageName, saved.panoramaImageName + kCurrentCode);
  EXPECT_EQ(loaded.fogImageName, saved.fogImageName + kCurrentCode);
  EXPECT_EQ(loaded.imageTexts[1], c.version >= 119 ? saved.imageTexts[1] + kCurrentCode : "");
  // Sound names are taken as stored.
  EXPECT_EQ(loaded.bgmName, saved.bgmName + stored);
  // Fields newer than the save keep the fresh state's values.
  EXPECT_EQ(loaded.moveRouteTiming, c.version >= 124 ? saved.moveRouteTiming : fresh.moveRouteTiming);
  EXPECT_EQ(loaded.textDrawingValue, c.version >= 126 ? saved.textDrawingValue : fresh.textDrawingValue);
  EXPECT_EQ(loaded.reservedFlags2[0], c.version >= 134 ? 0 : 1);
  EXPECT_EQ(loaded.reservedFlags2[1], c.version >= 136 ? 0 : 1);
}

// 96 holds the obsolete word, 97 does not; 124 upgrades old control codes,
// 125 takes texts as stored; 135 lacks only the last flag.
INSTANTIATE_TEST_SUITE_P(Versions, SystemStateVersionTest,
                         ::testing::Values(SystemStateVersionCase{109, true},
                                           SystemStateVersionCase{124, true},
                                           SystemStateVersionCase{125, false},
                                           SystemStateVersionCase{135, false},
                                           SystemStateVersionCase{136, false}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.version); });

// Both versions end right after windowValues[0], and the block of 96 is four bytes longer. Reading
// that value correctly in both, with nothing left over, shows that the word is skipped in one and
// not in the other.
TEST_F(SystemStateSaveTest, ASaveUpToVersion96HoldsAnObsoleteWordThatIsSkipped) {
  for (const std::int16_t version : {96, 97}) {
    SystemState saved = SampleSystemState();
    const Bytes bytes = ReferenceSystemState(saved, version, 7, 8);
    g_SaveVersion = version;
    DataBuffer buffer;
    buffer.Assign(bytes);
    SystemState loaded;
    ASSERT_TRUE(ReadSystemState(loaded, buffer)) << version;
    EXPECT_EQ(buffer.remaining(), 0) << version;
    EXPECT_EQ(loaded.choiceWindowFlag, saved.choiceWindowFlag) << version;
    EXPECT_EQ(loaded.windowValues[0], saved.windowValues[0]) << version;
    EXPECT_EQ(loaded.fogImageName, SystemState().fogImageName) << version;
  }
}

TEST_F(SystemStateSaveTest, SavedListsGrowTheStatesListsAndNeverShortenThem) {
  SystemState saved = SampleSystemState();
  saved.partyList = {"a", "b"};
  saved.partyShadowNumbers = {7, 8};
  g_SaveVersion = kSaveFormatVersion;
  DataBuffer buffer;
  buffer.Assign(Written(saved));
  SystemState loaded;
  loaded.partyList = {"w", "x", "y", "z"};
  ASSERT_TRUE(ReadSystemState(loaded, buffer));
  // The two saved names replace the first two entries, and "y" and "z" stay from before the load.
  // Likewise the shadow numbers keep the last three -1 of a fresh state's five.
  EXPECT_EQ(loaded.partyList, (std::vector<std::string>{"a", "b", "y", "z"}));
  EXPECT_EQ(loaded.partyShadowNumbers, (std::vector<std::int32_t>{7, 8, -1, -1, -1}));
}

struct SystemStateDamage {
  const char* name;
  // Bytes replaced from `at` in the written block, then bytes cut off its end.
  std::size_t at;
  // Overwrites in place without changing the block's length, so `at` plus the patch's size must
  // lie within the block.
  Bytes patch;
  std::size_t cutOff;
};

class SystemStateDamageTest : public SystemStateSaveTest,
                              public ::testing::WithParamInterface<SystemStateDamage> {};

// The offsets of the sample's variable fields in the current layout.
constexpr std::size_t kPartyCountAt = 183;

// The party list is cut to one name of known length, since the offsets of the damage cases are
// counted from it.
TEST_P(SystemStateDamageTest, IsRefusedWithTheStateUntouched) {
  const SystemStateDamage& c = GetParam();
  SystemState saved = SampleSystemState();
  saved.partyList = {"hero.png"};
  Bytes bytes = Written(saved);
  // Guards the fixed offset: the low byte of the count, at 183, must be 1 for one name. If a field
  // before it is added or resized, this stops the test before it damages some other field.
  ASSERT_EQ(bytes[kPartyCountAt], 1) << "the party list's count moved";
  for (std::size_t i = 0; i < c.patch.size(); ++i) bytes[c.at + i] = c.patch[i];
  // A cut as long as the block or longer leaves one byte, so the 2000 of the first-field case
  // keeps the first flag and nothing else.
  bytes.resize(c.cutOff >= bytes.size() ? 1 : bytes.size() - c.cutOff);
  g_SaveVersion = kSaveFormatVersion;
  DataBuffer buffer;
  buffer.Assign(bytes);

  SystemState loaded;
  loaded.partyList = {"kept"};
  loaded.messageWindowX = 4321;
  // Comparing encoded bytes before and after covers all the fields in the block at once. The two
  // values set above differ from the damaged save's, so a partly applied load would show.
  const Bytes before = Written(loaded);
  EXPECT_FALSE(ReadSystemState(loaded, buffer));
  EXPECT_TRUE(buffer.damaged());
  EXPECT_LE(buffer.position(), buffer.size());
  EXPECT_EQ(Written(loaded), before);
  EXPECT_EQ(loaded.partyList, std::vector<std::string>{"kept"});
}

// Offsets from the party count: its four bytes put the first name's length at +4; that length's
// four bytes and the nine of "hero.png" with its zero put the shadow count at +17.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SystemStateDamageTest,
    ::testing::Values(
        SystemStateDamage{"CutInTheLastField", 0, {}, 1},
        SystemStateDamage{"CutInTheFirstField", 0, {}, 2000},
        SystemStateDamage{"PartyCountNegative", kPartyCountAt, ByteBuilder().I32(-1).bytes(), 0},
        SystemStateDamage{"PartyCountWithoutBound", kPartyCountAt, ByteBuilder().I32(0x7FFFFFF0).bytes(), 0},
        SystemStateDamage{"PartyNameNegative", kPartyCountAt + 4, ByteBuilder().I32(-9).bytes(), 0},
        SystemStateDamage{"PartyNameLongerThanItsField", kPartyCountAt + 4, ByteBuilder().I32(600).bytes(),
                          0},
        SystemStateDamage{"ShadowCountNegative", kPartyCountAt + 17, ByteBuilder().I32(-2).bytes(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The writer shortens texts to the lengths the reader accepts, so what it writes always loads
// again. The second half feeds the reader longer ones directly.
TEST_F(SystemStateSaveTest, TextsLongerThanTheirFieldsAreRefusedAndNeverWritten) {
  SystemState saved = SampleSystemState();
  saved.bgmName = std::string(5000, 'n');
  saved.partyList = {std::string(700, 'p')};
  g_SaveVersion = kSaveFormatVersion;
  Bytes bytes = Written(saved);
  DataBuffer buffer;
  buffer.Assign(bytes);
  SystemState loaded;
  ASSERT_TRUE(ReadSystemState(loaded, buffer));
  EXPECT_EQ(loaded.bgmName, std::string(kLongestSystemStateText, 'n'));
  EXPECT_EQ(loaded.partyList.front(), std::string(kLongestPartyGraphicName, 'p'));

  // Stored names one byte longer than their fields allow.
  SystemState longBgm = SampleSystemState();
  longBgm.bgmName = std::string(kLongestSystemStateText + 1, 'n');
  SystemState longGraphic = SampleSystemState();
  longGraphic.partyList = {std::string(kLongestPartyGraphicName + 1, 'p')};
  for (const SystemState* damaged : {&longBgm, &longGraphic}) {
    DataBuffer refused;
    // Built by the reference encoder because WriteSystemState would shorten the texts and the
    // block would be valid.
    refused.Assign(ReferenceSystemState(*damaged, kSaveFormatVersion, 7, 8));
    SystemState target;
    EXPECT_FALSE(ReadSystemState(target, refused));
    EXPECT_TRUE(refused.damaged());
    EXPECT_EQ(target.bgmName, "");
    // In the block with the long BGM name the three party names come earlier and are valid. The
    // list must still be empty, so fields read before the damage is met do not reach the state.
    EXPECT_TRUE(target.partyList.empty());
  }
}

}  // namespace
