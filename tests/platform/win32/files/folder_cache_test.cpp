#include "platform/win32/files/folder_cache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/files/path.h"
#include "tests/platform/win32/files/file_test_support.h"
#include "tests/support/deadline.h"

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

// Whether a folder's changes must be watched here: it and every folder
// above it on ext2/3/4, tmpfs or xfs (a folder is watched only below watched
// folders), with no link on its path. Other file systems may or may not be.
bool MustBeWatched(const std::string& folder) {
  if (fs::canonical(folder).string() != folder) return false;
  for (fs::path level = folder;; level = level.parent_path()) {
    struct statfs fileSystem {};
    if (statfs(level.c_str(), &fileSystem) != 0) return false;
    const auto type = static_cast<std::uint32_t>(fileSystem.f_type);
    if (type != 0xEF53u && type != 0x01021994u && type != 0x58465342u) return false;
    if (level == level.parent_path()) return true;
  }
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
  EXPECT_EQ(listing->size(), static_cast<std::size_t>(kFiles));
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
// see it at once. Run with paths relative to the current folder (whose
// folders are checked by their status) and with absolute ones (whose
// folders, on a local file system, are watched).
class BehindTheBackTest : public FolderCacheTest {
 protected:
  // windowsRoot and diskRoot: "" or the folder's absolute path with a final
  // separator. watched: the folders must be checked by change notices.
  void ExpectChangesSeenAtOnce(const std::string& windowsRoot, const std::string& diskRoot, bool watched) {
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
      const std::optional<win32::FolderStamp> stamp = win32::CacheableFolderStamp(diskRoot + c.folder);
      ASSERT_TRUE(stamp.has_value()) << c.folder;
      if (watched && stamp->watch.epoch == 0 && !MustBeWatched(diskRoot + c.folder))
        GTEST_SKIP() << "the temporary folder is not watched here";
      ASSERT_EQ(stamp->watch.epoch != 0, watched) << c.folder;
      win32::ResolvePath(windowsRoot + c.primingLookup);
    }
    for (const Case& c : cases) c.change(dir);
    for (const Case& c : cases) {
      // The probe for an existing entry first: it has its own way into the
      // kept listing, and must not be served by what ResolvePath renewed.
      const bool there = fs::exists(dir.path() / c.expected);
      EXPECT_EQ(win32::ResolveExistingPath(windowsRoot + c.lookup),
                there ? std::optional<std::string>(diskRoot + c.expected) : std::nullopt)
          << c.folder;
      EXPECT_EQ(win32::ResolvePath(windowsRoot + c.lookup), diskRoot + c.expected) << c.folder;
    }
  }
};

TEST_F(BehindTheBackTest, ChangesBehindTheCachesBackAreSeenAtOnce) { ExpectChangesSeenAtOnce("", "", false); }

TEST_F(BehindTheBackTest, ChangesInWatchedFoldersAreSeenAtOnce) {
  const std::optional<std::string> windowsRoot = win32::ToWindowsPath(dir.path().string());
  ASSERT_TRUE(windowsRoot.has_value());
  ExpectChangesSeenAtOnce(*windowsRoot + "\\", dir.path().string() + "/", true);
}

// A watched folder moved away and another put in its place: the path names
// the new one at once, though neither folder's own entries changed.
TEST_F(FolderCacheTest, AWatchedFolderReplacedByAnotherIsSeenAtOnce) {
  dir.WriteFile("moved/sub/Data.txt", "");
  dir.WriteFile("spare/sub/Other.txt", "");
  WaitUntilFoldersSettle();
  const std::string sub = dir / "moved/sub";
  const std::optional<win32::FolderStamp> before = win32::CacheableFolderStamp(sub);
  ASSERT_TRUE(before.has_value());
  if (before->watch.epoch == 0) {
    ASSERT_FALSE(MustBeWatched(sub));
    GTEST_SKIP() << "the temporary folder is not watched here";
  }
  const std::string windowsSub = *win32::ToWindowsPath(sub);
  ASSERT_EQ(win32::ResolveExistingPath(windowsSub + "\\DATA.TXT"), sub + "/Data.txt");
  fs::rename(dir.path() / "moved", dir.path() / "old");
  fs::rename(dir.path() / "spare", dir.path() / "moved");
  EXPECT_EQ(win32::ResolveExistingPath(windowsSub + "\\DATA.TXT"), std::nullopt);
  EXPECT_EQ(win32::ResolveExistingPath(windowsSub + "\\OTHER.TXT"), sub + "/Other.txt");
  EXPECT_NE(win32::CacheableFolderStamp(sub), before);
}

