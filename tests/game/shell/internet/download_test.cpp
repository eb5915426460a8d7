// Downloads and uploads against a local server started by the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/state/startup_globals.h"
#include "platform/http/http_transfer.h"
#include "platform/win32/files/path.h"
#include "tests/game/shell/internet/test_zip.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/deadline.h"
#include "tests/support/local_http_server.h"
#include "tests/support/loopback_listeners.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::LocalHttpServer;

// Runs real transfers through the game's global download task and checks the files, variables,
// status figures and reports they leave. StartDownload hands the work to a worker thread,
// UpdateDownloadProgress copies its figures and handles its end on the caller's thread, and
// StopDownload ends it early. Run performs the whole sequence; tests that need a transfer in
// progress make the calls themselves. The game folder is a temporary one, and one plain server
// serves a whole suite, while the secure tests add a server of their own.
constexpr std::int32_t kTextVariable = 3000000;
// Base of the system variables that show the task's figures: 43 above it is the bytes received, 44
// the total, 48 the status and 51 the HTTP status code.
constexpr std::int32_t kSystemVariable = 9000000;

class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() {
    g_GameFolder = win32::WindowsFolderForm(game.path().string()).value() + "/";
    savedIni = g_GameIni;
    // With the proxy off, requests go straight to the local server whatever the settings held
    // before.
    g_GameIni.Proxy = "NO";
    ClearFigures();
  }
  ~DownloadTest() override {
    // Stopping comes first: a test may end with its transfer still running, and the worker must be
    // gone before the wait flag and the temporary folders are destroyed. The task is global and
    // outlives the fixture, so limits lowered by a test are put back too.
    StopDownload(task);
    task.limits = TransferLimits();
    ClearFigures();
    g_GameIni = savedIni;
    g_GameFolder.clear();
    http::SetExtraCertificateAuthority({});
  }

  // The game's task with the figures of a fresh start: a transfer leaves
  // its own behind (the seconds left, for one, are not updated while no
  // total is announced), which the next test would read.
  void ClearFigures() {
    task.status.store(kDownloadIdleOrFailed);
    task.received.store(-1);
    task.total.store(-1);
    task.rate.store(0);
    task.elapsed.store(0);
    task.secondsLeft.store(0);
    task.visibleReceived = task.visibleTotal = task.visibleRate = 0;
    task.visibleElapsed = task.visibleSecondsLeft = task.visibleStatus = 0;
  }

  // Starts the transfer and runs frames until its end has been handled,
  // and one frame more: a frame copies the worker's figures before it
  // handles the end, so the last ones show in the frame after it.
  void Run(const std::string& url, const std::string& output, std::int32_t variable = 0,
           bool textOnly = false, bool post = false, const std::string& form = {}) {
    // A failed ASSERT here only leaves Run, not the test that called it, so the test goes on to
    // its own checks.
    ASSERT_TRUE(StartDownload(task, url, output, textOnly, variable, &waitFlag, post, form, false));
    ASSERT_TRUE(test_support::SpinUntil([&] {
      UpdateDownloadProgress(task);
      return task.busy == 0;
    }));
    UpdateDownloadProgress(task);
  }

  // The address of an archive the test makes.
  std::string ServedZip(const std::string& name, const std::function<void(TestZip&)>& fill) const {
    // The archive's path travels in the query, and the server sends that file from disk. The name
    // before the query is what the download sees as its file name. Close comes before the address
    // is handed out, so the archive is complete when it is requested.
    const std::string path = archives / name;
    TestZip zip(path);
    fill(zip);
    zip.Close();
    return server().Url("/disk/" + name + "?" + path);
  }

  // Everything below the game folder.
  std::set<std::string> GameFolderContents() const {
    std::set<std::string> names;
    // Folders are listed as well as files, so comparing the whole set also reveals a leftover
    // temporary file whose name the test does not know.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game.path()))
      names.insert(fs::relative(entry.path(), game.path()).string());
    return names;
  }

  // Called once per suite. SecureDownloadTest inherits both functions and is a suite of its own,
  // so it gets a fresh plain server after the first has been deleted.
  static void SetUpTestSuite() { shared = new LocalHttpServer(); }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  static const LocalHttpServer& server() { return *shared; }

  static LocalHttpServer* shared;
  test_support::TempDir game;
  // Archives the test makes, outside the game folder.
  test_support::TempDir archives;
  // The game's own task, whose visible values the system variables read.
  InternetTask& task = g_InternetTask;
  std::int32_t waitFlag = 0;
  // Reports are recorded; the error log goes to a folder of its own.
  game_test_support::ReportRecorder screen;
  GameIniSettings savedIni;
};

