/*
 * Loads archive files into memory within a budget and frees them again. PreloadArchives works out
 * the budget, picks the candidates and passes each to PreloadOne, which charges the size and lists
 * the path. A last pass unlists the ones that did not finish. g_PreloadedArchives is the only
 * record DropPreloadedArchives works from. PreloadArchives empties that list without dropping
 * anything, so drop the old archives before calling it again.
 */
#include "game/shell/startup/archive_preload.h"

#include <algorithm>
#include <cmath>

#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzSystem.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/files/RzFile.h"
#include "platform/win32/files/files.h"
#include "platform/win32/system/memory_status.h"

namespace {

constexpr std::uint64_t kBudgetCap = 0xBB800000ull;
constexpr std::int64_t kLargestArchive = 0x8000000;
constexpr double kBudgetShare = 0.6;

std::uint64_t AvailablePhysicalMemory() {
  win32::MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // A failed query counts as no free memory: the budget becomes 0 and PreloadFits then refuses
  // every archive.
  if (!win32::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys;
}

bool IsFile(const std::string& path) {
  const win32::DWORD attributes = win32::GetFileAttributesA(path.c_str());
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Every "*.vrim" of the data folder, with its full path, in the folder's order.
std::vector<std::string> ArchivesInDataFolder() {
  std::vector<std::string> paths;
  const std::string pattern = g_DataRoot + "*.vrim";
  win32::WIN32_FIND_DATAA found{};
  const win32::HANDLE search = win32::FindFirstFileA(pattern.c_str(), &found);
  if (search == win32::INVALID_HANDLE_VALUE) return paths;
  do {
    if ((found.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) == 0)
      paths.push_back(g_DataRoot + found.cFileName);
  } while (win32::FindNextFileA(search, &found));
  win32::FindClose(search);
  return paths;
}

// Loads one candidate when it fits; takes its size from the budget.
void PreloadOne(const std::string& path, std::uint64_t& budget) {
  const std::int64_t size = RuZiv::File_GetSizeByName(path.c_str());
  // An archive that does not fit is skipped without ending the caller's loop, so a smaller one
  // later in the folder can still be loaded.
  if (!PreloadFits(budget, size)) return;
  budget -= static_cast<std::uint64_t>(size);
  if (RuZiv::Archive_LoadIntoMemory(path.c_str(), 0) >= 0) g_PreloadedArchives.push_back(path);
}

}  // namespace

std::uint64_t PreloadBudget(std::uint64_t availableBytes) {
  // For example, 1,000,000,000 free bytes give a budget of 600,000,000; from about 5.24 billion
  // free bytes on, the cap applies.
  const double share = std::trunc(static_cast<double>(availableBytes) * kBudgetShare);
  if (share >= static_cast<double>(kBudgetCap)) return kBudgetCap;
  return static_cast<std::uint64_t>(share);
}

bool PreloadFits(std::uint64_t budget, std::int64_t size) {
  // Testing for a positive size first keeps a negative one from turning into a huge unsigned
  // number in the cast. Both limits are strict: a size equal to the budget is refused, and so is
  // one of exactly 134,217,728 bytes.
  return size > 0 && size < kLargestArchive && budget > static_cast<std::uint64_t>(size);
}

std::string SingleArchiveName(const std::string& baseFolder) {
  std::string name;
  // The extension comes only from a slash, so a folder name without one is returned unchanged.
  for (const char c : baseFolder) {
    if (c == '/') {
      name += ".vrim";
    } else {
      name += c;
    }
  }
  return name;
}

void PreloadArchives() {
  g_PreloadedArchives.clear();
  std::uint64_t budget = PreloadBudget(AvailablePhysicalMemory());
  // The program's folder: the executable's, or the game folder it was
  // started in.
  const std::string single = g_GameFolder + SingleArchiveName(g_BaseFolder);
  if (IsFile(single)) {
    PreloadOne(single, budget);
  } else {
    for (const std::string& path : ArchivesInDataFolder()) {
      PreloadOne(path, budget);
      RuZiv::Library_PumpMessages();
    }
  }
  // The predicate also drops the unfinished archive from memory, because once its path leaves the
  // list DropPreloadedArchives can no longer reach it.
  std::erase_if(g_PreloadedArchives, [](const std::string& path) {
    if (RuZiv::Archive_IsMemoryLoadDone(path.c_str()) != 0) return false;
    RuZiv::Archive_DropFromMemory(path.c_str());
    return true;
  });
}

void DropPreloadedArchives() {
  for (const std::string& path : g_PreloadedArchives) RuZiv::Archive_DropFromMemory(path.c_str());
  g_PreloadedArchives.clear();
}
