// The achievements and statistics against a scripted stand-in of the game
// platform's library, installed under its module name.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/shell/system/steam_stats.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/windows/message_box.h"
#include "tests/game/support/scripted_game_platform.h"

namespace {

using game_test_support::ScriptedGamePlatform;
constexpr std::uint32_t kAppId = ScriptedGamePlatform::kAppId;

// A system database whose types 26 and 27 name the achievements and the
// statistics (item 0 the name, item 1 a statistic's value).
Database NamesDatabase(const std::vector<std::string>& achievements,
                       const std::vector<std::string>& statistics) {
  Database database(DatabaseKind::System);
  database.types.resize(kStatisticType + 1);
  auto fill = [&](std::int32_t type, const std::vector<std::string>& names) {
    database.types[type].itemCodes = {2000, 1000};
    database.types[type].data.clear();
    for (const std::string& name : names) {
      // Each entry carries one string and one number, so item 0 is strings[0] and item 1 is
      // numbers[0]; the number is what a received statistic overwrites.
      DatabaseData data;
      data.strings = {name};
      data.numbers = {0};
      database.types[type].data.push_back(data);
    }
  };
  fill(kAchievementType, achievements);
  fill(kStatisticType, statistics);
  return database;
}

class SteamStatsTest : public ::testing::Test {
 protected:
  // The frames until the stats are requested.
  static void RunFrames(SteamStats& stats, int frames) {
    for (int i = 0; i < frames; ++i) stats.UpdateSteamStats();
  }