TEST_F(DownloadTest, GetStoresTheFileAndClearsTheWaitFlag) {
  ASSERT_NE(server().port(), 0);
  Run(server().Url("/files/hello.txt"), "dl/a/");
  EXPECT_EQ(waitFlag, 0);
  EXPECT_EQ(task.visibleStatus, kDownloadFinished);
  EXPECT_EQ(game.ReadFile("dl/a/hello.txt"), "hello, world\n");
  EXPECT_EQ(task.visibleTotal, 13);
  EXPECT_FALSE(game.Exists("hello.txt_tmp"));
  EXPECT_TRUE(screen.reports().empty());
}

TEST_F(DownloadTest, AUrlEndingInASlashSavesIndexHtm) {
  Run(server().Url("/files/"), "");
  EXPECT_EQ(game.ReadFile("index.htm"), "<html>index</html>");
}

TEST_F(DownloadTest, PostSendsTheFormAndStoresTheAnswerAsText) {
  // Text only, so the answer goes to the string variable and no file is made. The server echoes
  // the body and its content type, which shows what was really sent.
  Run(server().Url("/post/answer.txt"), "", kTextVariable, true, true, "a=1&b=2");
  EXPECT_EQ(g_VariableStore.GetStringVar(kTextVariable), "got a=1&b=2 as application/x-www-form-urlencoded");
  EXPECT_FALSE(game.Exists("answer.txt"));
}

TEST_F(DownloadTest, A404FailsQuietlyWithTheStatusCode) {
  Run(server().Url("/files/none.txt"), "");
  // Idle and failed share one status value, so the 404 in the other variable is what tells this
  // failure from a task that never ran.
  EXPECT_EQ(g_VariableStore.GetVar(kSystemVariable + 48), kDownloadIdleOrFailed);
  EXPECT_EQ(g_VariableStore.GetVar(kSystemVariable + 51), 404);
  EXPECT_FALSE(game.Exists("none.txt"));
  EXPECT_FALSE(game.Exists("none.txt_tmp"));
  EXPECT_TRUE(screen.reports().empty());
}

TEST_F(DownloadTest, WithoutALengthTheVisibleTotalIsMinusOne) {
  Run(server().Url("/unsized/data.txt"), "");
  EXPECT_EQ(game.ReadFile("data.txt"), "no length given");
  EXPECT_EQ(g_VariableStore.GetVar(kSystemVariable + 44), -1);
  // The text is 15 bytes long, so the received count is right even though no total was announced.
  EXPECT_EQ(g_VariableStore.GetVar(kSystemVariable + 43), 15);
  EXPECT_EQ(g_VariableStore.GetVar(kSystemVariable + 47), 0);
}

TEST_F(DownloadTest, AZipArchiveIsUnpackedAndLeavesNoArchive) {
  // kUnpackZip goes in the place of a variable number and asks for unpacking instead of storing
  // the text.
  Run(server().Url("/files/pack.zip"), "unpacked/", kUnpackZip);
  EXPECT_EQ(task.visibleStatus, kDownloadFinished);
  EXPECT_EQ(game.ReadFile("unpacked/sub/inner.txt"), "inner text");
  EXPECT_EQ(game.ReadFile("unpacked/top.txt"), "top text");
  EXPECT_FALSE(game.Exists("pack.zip_tmp"));
  EXPECT_FALSE(game.Exists("unpacked/pack.zip"));
}

