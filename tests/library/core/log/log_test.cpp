// Log.txt byte for byte: the byte-order mark, time stamps, indentation,
// open lines and line ends; and what reaches the debugger.

#include "library/core/log/RzLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "platform/win32/system/debug_output.h"
#include "tests/support/layer_log_folder.h"
#include "tests/support/ascii_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

using test_support::Utf8;

const std::string kBom = "\xEF\xBB\xBF";

class LogFileTest : public test_support::TempDirTest {
 protected:
  LogFileTest() {
    test_support::UseLogFolder(dir);
    win32::SetDebugOutputHandler(&CollectDebugText, &debugText);
  }
  ~LogFileTest() override {
    win32::SetDebugOutputHandler(nullptr, nullptr);
    Log_SetFileOutput(1);
    test_support::UseProgramLogFolder();
  }

  std::string Bytes() const { return dir.ReadFile("Log.txt"); }

  static void CollectDebugText(const char* text, void* context) {
    *static_cast<std::string*>(context) += text;
  }

  test_support::FakeClock clock{5000};
  std::string debugText;
};

// The start of a run as the library writes it: nested steps, a line left
// open and finished by the next text, a formatted line, bare and CR LF line
// ends, an error record.
TEST_F(LogFileTest, AScriptedSequenceGivesTheseExactBytes) {
  Log_Add(u"ＲｕＺｉｖの初期化処理開始\n");
  Log_IndentIn();
  clock.AdvanceMilliseconds(12);
  Log_Add(u"ＣＯＭの初期化... ");
  clock.AdvanceMilliseconds(3);
  Log_Add(u"成功\n");
  Log_IndentIn();
  clock.AdvanceMilliseconds(1000);
  Log_Printf(u"論理プロセッサの数 : %d", 8);
  for (int i = 0; i < 3; ++i) Log_IndentOut();  // the third stays at 0
  Log_Add(u"一行目\n二行目\n");
  Log_Add(u"a\r\nb\nc\n");
  clock.AdvanceMilliseconds(7);
  Log_AddShiftJis("シフトJISの行\n");
  EXPECT_EQ(Log_AddErrorRecord(kErrorSecondInstance, u"二重起動されています、ソフトを終了します\n"), -1);

  EXPECT_EQ(Bytes(), kBom + Utf8(u8"0:ＲｕＺｉｖの初期化処理開始\r\n"
                                 u8"12:\tＣＯＭの初期化... 成功\r\n"
                                 u8"1015:\t\t論理プロセッサの数 : 8\r\n"
                                 u8"1015:一行目\r\n二行目\r\n"
                                 u8"1015:a\r\nb\nc\n"
                                 u8"1022:シフトJISの行\r\n"
                                 u8"1022:二重起動されています、ソフトを終了します\r\n"));
  EXPECT_EQ(Log_GetLastErrorCode(), kErrorSecondInstance);
  EXPECT_EQ(std::u16string(Log_GetLastErrorText()), u"二重起動されています、ソフトを終了します\n");
  // The debugger sees the same lines, in the narrow code page.
  EXPECT_EQ(
      debugText,
      "0:ＲｕＺｉｖの初期化処理開始\r\n12:\tＣＯＭの初期化... 成功\r\n1015:\t\t論理プロセッサの数 : 8\r\n"
      "1015:一行目\r\n二行目\r\n1015:a\r\nb\nc\n1022:シフトJISの行\r\n"
      "1022:二重起動されています、ソフトを終了します\r\n");
}

TEST_F(LogFileTest, EveryRunStartsANewFileAndAClosedLogStartsAgain) {
  dir.WriteFile("Log.txt", "left over from the last run\r\n");
  Log_Add(u"first\n");
  EXPECT_EQ(Bytes(), kBom + "0:first\r\n");

  Log_IndentIn();
  Log_Add(u"open line ");
  clock.AdvanceMilliseconds(40);
  Log_Close();
  // Time, indentation and the open line start over with the new file.
  Log_Add(u"second\n");
  EXPECT_EQ(Bytes(), kBom + "0:second\r\n");
}

