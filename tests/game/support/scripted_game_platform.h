#pragma once
// A scripted stand-in of the game platform's library: its flat functions
// installed under the library's module name for the life of the object, its
// interfaces answering as the test sets them and recording what the player
// asked. One at a time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/steam/steam_api.h"

namespace game_test_support {

class ScriptedGamePlatform : public steam::UserStats, public steam::User, public steam::Utils {
 public:
  static constexpr std::uint32_t kAppId = 480;

  ScriptedGamePlatform();
  ~ScriptedGamePlatform();
  ScriptedGamePlatform(const ScriptedGamePlatform&) = delete;
  ScriptedGamePlatform& operator=(const ScriptedGamePlatform&) = delete;

  bool RequestCurrentStats() override;
  bool GetAchievement(const char* name, bool* achieved) override;
  bool SetAchievement(const char* name) override;
  const char* GetAchievementDisplayAttribute(const char* name, const char* key) override;
  bool GetStat(const char* name, std::int32_t* value) override;
  bool SetStat(const char* name, std::int32_t value) override;
  bool StoreStats() override;
  bool ResetAllStats(bool achievementsToo) override;
  bool LoggedOn() override { return true; }
  std::uint32_t GetAppID() override { return kAppId; }
  void SetOverlayNotificationPosition(steam::NotificationPosition position) override;

  // Delivers a record to the registered callback of that number.
  template <typename Record>
  void Deliver(int number, const Record& record) {
    callbacks.at(number)->Run(&record);
  }

  int requests = 0;
  int resets = 0;
  bool requestSucceeds = true;
  int stores = 0;
  bool storeSucceeds = true;
  std::map<std::string, bool> unlockedOnPlatform;
  std::vector<std::string> setAchievements;
  std::map<std::string, std::int32_t> platformStats;
  std::map<std::string, std::int32_t> sentStats;
  std::map<int, steam::CallbackBase*> callbacks;
  // Every overlay position the player passed, in order.
  std::vector<std::int32_t> overlayPositions;
};

}  // namespace game_test_support