TEST_F(DownloadTest, AZipEntryLeavingTheFolderFailsTheTransfer) {
  for (const char* archive : {"/files/climb.zip", "/files/rooted.zip"}) {
    SCOPED_TRACE(archive);
    screen.ClearReports();
    Run(server().Url(archive), "unpacked/", kUnpackZip);
    EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
    ASSERT_EQ(screen.reports().size(), 1u);
    EXPECT_NE(screen.reports()[0].find("outside the folder"), std::string::npos) << screen.reports()[0];
  }
  // One folder up from unpacked/ is the game folder itself, so that is where a climbing entry
  // would land; a rooted one would ignore the destination entirely.
  EXPECT_FALSE(fs::exists(game.path() / "escaped.txt"));
  EXPECT_FALSE(fs::exists("/tmp/rooted-entry.txt"));
}

TEST_F(DownloadTest, AUrlFileNameThatLeavesTheFolderIsRefused) {
  // The three names are a bare parent folder, a climb written with backslashes, which Windows
  // paths take as separators, and a drive prefix.
  for (const char* path : {"/files/..", "/files/a\\..\\..\\b.txt", "/files/c:x.txt"}) {
    SCOPED_TRACE(path);
    screen.ClearReports();
    // The start still answers true: false means that another transfer is running. The refusal
    // shows in busy, which is already 0, and in the single report.
    ASSERT_TRUE(StartDownload(task, server().Url(path), "", false, 0, &waitFlag, false, "", false));
    EXPECT_EQ(task.busy, 0);
    EXPECT_EQ(waitFlag, 0);
    EXPECT_EQ(screen.reports().size(), 1u);
  }
}

TEST_F(DownloadTest, AnEndlessBodyStopsAtTheLimit) {
  // 1 << 20 is 1048576 bytes. The body never ends by itself, so only this limit can finish the
  // transfer, and the partial file must go with it.
  task.limits.bodyLimit = 1 << 20;
  Run(server().Url("/endless/data.bin"), "");
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  ASSERT_EQ(screen.reports().size(), 1u);
  EXPECT_FALSE(game.Exists("data.bin"));
  EXPECT_FALSE(game.Exists("data.bin_tmp"));
}

TEST_F(DownloadTest, NothingBeyondTheAnnouncedLengthIsTaken) {
  Run(server().Url("/overlong/data.bin"), "");
  EXPECT_EQ(game.ReadFile("data.bin"), std::string(10, 'y'));
}

TEST_F(DownloadTest, AnAnnouncedLengthAboveTheLimitFails) {
  // hello.txt is 13 bytes long, so its announced length already exceeds 5.
  task.limits.bodyLimit = 5;
  Run(server().Url("/files/hello.txt"), "");
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  EXPECT_FALSE(game.Exists("hello.txt"));
  EXPECT_EQ(screen.reports().size(), 1u);
}

TEST_F(DownloadTest, AZipEntryThatCannotBeReadFailsTheTransfer) {
  Run(server().Url("/files/unreadable.zip"), "unpacked/", kUnpackZip);
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  ASSERT_EQ(screen.reports().size(), 1u);
  EXPECT_NE(screen.reports()[0].find("first.txt"), std::string::npos) << screen.reports()[0];
  EXPECT_FALSE(game.Exists("unreadable.zip_tmp"));
}

TEST_F(DownloadTest, TheTemporaryFileTriesABoundedNumberOfNames) {
  // Folders in the way of the plain name and of every numbered one.
  game.WriteFile("hello.txt_tmp/x", "");
  // A file inside each folder makes the folder exist, and a folder cannot be opened as a file for
  // writing. With the plain name and the numbers from 1 up all taken, the transfer has to give up
  // with one report instead of searching forever.
  for (int i = 1; i <= kTemporaryNameTries; ++i)
    game.WriteFile("hello.txt_tmp" + std::to_string(i) + "/x", "");
  game.WriteFile("hello.txt_tmp" + std::to_string(kTemporaryNameTries + 1) + "/x", "");
  Run(server().Url("/files/hello.txt"), "");
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  EXPECT_FALSE(game.Exists("hello.txt"));
  EXPECT_EQ(screen.reports().size(), 1u);
}