// Callers that kept answers about several watched folders check them all
// with one stamp: any change that renews one folder's answers changes it.
// An answer is kept with the stamp only while its folders are watched, so
// each change is made to folders watched just before (a notice lost to
// another process's flood of changes, or a mount elsewhere, drops every
// watch, and a folder is watched again when it is next looked at). Nothing
// is kept with an empty stamp (no watch can be had: the user's watches or
// notice queues are all taken), so one that stays empty proves nothing.
TEST_F(FolderCacheTest, TheStampOfAllWatchedFoldersChangesWithAnyOfThem) {
  fs::create_directories(dir.path() / "a/b");
  // Answers about a folder changed a moment ago are not kept, but its watch
  // is there at once.
  if (!win32::WatchFolder(dir / "a/b")) {
    ASSERT_FALSE(MustBeWatched(dir / "a/b"));
    GTEST_SKIP() << "the temporary folder is not watched here";
  }
  const std::function<void()> changes[] = {
      [&] { dir.WriteFile("a/b/New.txt", ""); },
      [&] { fs::rename(dir.path() / "a/b/New.txt", dir.path() / "a/b/Other.txt"); },
      [&] { fs::remove(dir.path() / "a/b/Other.txt"); },
      [&] { dir.WriteFile("a/Beside.txt", ""); },
      [&] { win32::CloseHandle(win32_test::OpenOrFail("own.txt", win32::GENERIC_WRITE, win32::CREATE_NEW)); },
  };
  int checked = 0;
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    bool watched = false;
    std::optional<win32::WatchedFoldersStamp> before;
    {
      // One look at the notices for both: the stamp is of these watches.
      const win32::FolderCheckScope oneLook;
      watched = win32::WatchFolder(dir / "a/b").has_value();
      before = win32::CurrentWatchedFoldersStamp();
    }
    changes[i]();
    const std::optional<win32::WatchedFoldersStamp> after = win32::CurrentWatchedFoldersStamp();
    if (!watched || !before) continue;
    ++checked;
    EXPECT_TRUE(!after || *after != *before) << "change " << i;
  }
  if (checked == 0) GTEST_SKIP() << "no folder could be watched any more here";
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

// More changes than the notice queue holds, with no lookup between them: the
// notices that did not fit are lost, one of them a change of another folder
// whose listing is kept; the lookup after sees that change.
TEST_F(FolderCacheTest, ALostNoticeDropsEveryKeptAnswer) {
  int queueSize = 0;
  if (std::FILE* limit = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
    if (std::fscanf(limit, "%d", &queueSize) != 1) queueSize = 0;
    std::fclose(limit);
  }
  if (queueSize <= 0 || queueSize > 100000) GTEST_SKIP() << "the notice queue's size is unknown or too large";
  fs::create_directories(dir.path() / "flood");
  fs::create_directories(dir.path() / "kept");
  WaitUntilFoldersSettle();
  const std::string flood = dir / "flood";
  const std::string kept = dir / "kept";
  const std::optional<win32::FolderStamp> floodStamp = win32::CacheableFolderStamp(flood);
  const std::optional<win32::FolderStamp> keptStamp = win32::CacheableFolderStamp(kept);
  ASSERT_TRUE(floodStamp.has_value() && keptStamp.has_value());
  if (keptStamp->watch.epoch == 0) {
    ASSERT_FALSE(MustBeWatched(kept));
    GTEST_SKIP() << "the temporary folder is not watched here";
  }
  const std::string windowsKept = *win32::ToWindowsPath(kept);
  ASSERT_EQ(win32::ResolvePath(windowsKept + "\\later.txt"), kept + "/later.txt");
  for (int i = 0; i <= queueSize; ++i) {
    const int file = open((flood + "/" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    close(file);
  }
  dir.WriteFile("kept/LATER.TXT", "");
  EXPECT_EQ(win32::ResolvePath(windowsKept + "\\later.txt"), kept + "/LATER.TXT");
}

// In a child process with a mount namespace of its own: a folder whose
// listing is kept gets a file system mounted over it. 0 when the lookups see
// the new folder at once; kCannotMount when the child gets no namespace or
// the folder is not watched there.
constexpr int kCannotMount = 77;

int LookUpAcrossAMount(const std::string& folder, const std::string& windowsFolder) {
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kCannotMount;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
  const std::optional<win32::FolderStamp> stamp = win32::CacheableFolderStamp(folder);
  if (!stamp) return 5;
  if (stamp->watch.epoch == 0) return MustBeWatched(folder) ? 6 : kCannotMount;
  if (win32::ResolveExistingPath(windowsFolder + "\\UNDER.TXT") != folder + "/Under.txt") return 1;
  if (mount("none", folder.c_str(), "tmpfs", 0, nullptr) != 0) return kCannotMount;
  std::FILE* file = std::fopen((folder + "/Over.txt").c_str(), "w");
  if (file == nullptr) return 2;
  std::fclose(file);
  if (win32::ResolveExistingPath(windowsFolder + "\\UNDER.TXT").has_value()) return 3;
  if (win32::ResolveExistingPath(windowsFolder + "\\OVER.TXT") != folder + "/Over.txt") return 4;
  return 0;
}

TEST_F(FolderCacheTest, AMountOverAWatchedFolderIsSeenAtOnce) {
  dir.WriteFile("mnt/Under.txt", "");
  WaitUntilFoldersSettle();
  const std::string folder = dir / "mnt";
  const std::string windowsFolder = *win32::ToWindowsPath(folder);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(LookUpAcrossAMount(folder, windowsFolder));
  int status = 0;
  const bool ended = test_support::PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the child did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no mount namespace of its own, or no watch, here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not found before the mount; 2: no file made; 3: the old listing "
                                       "served; 4: the new file not found; 5: not cacheable; 6: not watched";
}

}  // namespace
