// Preloading the data archives: the budget from the free physical memory
// (faked here) and which archives it lets in.

#include "game/shell/startup/archive_preload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/startup/program_folder.h"
#include "game/shell/state/startup_globals.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/files/RzFile.h"
#include "platform/win32/files/path.h"
#include "platform/win32/system/memory_status.h"
#include "tests/game/app/startup/game_folder_fixture.h"
#include "tests/support/archive/archive_writer.h"

namespace startup_test {
namespace {

// 3000 MiB, which is 60 % of 5242880000 bytes. From that much free memory on, the budget no longer
// grows.
constexpr std::uint64_t kBudgetCap = 3145728000ull;
constexpr std::int64_t k128MiB = 134217728;

TEST(PreloadBudgetTest, SixtyPercentOfTheFreeMemoryUpToTheCap) {
  struct Case {
    std::uint64_t available;
    std::uint64_t budget;
  };
  // The fraction is dropped: 60 % of 1001 is 600.6 and gives 600, of 1002 it is 601.2 and gives
  // 601. The pair around 5242880000 shows the last budget below the cap and the first one at it,
  // and 1 TiB stays there.
  for (const Case c :
       {Case{0, 0}, Case{1, 0}, Case{1000, 600}, Case{1001, 600}, Case{1002, 601},
        Case{5242879995ull, 3145727997ull}, Case{5242880000ull, kBudgetCap}, Case{1ull << 40, kBudgetCap}}) {
    EXPECT_EQ(PreloadBudget(c.available), c.budget) << c.available;
  }
}

TEST(PreloadBudgetTest, AnArchiveFitsWhenTheBudgetIsLargerAndItIsBelow128MiBAndNotEmpty) {
  struct Case {
    std::uint64_t budget;
    std::int64_t size;
    bool fits;
  };
  // Both limits are strict: a size equal to the budget or to 128 MiB is refused. Sizes of 0 and
  // below are refused whatever the budget.
  const Case cases[] = {
      {1000, 999, true},
      {1000, 1000, false},
      {1000, 1001, false},
      {1000, 0, false},
      {1000, -1, false},
      {kBudgetCap, k128MiB - 1, true},
      {kBudgetCap, k128MiB, false},
      {0, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreloadFits(c.budget, c.size), c.fits) << c.budget << " " << c.size;
  }
}

class ArchivePreloadTest : public GameFolderTest {
 protected:
  // The preload finds the archives through these globals, so they must point into the temporary
  // folder before a test calls it. The key has to match the one WriteArchive uses. The base
  // class's destructor puts the folders back and clears the key.
  ArchivePreloadTest() {
    g_GameFolder = GameFolderForm(win32::ToWindowsPath(dir_.path().string()).value_or(""));
    g_BaseFolder = "Data/";
    g_DataRoot = g_GameFolder + g_BaseFolder;
    RuZiv::Archive_SetKeyTextNarrow(kKey);
  }

  // An archive of one member, `bytes` long or a little longer; its size.
  std::int64_t WriteArchive(const std::string& relative, std::size_t bytes) {
    test_support::ArchiveOptions options;
    options.keyString = kKey;
    dir_.WriteFile(relative,
                   test_support::WriteArchive({{"member.txt", test_support::Bytes(bytes, 'm')}}, options));
    // The size is read from the finished file, since that is what is charged to the budget, not
    // the member's length.
    return RuZiv::File_GetSizeByName((dir_ / relative).c_str());
  }

  // The preloaded archives by file name, sorted.
  static std::vector<std::string> PreloadedNames() {
    std::vector<std::string> names;
    for (const std::string& path : g_PreloadedArchives)
      names.push_back(path.substr(path.find_last_of("/\\") + 1));
    // Sorting keeps the checks free of the order in which the archives were loaded.
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr char kKey[] = "preload key";
};

TEST_F(ArchivePreloadTest, EachArchiveTakesItsSizeFromTheBudget) {
  const std::int64_t a = WriteArchive("Data/a.vrim", 400);
  const std::int64_t b = WriteArchive("Data/b.vrim", 400);
  // With equal sizes the number loaded does not depend on which archive is tried first.
  ASSERT_EQ(a, b);
  dir_.WriteFile("Data/empty.vrim", "");
  dir_.WriteFile("Data/broken.vrim", "not an archive");
  dir_.WriteFile("Data/other.dat", "not a candidate");

  struct Case {
    const char* name;
    std::uint64_t budget;
    std::size_t loaded;
  };
  // For 2a, the first archive leaves a budget of a, which is not larger than the second's size, so
  // one is loaded. A single byte more leaves a + 1 and lets the second in.
  const Case cases[] = {
      {"room for none: the budget equals the size", static_cast<std::uint64_t>(a), 0},
      {"room for one", static_cast<std::uint64_t>(a) + 1, 1},
      {"room for one but not two", static_cast<std::uint64_t>(2 * a), 1},
      {"room for both", static_cast<std::uint64_t>(2 * a) + 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The budget is 60 % of the free memory: this much free memory gives it.
    win32::SetAvailablePhysicalMemoryForTesting((c.budget * 10 + 5) / 6);
    ASSERT_EQ(PreloadBudget((c.budget * 10 + 5) / 6), c.budget);
    PreloadArchives();
    EXPECT_EQ(g_PreloadedArchives.size(), c.loaded);
    for (const std::string& path : g_PreloadedArchives)
      EXPECT_EQ(RuZiv::Archive_IsMemoryLoadDone(path.c_str()), 1);
    // Each case must start with nothing loaded, or the archives of the case before would count in
    // the next.
    DropPreloadedArchives();
    EXPECT_TRUE(g_PreloadedArchives.empty());
  }
  // With 1 GiB free, the budget holds every file in the folder, so what is left out here is left
  // out for another reason: the empty file, the one that is no archive and the one with another
  // extension.
  win32::SetAvailablePhysicalMemoryForTesting(1ull << 30);
  PreloadArchives();
  EXPECT_EQ(PreloadedNames(), (std::vector<std::string>{"a.vrim", "b.vrim"}));
}

TEST_F(ArchivePreloadTest, TheDataFoldersSingleArchiveIsTheOnlyCandidate) {
  WriteArchive("Data/a.vrim", 100);
  // This one lies beside the data folder, not in it, and carries the folder's name.
  WriteArchive("Data.vrim", 100);
  win32::SetAvailablePhysicalMemoryForTesting(1ull << 30);
  PreloadArchives();
  EXPECT_EQ(PreloadedNames(), (std::vector<std::string>{"Data.vrim"}));

  // When it does not fit, the data folder's archives are not tried instead.
  DropPreloadedArchives();
  // Ten free bytes give a budget of 6, less than either archive needs.
  win32::SetAvailablePhysicalMemoryForTesting(10);
  PreloadArchives();
  EXPECT_TRUE(g_PreloadedArchives.empty());
}

}  // namespace
}  // namespace startup_test