TEST_F(DownloadTest, ASecondStartWhileOneRunsChangesNothing) {
  ASSERT_TRUE(
      StartDownload(task, server().Url("/stalled/data.bin"), "", false, 0, &waitFlag, false, "", false));
  std::int32_t otherFlag = 0;
  EXPECT_FALSE(
      StartDownload(task, server().Url("/files/hello.txt"), "", false, 0, &otherFlag, false, "", false));
  EXPECT_EQ(otherFlag, 0);
  // The task still belongs to the first transfer. That one is stalled and is left running; the
  // fixture's destructor stops it.
  EXPECT_EQ(task.url, server().Url("/stalled/data.bin"));
}

TEST_F(DownloadTest, AStopMidTransferJoinsTheWorkerAndCleansUp) {
  ASSERT_TRUE(
      StartDownload(task, server().Url("/stalled/data.bin"), "", false, 0, &waitFlag, false, "", false));
  // received starts at -1, so a value above 0 means that the body has begun to arrive and the stop
  // really falls in the middle.
  ASSERT_TRUE(test_support::SpinUntil([&] { return task.received.load() > 0; }));
  StopDownload(task);
  EXPECT_FALSE(task.worker.joinable());
  EXPECT_EQ(task.busy, 0);
  EXPECT_EQ(waitFlag, 0);
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  EXPECT_FALSE(game.Exists("data.bin_tmp"));
  EXPECT_TRUE(screen.reports().empty());
}

TEST_F(DownloadTest, AWaitingFlagThatGoesAwayIsNeverWritten) {
  auto flag = std::make_unique<std::int32_t>(0);
  ASSERT_TRUE(
      StartDownload(task, server().Url("/stalled/data.bin"), "", false, 0, flag.get(), false, "", false));
  // The task keeps the flag's address and clears the flag when the transfer ends. Unless the
  // pointer is dropped before the flag is freed, the stop below would write to freed memory.
  task.statusInt = nullptr;  // what the interpreter's destructor does through g_InternetTask
  flag.reset();
  StopDownload(task);
  EXPECT_EQ(task.busy, 0);
}

TEST_F(DownloadTest, AStopAfterTheWorkerFinishedKeepsTheResult) {
  ASSERT_TRUE(StartDownload(task, server().Url("/files/hello.txt"), "", false, kTextVariable, &waitFlag,
                            false, "", false));
  // No frame runs here, so the worker has finished but its end has not been handled. StopDownload
  // has to handle it as a success and not as a break-off. As textOnly is false, the result goes to
  // both the file and the variable.
  ASSERT_TRUE(test_support::SpinUntil([&] { return task.workerEnded.load(); }));
  StopDownload(task);
  EXPECT_EQ(task.visibleStatus, kDownloadFinished);
  EXPECT_EQ(task.busy, 0);
  EXPECT_EQ(waitFlag, 0);
  EXPECT_EQ(game.ReadFile("hello.txt"), "hello, world\n");
  EXPECT_EQ(g_VariableStore.GetStringVar(kTextVariable), "hello, world\n");
}

TEST_F(DownloadTest, AServerThatSendsNothingBreaksTheTransferOff) {
  // One second each for connecting and for silence keeps the test short; the two addresses below
  // run into one limit each.
  task.limits.connectSeconds = 1;
  task.limits.stallSeconds = 1;
  const test_support::FullListener full;
  ASSERT_NE(full.port(), 0);
  // Not connected; connected and never answered.
  for (const std::string& url :
       {"http://127.0.0.1:" + std::to_string(full.port()) + "/data.bin", server().Url("/silent/data.bin")}) {
    SCOPED_TRACE(url);
    screen.ClearReports();
    Run(url, "");
    EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
    EXPECT_EQ(screen.reports(),
              std::vector<std::string>{"ファイル data.bin のダウンロードが途中中断されてしまいました||"});
    EXPECT_FALSE(game.Exists("data.bin"));
  }
}

