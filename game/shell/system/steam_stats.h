#pragma once
// The game platform's achievements and statistics, kept in step with the
// system database: the player asks the platform for the user's state,
// unlocks the achievements event commands ask for, sends the statistics'
// values from the database, and can reset everything after a question. It
// also remembers whether the platform's overlay covers the game, and tells
// the platform where the overlay shows its notifications.
//
// The platform's library is bound by name (platform/steam/steam_api.h).
// Without it the stats are marked requested and never become valid:
// unlock requests stay pending and nothing is sent. Everything runs on the
// main thread; the platform calls back from inside RunSteamCallbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Database;

struct SteamAchievement {
  std::int32_t entry = 0;
  // At most 127 characters, as the platform's names are.
  std::string apiName;
  std::string displayName;
  std::string description;
  bool unlocked = false;
  std::int32_t progress = 0;
  bool unlockPending = false;
};

struct SteamStatistic {
  std::int32_t entry = 0;
  std::string apiName;
  std::int32_t value = 0;
};

// Longest API name kept; display name and description are cut to 127 and
// 255 bytes.
inline constexpr std::size_t kSteamNameLength = 127;
inline constexpr std::size_t kSteamDescriptionLength = 255;
// System-database types that name the achievements and the statistics
// (item 0 the API name; a statistic's value is item 1).
inline constexpr std::int32_t kAchievementType = 26;
inline constexpr std::int32_t kStatisticType = 27;

class SteamStats {
 public:
  // Binds the platform's library, registers the callbacks, takes the game
  // id and the interfaces and runs one update.
  SteamStats();
  ~SteamStats();
  SteamStats(const SteamStats&) = delete;
  SteamStats& operator=(const SteamStats&) = delete;

  void LoadSteamStatNames(Database& database);
  // Per frame, right after RunSteamCallbacks: requests, unlocks, stores.
  void UpdateSteamStats();
  // Marks achievement `index` (list order) for unlocking; always marks a
  // store pending.
  void RequestSteamAchievement(std::int32_t index);
  // Asks the user, then resets every statistic and achievement.
  void ResetSteamAchievements();
  // Lets the platform deliver its callbacks.
  void RunSteamCallbacks();
  bool IsOverlayActive() const { return overlayActive_; }
  // Passes `position` (0-3) to the platform's utility interface as the
  // corner of its overlay notifications. False, passing nothing, when that
  // interface is not available.
  bool SetOverlayNotificationPosition(std::int32_t position);

  const std::vector<SteamAchievement>& achievements() const { return achievements_; }
  const std::vector<SteamStatistic>& statistics() const { return statistics_; }
  bool statsValid() const { return statsValid_; }
  bool storePending() const { return storePending_; }

  struct Library;
  struct Callbacks;

 private:
  void OnSteamStatsReceived(std::uint64_t gameId, std::int32_t result);
  void OnSteamStatsStored(std::uint64_t gameId, std::int32_t result);
  void OnSteamAchievementStored(std::uint64_t gameId, const char* name, std::uint32_t current,
                                std::uint32_t maximum);
  void OnSteamTrophiesInstalled(std::uint64_t gameId, std::int32_t result, std::uint64_t requiredSpace);
  void ReadStatsFromPlatform();
  void UnlockSteamAchievement(SteamAchievement& achievement);
  void StoreSteamStats();

  std::unique_ptr<Library> library_;
  std::unique_ptr<Callbacks> callbacks_;
  std::vector<SteamAchievement> achievements_;
  std::vector<SteamStatistic> statistics_;
  std::uint64_t gameId_ = 0;
  Database* database_ = nullptr;
  bool requested_ = false;
  bool statsValid_ = false;
  bool storePending_ = false;
  bool overlayActive_ = false;
  bool started_ = false;
};

// Made at start-up; null before.
extern SteamStats* g_SteamStats;

// What the platform reports as log text: printf-style into a buffer of
// `size` bytes whose last byte is always 0.
std::string FormatToBuffer(std::size_t size, const char* format, ...);