  // As a member it is made before a test's SteamStats and destroyed after it, so the callbacks can
  // still be unregistered when the SteamStats goes.
  ScriptedGamePlatform fake;
};

TEST(SteamStatsWithoutPlatformTest, NeverBecomesValidAndSendsNothing) {
  // The plain TEST installs no fake platform, and the module is removed before the SteamStats is
  // built, in case one is still registered.
  win32::RemoveModule(steam::kModuleName);
  Database database = NamesDatabase({"ACH_A"}, {"STAT_A"});
  SteamStats stats;
  stats.LoadSteamStatNames(database);
  stats.RequestSteamAchievement(0);
  for (int i = 0; i < 5; ++i) {
    stats.RunSteamCallbacks();
    stats.UpdateSteamStats();
  }
  EXPECT_FALSE(stats.statsValid());
  EXPECT_TRUE(stats.achievements()[0].unlockPending);
  EXPECT_FALSE(stats.achievements()[0].unlocked);
  EXPECT_FALSE(stats.IsOverlayActive());
  // The reset asks nothing and does nothing without the platform.
  stats.ResetSteamAchievements();
}

// The order is request, arrival, send. Three frames make one request for the stats, and the unlock
// waits as unlockPending; the callback then makes the stats valid, copies the platform's 42 into
// the database and reads the display name. Only the next frame sets ACH_B and sends the statistic,
// leaving no store pending.
TEST_F(SteamStatsTest, APendingUnlockIsSentOnlyAfterTheStatsArrive) {
  // The empty name is left out of the list, so the list index differs from the data index: ACH_B
  // is data 2 but achievement 1.
  Database database = NamesDatabase({"ACH_A", "", "ACH_B"}, {"STAT_A"});
  SteamStats stats;
  stats.LoadSteamStatNames(database);
  ASSERT_EQ(stats.achievements().size(), 2u);
  stats.RequestSteamAchievement(1);  // list order: ACH_B
  RunFrames(stats, 3);
  EXPECT_EQ(fake.requests, 1);
  EXPECT_TRUE(fake.setAchievements.empty());
  EXPECT_TRUE(stats.achievements()[1].unlockPending);

  fake.platformStats["STAT_A"] = 42;
  fake.Deliver(steam::kUserStatsReceived, steam::UserStatsReceived{kAppId, steam::kResultOk});
  EXPECT_TRUE(stats.statsValid());
  // The database was handed over in LoadSteamStatNames and is written to by the callback, so it
  // has to live as long as callbacks can arrive.
  EXPECT_EQ(database.DbGetInt(kStatisticType, 0, 1), 42);
  EXPECT_EQ(stats.achievements()[0].displayName, "Shown name");
  RunFrames(stats, 1);
  EXPECT_EQ(fake.setAchievements, std::vector<std::string>{"ACH_B"});
  EXPECT_FALSE(stats.achievements()[1].unlockPending);
  EXPECT_EQ(fake.sentStats["STAT_A"], 42);
  EXPECT_FALSE(stats.storePending());
}

TEST_F(SteamStatsTest, AnAchievementUnlockedOnThePlatformIsNotSetAgain) {
  Database database = NamesDatabase({"ACH_A"}, {});
  SteamStats stats;
  stats.LoadSteamStatNames(database);
  fake.unlockedOnPlatform["ACH_A"] = true;
  fake.Deliver(steam::kUserStatsReceived, steam::UserStatsReceived{kAppId, steam::kResultOk});
  stats.RequestSteamAchievement(0);
  RunFrames(stats, 2);
  EXPECT_TRUE(fake.setAchievements.empty());
}

// A failed store leaves storePending set, so each of the two frames tries once: 2 stores. After
// that the first frame succeeds, which makes 3, and the second has nothing left to store.
TEST_F(SteamStatsTest, AFailedStoreIsTriedAgainNextFrame) {
  Database database = NamesDatabase({}, {"STAT_A"});
  SteamStats stats;
  stats.LoadSteamStatNames(database);
  fake.Deliver(steam::kUserStatsReceived, steam::UserStatsReceived{kAppId, steam::kResultOk});
  fake.storeSucceeds = false;
  stats.RequestSteamAchievement(99);  // beyond the list: still a store
  RunFrames(stats, 2);
  EXPECT_EQ(fake.stores, 2);
  EXPECT_TRUE(stats.storePending());
  fake.storeSucceeds = true;
  RunFrames(stats, 2);
  EXPECT_EQ(fake.stores, 3);
  EXPECT_FALSE(stats.storePending());
}

// The first frame sends no request and each later one tries again, so four frames make three
// requests.
TEST_F(SteamStatsTest, AFailedRequestIsAskedAgain) {
  fake.requestSucceeds = false;
  SteamStats stats;
  RunFrames(stats, 4);
  EXPECT_EQ(fake.requests, 3);
}

TEST_F(SteamStatsTest, CallbacksForAnotherGameChangeNothing) {
  Database database = NamesDatabase({"ACH_A"}, {"STAT_A"});
  SteamStats stats;
  stats.LoadSteamStatNames(database);
  fake.platformStats["STAT_A"] = 7;
  fake.Deliver(steam::kUserStatsReceived, steam::UserStatsReceived{kAppId + 1, steam::kResultOk});
  EXPECT_FALSE(stats.statsValid());
  EXPECT_EQ(database.DbGetInt(kStatisticType, 0, 1), 0);
  // The overlay state does not wait for valid stats.
  fake.Deliver(steam::kOverlayActivated, steam::OverlayActivated{1});
  EXPECT_TRUE(stats.IsOverlayActive());
}

TEST_F(SteamStatsTest, NamesAreCutTo127Characters) {
  const std::string longName(200, 'N');
  // Both lists cut the 200 characters to 127, so two names that differ only after that point would
  // become the same.
  Database database = NamesDatabase({longName}, {longName});
  SteamStats stats;
  stats.LoadSteamStatNames(database);
  EXPECT_EQ(stats.achievements()[0].apiName, longName.substr(0, 127));
  EXPECT_EQ(stats.statistics()[0].apiName, longName.substr(0, 127));
}

TEST_F(SteamStatsTest, TheResetAsksFirst) {
  SteamStats stats;
  std::vector<std::string> boxes;
  int answer = win32::IDNO;
  // The script captures answer by reference, so changing answer later changes the reply. It refers
  // to boxes in the same way, which is why it has to be taken out before the test returns and its
  // locals go.
  win32::SetMessageBoxScript([&](const std::string& text, const std::string& caption, win32::UINT) {
    boxes.push_back(caption + ": " + text);
    return answer;
  });
  stats.ResetSteamAchievements();
  EXPECT_EQ(boxes, std::vector<std::string>{"Alert: [Alert] Do you RESET All Achievement?"});
  EXPECT_EQ(fake.resets, 0);
  EXPECT_FALSE(stats.storePending());
  answer = win32::IDYES;
  boxes.clear();
  stats.ResetSteamAchievements();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Alert: [Alert] Do you RESET All Achievement?",
                                             "Complete: Completed RESET All Achievement."}));
  EXPECT_EQ(fake.resets, 1);
  EXPECT_TRUE(stats.storePending());
  win32::SetMessageBoxScript(nullptr);
}

// The braces destroy the SteamStats before the check, since its destructor is what takes the
// callbacks out.
TEST_F(SteamStatsTest, TheCallbacksAreUnregisteredAtTheEnd) {
  { SteamStats stats; }
  EXPECT_TRUE(fake.callbacks.empty());
}

}  // namespace
