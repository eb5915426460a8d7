#include "platform/win32/files/folder_cache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/files/path.h"
#include "tests/platform/win32/files/file_test_support.h"

namespace {

namespace fs = std::filesystem;

// Kept listings serve only folders that have not changed for a while, so
// these tests let their folders settle before the first lookup; otherwise
// nothing would be kept and the changes below would prove nothing.
void WaitUntilFoldersSettle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(win32::kFolderSettleSeconds * 1000 + 200));
}

timespec ModificationTime(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mtim;
}

void SetModificationTime(const std::string& path, const timespec& time) {
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class FolderCacheTest : public win32_test::InTempDirTest {
 protected:
  void TearDown() override { win32::ForgetFolderListings(); }
};

// More names than one read of a folder's entries returns: every one of them
// is listed and found in another case.
TEST_F(FolderCacheTest, ListsEveryNameOfALargeFolder) {
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) dir.WriteFile("many/File" + std::to_string(i) + "_with_a_longer_name.dat", "");
  const std::shared_ptr<const win32::FolderListing> listing = win32::ListingOf(dir / "many");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->names.size(), static_cast<std::size_t>(kFiles));
  for (int i : {0, kFiles / 2, kFiles - 1}) {
    const std::string name = "File" + std::to_string(i) + "_with_a_longer_name.dat";
    EXPECT_EQ(win32::ResolvePath("MANY\\" + win32::FoldAsciiCase(name)), "many/" + name);
  }
  EXPECT_EQ(win32::ListingOf(dir / "missing"), nullptr);
}

TEST_F(FolderCacheTest, AFolderChangedJustNowIsNotKept) {
  dir.WriteFile("fresh/a.txt", "a");
  EXPECT_FALSE(win32::CacheableFolderStamp(dir / "fresh").has_value());
  EXPECT_FALSE(win32::CacheableFolderStamp(dir / "missing").has_value());
  EXPECT_FALSE(win32::CacheableFolderStamp(dir / "fresh/a.txt").has_value());  // not a folder
}

// Each case: the files there at first, a lookup that fills the kept
// listing, a change made behind the resolver's back, and lookups that must
// see it at once.
TEST_F(FolderCacheTest, ChangesBehindTheCachesBackAreSeenAtOnce) {
  struct Case {
    const char* folder;
    const char* existing;  // null: none
    const char* primingLookup;
    std::function<void(const test_support::TempDir&)> change;
    const char* lookup;
    const char* expected;
  };
  const Case cases[] = {
      {"created", nullptr, "created\\Later.txt", [](auto& d) { d.WriteFile("created/LATER.TXT", ""); },
       "created\\Later.txt", "created/LATER.TXT"},
      {"renamed", "renamed/Old.txt", "renamed\\old.TXT",
       [](auto& d) { fs::rename(d / "renamed/Old.txt", d / "renamed/New.TXT"); }, "renamed\\old.txt",
       "renamed/old.txt"},
      {"renamed2", "renamed2/Old.txt", "renamed2\\old.TXT",
       [](auto& d) { fs::rename(d / "renamed2/Old.txt", d / "renamed2/New.TXT"); }, "renamed2\\new.txt",
       "renamed2/New.TXT"},
      {"deleted", "deleted/Gone.txt", "deleted\\gone.txt", [](auto& d) { fs::remove(d / "deleted/Gone.txt"); },
       "deleted\\gone.txt", "deleted/gone.txt"},
      // A name that sorts before the one found first wins from now on.
      {"smaller", "smaller/readme.TXT", "smaller\\README.txt",
       [](auto& d) { d.WriteFile("smaller/Readme.txt", ""); }, "smaller\\README.txt", "smaller/Readme.txt"},
      // As on a file system whose clock ticks too coarsely to tell the
      // change's time from the listing's: the folder's modification time is
      // put back as it was.
      {"sametick", nullptr, "sametick\\Later.txt",
       [](auto& d) {
         const timespec before = ModificationTime(d / "sametick");
         d.WriteFile("sametick/LATER.TXT", "");
         SetModificationTime(d / "sametick", before);
       },
       "sametick\\later.txt", "sametick/LATER.TXT"},
  };
  for (const Case& c : cases) {
    fs::create_directories(dir.path() / c.folder);
    if (c.existing != nullptr) dir.WriteFile(c.existing, "");
  }
  WaitUntilFoldersSettle();
  for (const Case& c : cases) {
    ASSERT_TRUE(win32::CacheableFolderStamp(dir / c.folder).has_value()) << c.folder;
    win32::ResolvePath(c.primingLookup);
  }
  for (const Case& c : cases) c.change(dir);
  for (const Case& c : cases) EXPECT_EQ(win32::ResolvePath(c.lookup), std::string(c.expected)) << c.folder;
}

TEST_F(FolderCacheTest, TheLayersOwnChangesRenewTheKeptStamps) {
  fs::create_directories(dir.path() / "own");
  WaitUntilFoldersSettle();
  const std::optional<win32::FolderStamp> before = win32::CacheableFolderStamp(dir / "own");
  ASSERT_TRUE(before.has_value());
  win32::HANDLE file = win32_test::OpenOrFail("elsewhere.txt", win32::GENERIC_WRITE, win32::CREATE_NEW);
  win32::CloseHandle(file);
  const std::optional<win32::FolderStamp> after = win32::CacheableFolderStamp(dir / "own");
  ASSERT_TRUE(after.has_value());
  EXPECT_NE(*before, *after);
}

}  // namespace
