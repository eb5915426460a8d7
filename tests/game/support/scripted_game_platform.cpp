/*
 * Puts one object behind the platform library's exported functions, so code that looks them up by
 * name reaches the test. The exports find the object through g_platform, which is set before they
 * are installed and cleared after they are removed. Interface calls answer from the object's
 * public members and record their arguments or a count there. Registered callbacks are kept by
 * number until Deliver runs one.
 */
#include "tests/game/support/scripted_game_platform.h"

#include <cstring>
#include <iterator>

#include "platform/win32/modules/modules.h"

namespace game_test_support {

namespace {

ScriptedGamePlatform* g_platform = nullptr;

steam::UserStats* ScriptedUserStats() { return g_platform; }
steam::User* ScriptedUser() { return g_platform; }
steam::Utils* ScriptedUtils() { return g_platform; }
// A second registration under the same number replaces the first.
void ScriptedRegister(steam::CallbackBase* callback, int number) { g_platform->callbacks[number] = callback; }
// No number is passed, so the map is searched by pointer and the callback goes from every number
// it holds.
void ScriptedUnregister(steam::CallbackBase* callback) {
  auto& callbacks = g_platform->callbacks;
  for (auto at = callbacks.begin(); at != callbacks.end();)
    at = at->second == callback ? callbacks.erase(at) : std::next(at);
}
// Delivers nothing: a record reaches a callback only through Deliver.
void ScriptedRunCallbacks() {}

}  // namespace

ScriptedGamePlatform::ScriptedGamePlatform() {
  g_platform = this;
  const char* module = steam::kModuleName;
  win32::SetModuleExport(module, "SteamUserStats", win32::ToFarProc(&ScriptedUserStats));
  win32::SetModuleExport(module, "SteamUser", win32::ToFarProc(&ScriptedUser));
  win32::SetModuleExport(module, "SteamUtils", win32::ToFarProc(&ScriptedUtils));
  win32::SetModuleExport(module, "SteamAPI_RegisterCallback", win32::ToFarProc(&ScriptedRegister));
  win32::SetModuleExport(module, "SteamAPI_UnregisterCallback", win32::ToFarProc(&ScriptedUnregister));
  win32::SetModuleExport(module, "SteamAPI_RunCallbacks", win32::ToFarProc(&ScriptedRunCallbacks));
}

ScriptedGamePlatform::~ScriptedGamePlatform() {
  win32::RestoreModuleExports();
  win32::RemoveModule(steam::kModuleName);
  g_platform = nullptr;
}

// Counts the request even when it is set to fail.
bool ScriptedGamePlatform::RequestCurrentStats() {
  ++requests;
  return requestSucceeds;
}

bool ScriptedGamePlatform::GetAchievement(const char* name, bool* achieved) {
  *achieved = unlockedOnPlatform.count(name) != 0;
  return true;
}

// Only records the name; GetAchievement keeps answering from unlockedOnPlatform.
bool ScriptedGamePlatform::SetAchievement(const char* name) {
  setAchievements.emplace_back(name);
  return true;
}

const char* ScriptedGamePlatform::GetAchievementDisplayAttribute(const char*, const char* key) {
  return std::strcmp(key, "name") == 0 ? "Shown name" : "Shown description";
}

// A stat the test never set reads as 0, and the lookup adds it to platformStats.
bool ScriptedGamePlatform::GetStat(const char* name, std::int32_t* value) {
  *value = platformStats[name];
  return true;
}

// Kept apart from platformStats, so GetStat does not see a sent value.
bool ScriptedGamePlatform::SetStat(const char* name, std::int32_t value) {
  sentStats[name] = value;
  return true;
}

bool ScriptedGamePlatform::StoreStats() {
  ++stores;
  return storeSucceeds;
}

// One counter tells both kinds apart: two resets with achievements and one without give 102.
bool ScriptedGamePlatform::ResetAllStats(bool achievementsToo) {
  resets += achievementsToo ? 1 : 100;
  return true;
}

void ScriptedGamePlatform::SetOverlayNotificationPosition(steam::NotificationPosition position) {
  overlayPositions.push_back(position);
}

}  // namespace game_test_support