TEST_F(DownloadTest, TheProxyChosenAtTheStartHoldsForTheWholeTransfer) {
  // These variables list hosts to be reached without a proxy. Left set, they could send the
  // request past the proxy and spoil the result.
  const test_support::ScopedEnvironment noProxy("no_proxy", nullptr);
  const test_support::ScopedEnvironment noProxyUpper("NO_PROXY", nullptr);
  // The test server plays the proxy here, and its answer says which way the request came.
  g_GameIni.Proxy = "127.0.0.1";
  g_GameIni.ProxyPort = std::to_string(server().port());
  ASSERT_TRUE(
      StartDownload(task, server().Url("/proxied/hello.txt"), "", false, 0, &waitFlag, false, "", false));
  // The settings change while the transfer runs (the settings tool, a
  // restart's write of the settings file).
  g_GameIni.Proxy = "NO";
  ASSERT_TRUE(test_support::SpinUntil([&] {
    UpdateDownloadProgress(task);
    return task.busy == 0;
  }));
  EXPECT_EQ(game.ReadFile("hello.txt"), "through the proxy");
}

TEST_F(DownloadTest, AnArchiveIsUnpackedOnlyWithinTheLimitAndTheFreeSpace) {
  // Entries each giving nearly 4 GiB (the most a plain entry can), enough
  // of them together to outgrow the free space.
  constexpr std::uint64_t kClaim = 0xF0000000;
  // The division rounds down, so one more entry would already exceed the free space and the second
  // is a margin. kClaim is 3.75 GiB: with 10 GiB free, 2 + 2 = 4 entries claim 15 GiB.
  const std::uint64_t claims = fs::space(game.path()).available / kClaim + 2;
  struct Case {
    const char* archive;
    std::function<void(TestZip&)> fill;
    std::int64_t limit;
    const char* refusal;  // null: unpacked
  };
  // AddZeros counts in mebibytes. In many.zip each entry fits alone, but 3 x 2 = 6 exceeds 5, so
  // the limit applies to the sum. The 300 empty files hold no bytes and pass 1048576 only if each
  // is charged more than 3495. claims.zip has the largest possible limit, which leaves free space
  // as the only ground for refusal.
  const Case cases[] = {
      {"fits.zip", [](TestZip& zip) { zip.AddZeros("zeros.bin", 2); }, 4 * kMebibyte, nullptr},
      {"large.zip", [](TestZip& zip) { zip.AddZeros("zeros.bin", 8); }, 4 * kMebibyte,
       "more than 4194304 bytes"},
      {"many.zip",
       [](TestZip& zip) {
         for (const char* name : {"a.bin", "b.bin", "c.bin"}) zip.AddZeros(name, 2);
       },
       5 * kMebibyte, "more than 5242880 bytes"},
      // Each entry takes a place on the disk, however small.
      {"empties.zip",
       [](TestZip& zip) {
         for (int i = 0; i < 300; ++i) zip.Add(std::to_string(i) + ".txt", "");
       },
       kMebibyte, "more than 1048576 bytes"},
      {"claims.zip",
       [&](TestZip& zip) {
         for (std::uint64_t i = 0; i < claims; ++i) zip.AddClaiming(std::to_string(i) + ".bin", "x", kClaim);
       },
       std::numeric_limits<std::int64_t>::max(), "free space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    screen.ClearReports();
    fs::remove_all(game.path() / "unpacked");
    task.limits.unpackedLimit = c.limit;
    Run(ServedZip(c.archive, c.fill), "unpacked/", kUnpackZip);
    if (c.refusal == nullptr) {
      EXPECT_EQ(task.visibleStatus, kDownloadFinished);
      EXPECT_EQ(fs::file_size(game.path() / "unpacked/zeros.bin"), 2u * kMebibyte);
      EXPECT_EQ(game.ReadFile("unpacked/zeros.bin").find_first_not_of('\0'), std::string::npos);
      continue;
    }
    EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
    ASSERT_EQ(screen.reports().size(), 1u);
    EXPECT_NE(screen.reports()[0].find(c.refusal), std::string::npos) << screen.reports()[0];
    // Only the destination folder itself may remain, without entries or a temporary archive.
    EXPECT_EQ(GameFolderContents(), std::set<std::string>{"unpacked"});
  }
}

TEST_F(DownloadTest, AFailedUnpackingLeavesNothingOfItAndTheFilesThereAsTheyWere) {
  game.WriteFile("unpacked/kept.txt", "mine");
  const std::string url = ServedZip("broken.zip", [](TestZip& zip) {
    zip.Add("kept.txt", "theirs");
    zip.Add("sub/more.txt", "more");
    // The entry declares 5 bytes but holds 19. It comes last, so the failure happens after two
    // good entries, one of which has the name of a file already there.
    zip.AddClaiming("bad.txt", "longer than it says", 5);
  });
  Run(url, "unpacked/", kUnpackZip);
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  ASSERT_EQ(screen.reports().size(), 1u);
  EXPECT_NE(screen.reports()[0].find("bad.txt"), std::string::npos) << screen.reports()[0];
  EXPECT_EQ(GameFolderContents(), (std::set<std::string>{"unpacked", "unpacked/kept.txt"}));
  EXPECT_EQ(game.ReadFile("unpacked/kept.txt"), "mine");
}

// The first entries replace files there and make new ones; the last
// cannot be placed. Nothing of the archive stays, and the files replaced
// have their old bytes again.
TEST_F(DownloadTest, AnEntryThatCannotBePlacedLeavesTheDestinationAsItWas) {
  struct Case {
    const char* clash;
    const char* standing;  // what stands in the destination, below "unpacked/"
    const char* entry;     // the archive's last entry
  };
  // In the first case held.txt makes clash a folder, and the entry wants a file of that name. In
  // the others clash is a file, and the entry needs a folder there, either for inner.txt or for
  // itself, as a trailing slash marks a folder entry.
  const Case cases[] = {
      {"a file where a folder stands", "clash/held.txt", "clash"},
      {"a folder where a file stands", "clash", "clash/inner.txt"},
      {"a folder entry where a file stands", "clash", "clash/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clash);
    screen.ClearReports();
    fs::remove_all(game.path() / "unpacked");
    game.WriteFile("unpacked/kept.txt", "mine");
    game.WriteFile("unpacked/sub/other.txt", "mine too");
    game.WriteFile(std::string("unpacked/") + c.standing, "standing");
    const std::set<std::string> before = GameFolderContents();
    Run(ServedZip("clash.zip",
                  [&](TestZip& zip) {
                    zip.Add("kept.txt", "theirs");
                    zip.Add("sub/other.txt", "theirs too");
                    zip.Add("new/fresh.txt", "new");
                    zip.Add(c.entry, "");
                  }),
        "unpacked/", kUnpackZip);
    EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
    ASSERT_EQ(screen.reports().size(), 1u);
    EXPECT_NE(screen.reports()[0].find("clash"), std::string::npos) << screen.reports()[0];
    // The set compares names only, which shows that new/fresh.txt and its folder are gone; the
    // reads below check that the replaced files have their old bytes.
    EXPECT_EQ(GameFolderContents(), before);
    EXPECT_EQ(game.ReadFile("unpacked/kept.txt"), "mine");
    EXPECT_EQ(game.ReadFile("unpacked/sub/other.txt"), "mine too");
    EXPECT_EQ(game.ReadFile(std::string("unpacked/") + c.standing), "standing");
  }
}

TEST_F(DownloadTest, AStopWhileUnpackingEndsItAtOnceAndLeavesNothing) {
  // A gibibyte of zeros compresses to a small archive that takes long to unpack. It is one single
  // entry, so a stop has to be noticed in the middle of an entry and not just between entries.
  const std::string url = ServedZip("bomb.zip", [](TestZip& zip) { zip.AddZeros("big.bin", 1024); });
  const auto archiveSize = static_cast<std::int32_t>(fs::file_size(archives / "bomb.zip"));
  ASSERT_TRUE(StartDownload(task, url, "unpacked/", false, kUnpackZip, &waitFlag, false, "", false));
  // The whole archive is in; the unpacking comes next, and takes seconds.
  ASSERT_TRUE(test_support::SpinUntil(
      [&] { return task.total.load() == archiveSize && task.received.load() == archiveSize; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stopped = std::chrono::steady_clock::now();
  // StopDownload returns only when the worker has ended, so the time it takes is the time the
  // unpacking needs to react.
  StopDownload(task);
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  EXPECT_EQ(waitFlag, 0);
  EXPECT_TRUE(screen.reports().empty());
  EXPECT_EQ(GameFolderContents(), std::set<std::string>{"unpacked"});
}

LocalHttpServer* DownloadTest::shared = nullptr;

// A server whose certificate no authority the client trusts has signed.
class SecureDownloadTest : public DownloadTest {
 protected:
  // The certificate is signed with its own key and names the server's IP address as an alternative
  // name, which clients check when they connect by address. If the openssl command fails, made
  // stays false and secure stays null, so tests check made before using the server.
  SecureDownloadTest() {
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        (keys / "key.pem") + "' -out '" + (keys / "cert.pem") + "' 2>/dev/null";
    made = std::system(command.c_str()) == 0;
    if (made) secure = std::make_unique<LocalHttpServer>(keys / "cert.pem", keys / "key.pem");
  }
  // Declared before secure, so it is destroyed after it, and the key files outlive the server that
  // was given them.
  test_support::TempDir keys;
  bool made = false;
  std::unique_ptr<LocalHttpServer> secure;
};

TEST_F(SecureDownloadTest, AnUntrustedCertificateFailsWithAReport) {
  ASSERT_TRUE(made);
  Run(secure->Url("/files/hello.txt", true), "");
  EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
  EXPECT_FALSE(game.Exists("hello.txt"));
  ASSERT_EQ(screen.reports().size(), 1u);
  EXPECT_NE(screen.reports()[0].find("certificate"), std::string::npos) << screen.reports()[0];
}

TEST_F(SecureDownloadTest, ASecureAddressIsLeftOnlyForAnotherSecureOne) {
  ASSERT_TRUE(made);
  // With the certificate trusted, the first connection succeeds, so a failure below can only come
  // from the redirect. The first target is the plain server and must be refused; the second is
  // secure and must be followed.
  http::SetExtraCertificateAuthority(keys / "cert.pem");
  struct Case {
    std::string target;
    bool followed;
  };
  const Case cases[] = {
      {server().Url("/files/hello.txt"), false},
      {secure->Url("/files/hello.txt", true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    screen.ClearReports();
    // A file left from an earlier case would otherwise satisfy or break the checks of this one.
    fs::remove(game.path() / "hello.txt");
    Run(secure->Url("/redirect/hello.txt?" + c.target, true), "");
    if (c.followed) {
      EXPECT_EQ(game.ReadFile("hello.txt"), "hello, world\n");
      EXPECT_TRUE(screen.reports().empty());
      continue;
    }
    EXPECT_EQ(task.visibleStatus, kDownloadIdleOrFailed);
    EXPECT_FALSE(game.Exists("hello.txt"));
    ASSERT_EQ(screen.reports().size(), 1u);
    EXPECT_NE(screen.reports()[0].find("redirected"), std::string::npos) << screen.reports()[0];
  }
}

TEST_F(SecureDownloadTest, ATrustedCertificateDownloads) {
  ASSERT_TRUE(made);
  // A self-signed certificate is its own authority, so naming it here is enough. The fixture's
  // destructor takes the trust back, which the untrusted test relies on in whatever order the
  // tests run.
  http::SetExtraCertificateAuthority(keys / "cert.pem");
  Run(secure->Url("/files/hello.txt", true), "");
  EXPECT_EQ(game.ReadFile("hello.txt"), "hello, world\n");
}

}  // namespace
