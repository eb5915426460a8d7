/*
 * Connects the game's achievements and statistics with the Steam library, which is loaded at run
 * time so that the game also starts without it. Names come from the database through g_DataHooks;
 * UpdateSteamStats requests the platform's values, and the answers arrive as callbacks while
 * RunSteamCallbacks runs. Unlocks are first marked as pending and carried out by a later update
 * once the values have been received. One flag, storePending_, tells StoreSteamStats that
 * something is to be sent and stays set until the platform accepts the store.
 */
#include "game/shell/system/steam_stats.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "game/shell/state/data_hooks.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/system/debug_output.h"
#include "platform/win32/windows/message_box.h"

SteamStats* g_SteamStats = nullptr;

namespace {

constexpr std::size_t kLogBufferSize = 128;
constexpr std::size_t kLongLogBufferSize = 256;

// A module that did not load and a function it does not export both give null, so callers test
// only the result.
template <typename Function>
Function Bind(win32::HMODULE module, const char* name) {
  return module == nullptr ? nullptr : reinterpret_cast<Function>(win32::GetProcAddress(module, name));
}

// A null text becomes an empty string; the length counts bytes.
std::string Cut(const char* text, std::size_t length) {
  std::string cut = text != nullptr ? text : "";
  if (cut.size() > length) cut.resize(length);
  return cut;
}

// One registration: calls `handler` with the record of its number.
template <typename Record>
class Registration : public steam::CallbackBase {
 public:
  Registration(steam::RegisterCallbackFunction registerFunction, steam::UnregisterCallbackFunction unregister,
               int number, std::function<void(const Record&)> handler)
      : unregister_(unregister), handler_(std::move(handler)) {
    // Done in the body, after the members are set, so that the handler is in place before the
    // platform knows the object.
    if (registerFunction != nullptr) registerFunction(this, number);
  }
  ~Registration() override {
    if (unregister_ != nullptr) unregister_(this);
  }
  void Run(const void* record) override { handler_(*static_cast<const Record*>(record)); }

 private:
  steam::UnregisterCallbackFunction unregister_;
  std::function<void(const Record&)> handler_;
};

}  // namespace

// Holds the module and everything looked up in it. Each pointer is null when its lookup fails, and
// the methods of SteamStats test these pointers to work without the platform.
struct SteamStats::Library {
  win32::HMODULE module = nullptr;
  steam::RunCallbacksFunction runCallbacks = nullptr;
  steam::RegisterCallbackFunction registerCallback = nullptr;
  steam::UnregisterCallbackFunction unregisterCallback = nullptr;
  steam::UserStats* userStats = nullptr;
  steam::User* user = nullptr;
  steam::Utils* utils = nullptr;

  Library() : module(win32::LoadLibraryA(steam::kModuleName)) {
    runCallbacks = Bind<steam::RunCallbacksFunction>(module, "SteamAPI_RunCallbacks");
    registerCallback = Bind<steam::RegisterCallbackFunction>(module, "SteamAPI_RegisterCallback");
    unregisterCallback = Bind<steam::UnregisterCallbackFunction>(module, "SteamAPI_UnregisterCallback");
    // The interface is fetched once, here. If the library exports the function but hands out null,
    // the pointer stays null as well.
    if (auto get = Bind<steam::UserStatsFunction>(module, "SteamUserStats")) userStats = get();
    if (auto get = Bind<steam::UserFunction>(module, "SteamUser")) user = get();
    if (auto get = Bind<steam::UtilsFunction>(module, "SteamUtils")) utils = get();
  }
  ~Library() {
    // Every function and interface pointer taken from the module is unusable after this.
    if (module != nullptr) win32::FreeLibrary(module);
  }
  // The application's number, or 0 without the utility interface; the callbacks compare their
  // records with it.
  std::uint64_t GameId() const { return utils != nullptr ? utils->GetAppID() : 0; }
};

// Ties each callback number to a method of SteamStats. The handlers hold a reference to the
// SteamStats object, so it must outlive these registrations.
struct SteamStats::Callbacks {
  Registration<steam::UserStatsReceived> received;
  Registration<steam::UserStatsStored> stored;
  Registration<steam::UserAchievementStored> achievementStored;
  Registration<steam::TrophiesInstalled> trophies;
  Registration<steam::OverlayActivated> overlay;

  Callbacks(SteamStats& stats, const Library& library)
      : received(
            library.registerCallback, library.unregisterCallback, steam::kUserStatsReceived,
            [&stats](const steam::UserStatsReceived& r) { stats.OnSteamStatsReceived(r.gameId, r.result); }),
        stored(library.registerCallback, library.unregisterCallback, steam::kUserStatsStored,
               [&stats](const steam::UserStatsStored& r) { stats.OnSteamStatsStored(r.gameId, r.result); }),
        achievementStored(library.registerCallback, library.unregisterCallback, steam::kUserAchievementStored,
                          [&stats](const steam::UserAchievementStored& r) {
                            stats.OnSteamAchievementStored(r.gameId, r.achievementName, r.currentProgress,
                                                           r.maxProgress);
                          }),
        trophies(library.registerCallback, library.unregisterCallback, steam::kTrophiesInstalled,
                 [&stats](const steam::TrophiesInstalled& r) {
                   stats.OnSteamTrophiesInstalled(r.gameId, r.result, r.requiredSpace);
                 }),
        overlay(library.registerCallback, library.unregisterCallback, steam::kOverlayActivated,
                [&stats](const steam::OverlayActivated& r) { stats.overlayActive_ = r.active != 0; }) {}
};

