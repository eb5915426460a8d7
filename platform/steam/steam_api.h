#pragma once
// The game platform's client library as the player binds it: by name from
// "steam_api.dll" through LoadLibraryA and GetProcAddress. No such library
// exists here, so the module is missing and the player takes its "platform
// not running" path; tests install their own functions under these names
// (win32::SetModuleExport) to play the platform's part.
//
// The shapes below are this program's own: the flat functions, the three
// interfaces the player calls (statistics, user, utilities: the game's id
// and where the overlay shows its notifications) and the callback records
// it reads.

#include <cstdint>

namespace steam {

inline constexpr char kModuleName[] = "steam_api.dll";

// Callback numbers.
inline constexpr int kUserStatsReceived = 1101;
inline constexpr int kUserStatsStored = 1102;
inline constexpr int kUserAchievementStored = 1103;
inline constexpr int kTrophiesInstalled = 1112;
inline constexpr int kOverlayActivated = 331;

// Results.
inline constexpr std::int32_t kResultOk = 1;
inline constexpr std::int32_t kResultInvalidParam = 8;
inline constexpr std::int32_t kResultDiskFull = 54;

struct UserStatsReceived {
  std::uint64_t gameId;
  std::int32_t result;
};
struct UserStatsStored {
  std::uint64_t gameId;
  std::int32_t result;
};
struct UserAchievementStored {
  std::uint64_t gameId;
  char achievementName[128];
  std::uint32_t currentProgress;
  std::uint32_t maxProgress;
};
struct TrophiesInstalled {
  std::uint64_t gameId;
  std::int32_t result;
  std::uint64_t requiredSpace;
};
struct OverlayActivated {
  std::uint8_t active;
};

// What the library calls back with a record of the registered number.
class CallbackBase {
 public:
  virtual ~CallbackBase() = default;
  virtual void Run(const void* record) = 0;
};

class UserStats {
 public:
  virtual bool RequestCurrentStats() = 0;
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual const char* GetAchievementDisplayAttribute(const char* name, const char* key) = 0;
  virtual bool GetStat(const char* name, std::int32_t* value) = 0;
  virtual bool SetStat(const char* name, std::int32_t value) = 0;
  virtual bool StoreStats() = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;

 protected:
  ~UserStats() = default;
};

class User {
 public:
  virtual bool LoggedOn() = 0;

 protected:
  ~User() = default;
};

// Corners of the screen where the platform's overlay shows its
// notifications.
enum NotificationPosition : std::int32_t {
  kPositionTopLeft = 0,
  kPositionTopRight = 1,
  kPositionBottomLeft = 2,
  kPositionBottomRight = 3,
};

class Utils {
 public:
  virtual std::uint32_t GetAppID() = 0;
  virtual void SetOverlayNotificationPosition(NotificationPosition position) = 0;

 protected:
  ~Utils() = default;
};

// The exports by name.
using RunCallbacksFunction = void (*)();
using RegisterCallbackFunction = void (*)(CallbackBase* callback, int number);
using UnregisterCallbackFunction = void (*)(CallbackBase* callback);
using UserStatsFunction = UserStats* (*)();
using UserFunction = User* (*)();
using UtilsFunction = Utils* (*)();

}  // namespace steam