TEST_F(LogFileTest, SwitchedOffNothingReachesTheFileOrTheDebugger) {
  Log_Add(u"before\n");
  Log_SetFileOutput(0);
  debugText.clear();
  EXPECT_EQ(Log_Add(u"hidden\n"), 0);
  EXPECT_EQ(Log_Printf(u"hidden %d", 2), 0);
  EXPECT_EQ(Log_AddErrorRecord(kErrorWindowCreation, u"still an error\n"), -1);
  EXPECT_EQ(Log_PrintfErrorRecord(kErrorLoaderThreads, u"error %d", 4), -1);
  EXPECT_EQ(Log_AddNarrowError("narrow error\n"), -1);
  EXPECT_EQ(Bytes(), kBom + "0:before\r\n");
  EXPECT_EQ(debugText, "");
  EXPECT_EQ(Log_GetLastErrorCode(), kErrorLoaderThreads);  // the last error is kept all the same

  Log_SetFileOutput(1);
  Log_Add(u"after\n");
  EXPECT_EQ(Bytes(), kBom + "0:before\r\n0:after\r\n");
}

TEST_F(LogFileTest, EachFormAndCodePageArrivesAsUtf8) {
  Log_PrintfWide(u"wide %s %d\n", u"ワイド", 1);  // "\n" inside, and one more appended
  Log_PrintfShiftJis("%s=%d", "シフトJIS", 2);
  Log_AddNarrow("ナロー\n");
  Log_PrintfErrorRecord(kErrorScreenModeChange, u"%S%d", "画面", 3);
  EXPECT_EQ(Bytes(), kBom + Utf8(u8"0:wide ワイド 1\r\n\r\n"
                                 u8"0:シフトJIS=2\r\n"
                                 u8"0:ナロー\r\n"
                                 u8"0:画面3\r\n"));
}

// Long texts go out in pieces; a surrogate pair on a piece's edge stays whole.
TEST_F(LogFileTest, LongLinesWithSurrogatePairsArriveWhole) {
  std::u16string text;
  std::string utf8;
  for (int i = 0; i < 3000; ++i) {
    if (i % 509 == 0) {
      text += u"\U0001F600";
      utf8 += "\xF0\x9F\x98\x80";
    } else {
      text += static_cast<char16_t>(u'a' + i % 26);
      utf8 += static_cast<char>('a' + i % 26);
    }
  }
  Log_Add(text.c_str());
  Log_Add(u"\n");
  EXPECT_EQ(Bytes(), kBom + "0:" + utf8 + "\r\n");
  EXPECT_EQ(Log_GetMemoryText(), text + u"\n");
}

TEST_F(LogFileTest, AFolderGivenWithItsSeparatorGetsNoSecondOne) {
  test_support::TempDir other;
  const std::string folder = other.path().string() + "/";
  Log_Close();
  Log_SetDirectory(std::u16string(folder.begin(), folder.end()).c_str());
  Log_Add(u"here\n");
  EXPECT_EQ(other.ReadFile("Log.txt"), kBom + "0:here\r\n");
  EXPECT_FALSE(dir.Exists("Log.txt"));
}

// Lines of different threads never mix within a line.
TEST_F(LogFileTest, LinesOfManyThreadsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log_Printf(u"thread %d line %d", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();

  // Nothing but whole lines, each of them once.
  const std::string bytes = Bytes().substr(kBom.size());
  std::set<std::string> seen;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string text = bytes.substr(start, end - start);
    int thread = -1;
    int number = -1;
    char rest = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "0:thread %d line %d%c", &thread, &number, &rest), 2) << text;
    seen.insert(text);
  }
  EXPECT_EQ(start, bytes.size());
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

// The heap logs while holding the memory lock; the log must never wait for
// memory while it holds its own lock. Both orders meet here: a deadlock
// would hang the test.
TEST_F(LogFileTest, LoggingAndHeapDumpsNeverWaitForEachOther) {
  void* held = Memory_Alloc(64, "held.cpp", 1);
  const std::string longNarrow(3000, 'n');
  const std::u16string longWide(3000, u'w');
  std::thread dumper([] {
    for (int i = 0; i < 100; ++i) Memory_DumpAll();
  });
  for (int i = 0; i < 100; ++i) {
    Log_AddNarrow(longNarrow.c_str());
    Log_Add(longWide.c_str());
    Log_Add(u"\n");
  }
  dumper.join();
  Memory_Free(held);
  EXPECT_NE(Log_GetMemoryText().find(u"file:held.cpp "), std::u16string::npos);
}

}  // namespace