// Formats into a string of at most size - 1 characters: with 128, a longer text is cut to 127. The
// size must be at least 1, because the last byte is set to zero.
std::string FormatToBuffer(std::size_t size, const char* format, ...) {
  std::string buffer(size, '\0');
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), size, format, args);
  va_end(args);
  buffer[size - 1] = '\0';
  // The zero byte set above makes sure that find succeeds; the string then ends where the text
  // does.
  buffer.resize(buffer.find('\0'));
  return buffer;
}

SteamStats::SteamStats() : library_(std::make_unique<Library>()) {
  // Needs library_ to be built already, since the registrations take their functions from it.
  callbacks_ = std::make_unique<Callbacks>(*this, *library_);
  gameId_ = library_->GameId();
  UpdateSteamStats();
  // Undoes what the update above set, so the next update only sets started_ again and the one
  // after it sends the request, unless the trophies callback sets it sooner.
  started_ = false;
}

SteamStats::~SteamStats() {
  // Unregistering calls into the module, so the callbacks must go before the library is freed.
  callbacks_.reset();
  library_.reset();
}

// Rebuilds both lists from the database and keeps a pointer to it for later reads and writes, so
// the database must outlive this object or be replaced by another load.
void SteamStats::LoadSteamStatNames(Database& database) {
  achievements_.clear();
  statistics_.clear();
  database_ = &database;
  for (std::int32_t i = 0; i < g_DataHooks.dataCount(database, kAchievementType); ++i) {
    const std::string name = g_DataHooks.readString(database, kAchievementType, i, 0);
    // Entries without a name are left out, so a position in the list can differ from the entry
    // number: with entry 1 unnamed, entry 2 stands at position 1.
    if (name.empty()) continue;
    SteamAchievement achievement;
    achievement.entry = i;
    achievement.apiName = Cut(name.c_str(), kSteamNameLength);
    achievements_.push_back(std::move(achievement));
  }
  for (std::int32_t i = 0; i < g_DataHooks.dataCount(database, kStatisticType); ++i) {
    const std::string name = g_DataHooks.readString(database, kStatisticType, i, 0);
    if (name.empty()) continue;
    statistics_.push_back({i, Cut(name.c_str(), kSteamNameLength), 0});
  }
}

// The handlers registered in Callbacks run inside this call, so statsValid_, the lists and
// overlayActive_ can change during it.
void SteamStats::RunSteamCallbacks() {
  if (library_->runCallbacks != nullptr) library_->runCallbacks();
}

bool SteamStats::SetOverlayNotificationPosition(std::int32_t position) {
  if (library_->utils == nullptr) return false;
  library_->utils->SetOverlayNotificationPosition(static_cast<steam::NotificationPosition>(position));
  return true;
}

// Meant to be called repeatedly: each call moves the start-up one step on, then carries out
// pending unlocks and any pending store.
void SteamStats::UpdateSteamStats() {
  if (!started_) {
    started_ = true;
  } else if (!requested_) {
    if (library_->userStats == nullptr || library_->user == nullptr) {
      // Without the interfaces a request can never be sent, so it is marked as done and not tried
      // again.
      requested_ = true;
      return;
    }
    // A refused request leaves the flag false, and the next update asks again.
    requested_ = library_->userStats->RequestCurrentStats();
  }
  // Until the values have arrived, unlocks stay pending, because it is not yet known which
  // achievements the player already has.
  if (!statsValid_) return;
  for (SteamAchievement& achievement : achievements_) {
    if (!achievement.unlockPending) continue;
    if (!achievement.unlocked) UnlockSteamAchievement(achievement);
    // Cleared for an achievement that was already unlocked too, which then causes no call to the
    // platform.
    achievement.unlockPending = false;
  }
  StoreSteamStats();
}

// Uses userStats without a test: the update gets here only with statsValid_ set, which happens
// after OnSteamStatsReceived has checked the pointer.
void SteamStats::UnlockSteamAchievement(SteamAchievement& achievement) {
  achievement.unlocked = true;
  achievement.progress = 0;
  library_->userStats->SetAchievement(achievement.apiName.c_str());
  storePending_ = true;
}

// Only marks the achievement; the next update with valid values unlocks it. An index outside the
// list marks nothing but still asks for a store.
void SteamStats::RequestSteamAchievement(std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < achievements_.size())
    achievements_[static_cast<std::size_t>(index)].unlockPending = true;
  storePending_ = true;
}

// Hands the statistics to the platform and then asks it to store them together with the
// achievements set since the last store.
void SteamStats::StoreSteamStats() {
  if (!storePending_ || library_->userStats == nullptr) return;
  for (std::size_t i = 0; i < statistics_.size(); ++i) {
    const std::int32_t value = database_ != nullptr ? g_DataHooks.readInt(*database_, kStatisticType,
                                                                          static_cast<std::int32_t>(i), 1)
                                                    : 0;
    library_->userStats->SetStat(statistics_[i].apiName.c_str(), value);
  }
  // A refused store keeps the flag set, so the next update sends everything again.
  storePending_ = !library_->userStats->StoreStats();
}

void SteamStats::ResetSteamAchievements() {
  // Without the platform there is nothing to reset; the question is not asked.
  if (library_->userStats == nullptr) return;
  if (win32::MessageBoxA(nullptr, "[Alert] Do you RESET All Achievement?", "Alert", win32::MB_YESNO) !=
      win32::IDYES)
    return;
  // The argument true resets the achievements along with the statistics.
  library_->userStats->ResetAllStats(true);
  storePending_ = true;
  win32::MessageBoxA(nullptr, "Completed RESET All Achievement.", "Complete", win32::MB_OK);
}

// Overwrites the local state with the platform's, and the statistics in the database too. The
// caller must have checked that userStats is not null.
void SteamStats::ReadStatsFromPlatform() {
  steam::UserStats* stats = library_->userStats;
  statsValid_ = true;
  for (SteamAchievement& achievement : achievements_) {
    // Stays false if the platform does not know the name, so such an achievement counts as locked.
    bool achieved = false;
    stats->GetAchievement(achievement.apiName.c_str(), &achieved);
    achievement.unlocked = achieved;
    achievement.displayName =
        Cut(stats->GetAchievementDisplayAttribute(achievement.apiName.c_str(), "name"), kSteamNameLength);
    achievement.description = Cut(stats->GetAchievementDisplayAttribute(achievement.apiName.c_str(), "desc"),
                                  kSteamDescriptionLength);
  }
  for (std::size_t j = 0; j < statistics_.size(); ++j) {
    std::int32_t value = 0;
    stats->GetStat(statistics_[j].apiName.c_str(), &value);
    if (database_ != nullptr)
      g_DataHooks.writeInt(*database_, kStatisticType, static_cast<std::int32_t>(j), 1, value);
  }
}

void SteamStats::OnSteamStatsReceived(std::uint64_t gameId, std::int32_t result) {
  // Records of another application are ignored, here and in the other handlers that are given a
  // game number.
  if (library_->userStats == nullptr || gameId != gameId_) return;
  if (result == steam::kResultOk) {
    ReadStatsFromPlatform();
  } else {
    win32::OutputDebugStringA(FormatToBuffer(kLogBufferSize, "RequestStats - failed, %d\n", result).c_str());
  }
}

void SteamStats::OnSteamStatsStored(std::uint64_t gameId, std::int32_t result) {
  if (gameId != gameId_) return;
  if (result == steam::kResultOk) {
    win32::OutputDebugStringA("StoreStats - success\n");
  } else if (result == steam::kResultInvalidParam) {
    win32::OutputDebugStringA("StoreStats - some failed to validate\n");
    // The platform rejected some values, so its own are read back by treating this as a successful
    // receipt.
    OnSteamStatsReceived(gameId, steam::kResultOk);
  } else {
    win32::OutputDebugStringA(FormatToBuffer(kLogBufferSize, "StoreStats - failed, %d\n", result).c_str());
  }
}

void SteamStats::OnSteamAchievementStored(std::uint64_t gameId, const char* name, std::uint32_t current,
                                          std::uint32_t maximum) {
  if (gameId != gameId_) return;
  const std::string cutName = Cut(name, kSteamNameLength);
  // A maximum of 0 reports a full unlock; any other value reports progress towards one.
  if (maximum != 0) {
    win32::OutputDebugStringA(FormatToBuffer(kLogBufferSize, "Achievement '%s' progress callback, (%d,%d)\n",
                                             cutName.c_str(), current, maximum)
                                  .c_str());
  } else {
    win32::OutputDebugStringA(
        FormatToBuffer(kLogBufferSize, "Achievement '%s' unlocked!", cutName.c_str()).c_str());
  }
}

void SteamStats::OnSteamTrophiesInstalled(std::uint64_t gameId, std::int32_t result,
                                          std::uint64_t requiredSpace) {
  if (gameId != gameId_) return;
  if (result == steam::kResultOk) {
    // Lets the next update go straight to the request for the values.
    started_ = true;
    return;
  }
  if (result == steam::kResultDiskFull) {
    win32::OutputDebugStringA(
        FormatToBuffer(kLongLogBufferSize,
                       "Failed to install trophies because the HD is full (required space=%llu)\n",
                       static_cast<unsigned long long>(requiredSpace))
            .c_str());
  } else {
    win32::OutputDebugStringA(
        FormatToBuffer(kLogBufferSize, "Failed to install trophies (%d)", result).c_str());
  }
  // Reached after either failure message: the program ends here with code 1.
  std::exit(1);
}
