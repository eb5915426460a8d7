/*
 * Exercises the Windows-style file calls against real files in a temporary folder on a Unix disk,
 * checking results, last errors and what is left on the disk. Tests set files up and inspect them
 * through `dir`, which uses the disk's own spelling, while the calls under test get Windows paths,
 * often in another case. That split shows whether a name was matched without regard to case and
 * which spelling survived. The pointer tests share one open ten-byte file; the others open what
 * they need. The last error has to be read straight after the call it belongs to, since a later
 * call may set it again.
 */
#include "platform/win32/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/files/text_file.h"
#include "tests/platform/win32/files/file_test_support.h"

namespace {

using namespace win32;
using win32_test::OpenOrFail;
using win32_test::ReadRest;

class FilesTest : public win32_test::InTempDirTest {};

TEST_F(FilesTest, WritesAndReadsBackThroughHandles) {
  HANDLE file = OpenOrFail("out.bin", GENERIC_WRITE, CREATE_ALWAYS);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
  EXPECT_EQ(written, 5u);
  ASSERT_TRUE(CloseHandle(file));

  // The name in another case has to reach the file just written, not a second one.
  file = OpenOrFail("OUT.BIN", GENERIC_READ, OPEN_EXISTING);
  char buffer[16];
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "hello");
  // At the end a read succeeds with nothing.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  // `got` still held 5 from the read before, so the zero has to come from this call.
  EXPECT_EQ(got, 0u);
  CloseHandle(file);
}

// Mixes plain reads, which advance the handle's own position, with reads that carry their offset
// in an OVERLAPPED.
TEST_F(FilesTest, ReadsAtAnOffsetWithoutMovingTheFilePointer) {
  dir.WriteFile("data.bin", "0123456789");
  HANDLE file = OpenOrFail("data.bin", GENERIC_READ, OPEN_EXISTING);
  char buffer[16];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file, buffer, 2, &got, nullptr));
  // Zeroing the whole structure also clears the high half of the offset, so `Offset` alone gives
  // the position.
  OVERLAPPED at{};
  at.Offset = 6;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, &at));
  EXPECT_EQ(std::string(buffer, got), "6789");
  // Offset 20 lies past the ten bytes: the read succeeds with nothing, just as one at the end
  // does.
  at.Offset = 20;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, &at));
  EXPECT_EQ(got, 0u);
  // The first plain read took two bytes, so the rest starts at "2"; had either offset read moved
  // the pointer, less would be left.
  EXPECT_EQ(ReadRest(file), "23456789");
  CloseHandle(file);
}

TEST_F(FilesTest, OpensAPathWhoseCaseDiffersFromTheDisk) {
  dir.WriteFile("basicdata/GAME.DAT", "game data");
  HANDLE file = OpenOrFail("BasicData\\Game.dat", GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(ReadRest(file), "game data");
  CloseHandle(file);
}

// Runs the five dispositions with and without a file already there, and checks the handle, the
// last error and the content on the disk for each.
TEST_F(FilesTest, HonoursEachCreationDisposition) {
  // `error` is checked on success as well: CREATE_ALWAYS and OPEN_ALWAYS open an existing file and
  // still report ERROR_ALREADY_EXISTS.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* contentAfter;  // null: no file
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition
                                    << (c.exists ? " over a file" : " alone"));
    // Each case starts without the file; removing one that is not there is no error.
    std::filesystem::remove(dir / "target.dat");
    if (c.exists) dir.WriteFile("target.dat", "old");
    // A value no case expects, so that ERROR_SUCCESS in the table means the call itself cleared
    // the last error.
    SetLastError(12345);
    HANDLE file =
        CreateFileA("target.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    // Closed before the disk is inspected, and so that the next case finds no handle left on the
    // same name.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    ASSERT_EQ(dir.Exists("target.dat"), c.contentAfter != nullptr);
    if (c.contentAfter != nullptr) {
      EXPECT_EQ(dir.ReadFile("target.dat"), c.contentAfter);
    }
  }
}

// A missing last part of the path gives ERROR_FILE_NOT_FOUND, a missing folder before it
// ERROR_PATH_NOT_FOUND, even for CREATE_ALWAYS, which makes files but not folders. A wildcard in
// the name is refused as a bad name, not reported as a missing file.
TEST_F(FilesTest, ReportsMissingFilesAndFoldersApart) {
  EXPECT_EQ(CreateFileA("nothing.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateFileA("NoFolder\\x.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileA("bad*name", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

// A file marked temporary may hold a copy of data that was packed away
// (a movie from an archive): it is the user's alone, whatever the umask.
TEST_F(FilesTest, MakesNewTemporaryFilesPrivate) {
  // With no umask the plain file shows its full 0666, so the 0600 of the temporary one can come
  // only from its attribute. The umask belongs to the whole process, hence the saved value.
  const mode_t saved = ::umask(0);
  for (const DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS}) {
    SCOPED_TRACE(disposition);
    HANDLE file =
        CreateFileA("copy.tmp", GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    HANDLE plain =
        CreateFileA("plain.dat", GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    CloseHandle(plain);
    // The type is spelled `struct stat` because a function of the same name hides it.
    struct stat status {};
    ASSERT_EQ(::stat((dir / "copy.tmp").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "plain.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666u);
    // Both files go before the next round: CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS must each
    // make a new file, as the mode is chosen at creation.
    std::filesystem::remove(dir / "copy.tmp");
    std::filesystem::remove(dir / "plain.dat");
  }
  ::umask(saved);
}

// The folder is found despite the different case, so the answer is a refusal of access, not a
// missing file. Reading, writing and CREATE_ALWAYS are all refused alike.
TEST_F(FilesTest, RefusesToOpenAFolderAsAFile) {
  std::filesystem::create_directory(dir / "Save");
  for (DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
    EXPECT_EQ(CreateFileA("save", access, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(CreateFileA("save", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The limits come from the access asked for at opening, not from the file's permissions: the same
// file refuses writes through one handle and reads through the other.
TEST_F(FilesTest, EnforcesTheAccessAHandleWasOpenedWith) {
  dir.WriteFile("data.bin", "abc");
  char buffer[4];
  DWORD count = 0;
  HANDLE reader = OpenOrFail("data.bin", GENERIC_READ, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Flushing counts as a write, so a read-only handle is refused; the writer below may flush.
  EXPECT_FALSE(FlushFileBuffers(reader));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);

  HANDLE writer = OpenOrFail("data.bin", GENERIC_WRITE, OPEN_EXISTING);
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(FlushFileBuffers(writer));
  CloseHandle(writer);
  // OPEN_EXISTING does not truncate and nothing was written, so the content is as it was.
  EXPECT_EQ(dir.ReadFile("data.bin"), "abc");
}

// Covers a handle that was valid until closed, the invalid value and null; all three must be
// refused in the same way by reading, writing and asking for the size.
TEST_F(FilesTest, RefusesHandlesThatAreNotOpenFiles) {
  HANDLE file = OpenOrFail("f.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_TRUE(CloseHandle(file));
  char buffer[4];
  // Starts at 7 so that the first refused read shows that a failure also sets the count to zero.
  DWORD count = 7;
  for (HANDLE handle : {file, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
    EXPECT_FALSE(ReadFile(handle, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(handle, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

// Threads open, read and close files at the same time, each also reading a
// file that stays open throughout: every read gives its own file's bytes.
TEST_F(FilesTest, ThreadsOpeningReadingAndClosingAtOnceReadTheirOwnFiles) {
  // Four threads of 300 rounds reopen files over and over, so handles are made and released while
  // others are in use.
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  // Thread 1, for example, gets 64 times "b" and then "1", 65 bytes in all; a read that strays
  // into another thread's file differs at any offset.
  auto contentOf = [](int t) { return std::string(64, static_cast<char>('a' + t)) + std::to_string(t); };
  for (int t = 0; t < kThreads; ++t) dir.WriteFile("f" + std::to_string(t) + ".bin", contentOf(t));
  dir.WriteFile("shared.bin", "0123456789");
  HANDLE shared = OpenOrFail("shared.bin", GENERIC_READ, OPEN_EXISTING);
  // The threads count mistakes here and the main thread checks the sum once, after they have all
  // ended.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it; the rest is shared by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      const std::string name = "f" + std::to_string(t) + ".bin";
      const std::string expected = contentOf(t);
      for (int round = 0; round < kRounds; ++round) {
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
          ++wrong;
          // Nothing was opened, so there is nothing to read or close in this round.
          continue;
        }
        // The buffer is larger than the file, so each read runs to the end: from offset 40 it must
        // give the last 25 bytes.
        for (DWORD offset : {0u, 5u, 40u}) {
          char buffer[128];
          DWORD got = 0;
          OVERLAPPED at{};
          at.Offset = offset;
          if (!ReadFile(file, buffer, sizeof buffer, &got, &at) ||
              std::string(buffer, got) != expected.substr(offset))
            ++wrong;
          // Digit n stands at offset n, so round 17 reads offset 7 and expects "7". All threads do
          // this on one handle, which works only if the offset goes with the call and not through
          // a shared file pointer.
          at.Offset = static_cast<DWORD>(round % 10);
          if (!ReadFile(shared, buffer, 1, &got, &at) || got != 1 ||
              buffer[0] != static_cast<char>('0' + round % 10))
            ++wrong;
        }
        if (!CloseHandle(file)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  // The shared handle is closed after the joins, as the threads read through it to their last
  // round.
  EXPECT_TRUE(CloseHandle(shared));
}

// Gives each test a fresh "0123456789" open for reading and writing, with the pointer at 0. As
// each digit equals its offset, what is read tells where the pointer was.
class FilePointerTest : public FilesTest {
 protected:
  void SetUp() override {
    // Has to come first: it makes the temporary folder current, and the relative name opened below
    // depends on that.
    FilesTest::SetUp();
    dir.WriteFile("ten.bin", "0123456789");
    file = OpenOrFail("ten.bin", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  }
  void TearDown() override { CloseHandle(file); }

  // A move of zero from the current position changes nothing and answers where the pointer is.
  DWORD Position() { return SetFilePointer(file, 0, nullptr, FILE_CURRENT); }
  // Advances the pointer by what it reads, up to two bytes; near the end the text is shorter, and
  // empty when nothing is read.
  std::string ReadTwo() {
    char buffer[2];
    DWORD got = 0;
    ReadFile(file, buffer, 2, &got, nullptr);
    return std::string(buffer, got);
  }

  // Invalid until SetUp has opened the file; TearDown closes it, so the tests must not.
  HANDLE file = INVALID_HANDLE_VALUE;
};

// Each move starts where the last read ended: 4 and two bytes read make 6, less 3 is 3. From the
// end, 10 less 2 is 8, and the 64-bit call goes to 10 less 9, which is 1.
TEST_F(FilePointerTest, MovesFromStartCurrentAndEnd) {
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_EQ(ReadTwo(), "45");
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), 3u);
  EXPECT_EQ(ReadTwo(), "34");
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
  EXPECT_EQ(ReadTwo(), "89");

  LARGE_INTEGER distance;
  LARGE_INTEGER position;
  distance.QuadPart = -9;
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 1);
  EXPECT_EQ(ReadTwo(), "12");
}

// Both moves would end at -1, as 5 less 6 and as 10 less 11. After both refusals the pointer still
// stands at 5. A starting point that is none of the three known ones is a bad parameter instead.
TEST_F(FilePointerTest, RefusesAPositionBeforeTheStartAndStaysPut) {
  SetFilePointer(file, 5, nullptr, FILE_BEGIN);
  EXPECT_EQ(SetFilePointer(file, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  LARGE_INTEGER distance;
  distance.QuadPart = -11;
  EXPECT_FALSE(SetFilePointerEx(file, distance, nullptr, FILE_END));
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(Position(), 5u);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilePointerTest, CombinesTheHighPartIntoA64BitPosition) {
  // 0xFFFFFFFF is a valid low part: the last error tells it from a failure.
  LONG high = 0;
  // A value other than success, so that the check below shows the call clears the last error even
  // when its result looks like a failure.
  SetLastError(12345);
  // As a LONG this low part is -1, but together with a high part it counts as unsigned: the
  // position is 4294967295, not one before the start.
  EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0xFFFFFFFFu), &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(high, 0);

  // High 1 and low 2 make 0x100000002; the high part of the new position comes back in the same
  // variable.
  high = 1;
  EXPECT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2u);
  EXPECT_EQ(high, 1);
  // Without the high part, a position past 4 GiB cannot be answered.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);

  // Writing there makes a file of over 4 GiB (sparse on the disk).
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "!", 1, &written, nullptr));
  DWORD sizeHigh = 0;
  // One byte written at 0x100000002 ends the file at 0x100000003, answered as low 3 and high 1.
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 3u);
  EXPECT_EQ(sizeHigh, 1u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 0x100000003LL);

  // A negative high part moves back.
  high = -1;
  // High -1 with low -3 is the 64-bit distance -3. From 0x100000003, where the write left the
  // pointer, it leads to 0x100000000: low 0, high 1.
  EXPECT_EQ(SetFilePointer(file, -3, &high, FILE_CURRENT), 0u);
  EXPECT_EQ(high, 1);
}

// Moving past the end is allowed and does not change the file by itself; the write at 12 then
// makes it 13 bytes long, and the skipped bytes 10 and 11 read as zeros.
TEST_F(FilePointerTest, ExtendsTheFileWhenWritingPastTheEnd) {
  EXPECT_EQ(SetFilePointer(file, 12, nullptr, FILE_BEGIN), 12u);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "X", 1, &written, nullptr));
  EXPECT_EQ(GetFileSize(file, nullptr), 13u);
  // The length is given because the text holds zero bytes, at the first of which a plain literal
  // would end.
  EXPECT_EQ(dir.ReadFile("ten.bin"), std::string("0123456789\0\0X", 13));
}

// A file grows or shrinks while a reading handle is open: through another
// handle opened before or after it, the run time's fopen (a stream opened
// before the reader or after it), or code outside this layer. Windows would
// refuse such a writer to a handle that denies writers; here it opens, and
// every reading handle then reports the size the file has now.
enum class Writer { kHandleAfter, kHandleBefore, kStreamTruncatesAfter, kStreamBefore, kOutsideTheLayer };

// One way to open the reader and one way to change the file under it. The file starts with 3
// bytes, so appending 4 gives 7 and truncating gives 0.
struct SizeChangeCase {
  const char* name;
  DWORD readerAccess;
  DWORD readerShare;
  Writer writer;
  DWORD expectedSize;
};

// Each case opens the writers that come before the reader, opens the reader, asks for the size,
// changes the file and asks again through both size calls.
TEST_F(FilesTest, GetFileSizeReportsChangesMadeWhileAReaderIsOpen) {
  const SizeChangeCase cases[] = {
      {"reader shares writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, Writer::kHandleAfter, 7},
      {"reader can write", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, Writer::kHandleAfter, 7},
      {"reader denies writers, writer opened after it", GENERIC_READ, FILE_SHARE_READ, Writer::kHandleAfter,
       7},
      {"reader denies writers, writer open before it", GENERIC_READ, FILE_SHARE_READ, Writer::kHandleBefore,
       7},
      {"reader denies writers, fopen truncates after it", GENERIC_READ, 0, Writer::kStreamTruncatesAfter, 0},
      {"reader denies writers, stream open before it", GENERIC_READ, FILE_SHARE_READ, Writer::kStreamBefore,
       7},
      {"reader denies writers, written outside the layer", GENERIC_READ, FILE_SHARE_READ,
       Writer::kOutsideTheLayer, 7},
  };
  for (const SizeChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile("grows.bin", "abc");
    // Shares reading and writing, so what differs between the cases is the reader's sharing and
    // the order of opening.
    auto openWriter = [] {
      return CreateFileA("grows.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    // These two writers must exist before the reader is opened; the other kinds are opened in the
    // switch.
    HANDLE writer = c.writer == Writer::kHandleBefore ? openWriter() : INVALID_HANDLE_VALUE;
    std::FILE* stream = c.writer == Writer::kStreamBefore ? win32::fopen("grows.bin", "ab") : nullptr;
    HANDLE reader = CreateFileA("grows.bin", c.readerAccess, c.readerShare, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Asked before the change as well, so that a size remembered from this call would show up as a
    // stale 3 below.
    EXPECT_EQ(GetFileSize(reader, nullptr), 3u);
    switch (c.writer) {
      case Writer::kStreamTruncatesAfter:
        // Opening with "wb" already empties the file; nothing needs to be written.
        stream = win32::fopen("grows.bin", "wb");
        ASSERT_NE(stream, nullptr);
        std::fclose(stream);
        break;
      case Writer::kStreamBefore:
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(std::fwrite("defg", 1, 4, stream), 4u);
        // The four bytes would otherwise wait in the stream's buffer and the file would still have
        // 3. The stream stays open, so the size is checked while it is.
        std::fflush(stream);
        break;
      case Writer::kOutsideTheLayer: {
        // The standard fopen with the disk's own path goes past the layer under test, which learns
        // nothing of this write.
        std::FILE* outside = std::fopen((dir / "grows.bin").c_str(), "ab");
        ASSERT_NE(outside, nullptr);
        std::fputs("defg", outside);
        std::fclose(outside);
        break;
      }
      case Writer::kHandleAfter:
      case Writer::kHandleBefore: {
        // In the kHandleBefore case the writer is open already, so both cases share the steps from
        // here on.
        if (writer == INVALID_HANDLE_VALUE) writer = openWriter();
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        // A new handle starts at 0, where "defg" would overwrite "abc" and leave 4 bytes instead
        // of 7.
        SetFilePointer(writer, 0, nullptr, FILE_END);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(writer, "defg", 4, &written, nullptr));
        CloseHandle(writer);
        break;
      }
    }
    EXPECT_EQ(GetFileSize(reader, nullptr), c.expectedSize);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(reader, &size));
    EXPECT_EQ(size.QuadPart, c.expectedSize);
    // The truncating stream was closed in its case, so this is the one stream still open.
    if (c.writer == Writer::kStreamBefore) std::fclose(stream);
    CloseHandle(reader);
  }
}

// Both files must come through the refusal with their content.
TEST_F(FilesTest, MoveFileNeverReplacesAnExistingTarget) {
  dir.WriteFile("a.sav", "first");
  dir.WriteFile("b.sav", "second");
  // Also when the target is named in another case.
  for (const char* target : {"b.sav", "B.SAV"}) {
    // Clears the error of the pass before, which is the same one expected here.
    SetLastError(0);
    EXPECT_FALSE(MoveFileA("a.sav", target));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(dir.ReadFile("a.sav"), "first");
    EXPECT_EQ(dir.ReadFile("b.sav"), "second");
  }
}

// Without the flag an existing target is refused; with it the source takes its place and is gone
// under its old name.
TEST_F(FilesTest, MoveFileExReplacesAnExistingFileOnlyWhenAsked) {
  dir.WriteFile("new.csv", "new");
  dir.WriteFile("old.csv", "old");
  dir.WriteFile("Folder/inside.txt", "kept");
  EXPECT_FALSE(MoveFileExA("new.csv", "old.csv", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(dir.ReadFile("old.csv"), "old");

  // Both names differ from the disk in case; the replaced file keeps the disk's spelling
  // "old.csv".
  ASSERT_TRUE(MoveFileExA("NEW.csv", "Old.CSV", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(dir.Exists("new.csv"));
  EXPECT_EQ(dir.ReadFile("old.csv"), "new");

  // A folder is never replaced.
  EXPECT_FALSE(MoveFileExA("old.csv", "folder", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(dir.ReadFile("Folder/inside.txt"), "kept");
  EXPECT_EQ(dir.ReadFile("old.csv"), "new");
  // Permission to replace must not cost the target when the source is missing.
  EXPECT_FALSE(MoveFileExA("missing.csv", "old.csv", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Source and target folders are looked up without regard to case, while the new last part is
// stored as given.
TEST_F(FilesTest, MoveFileRenamesFilesAndFolders) {
  dir.WriteFile("Save/Save01.sav", "slot");
  ASSERT_TRUE(MoveFileA("SAVE\\save01.sav", "save\\Save01.sav.broken"));
  EXPECT_FALSE(dir.Exists("Save/Save01.sav"));
  EXPECT_EQ(dir.ReadFile("Save/Save01.sav.broken"), "slot");

  // A folder moves with what it holds, so the renamed file turns up under the new name.
  ASSERT_TRUE(MoveFileA("save", "Backup"));
  EXPECT_EQ(dir.ReadFile("Backup/Save01.sav.broken"), "slot");

  EXPECT_FALSE(MoveFileA("missing.sav", "other.sav"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFileA("Backup\\Save01.sav.broken", "NoFolder\\x.sav"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // A move into a missing folder leaves the source where it was.
  EXPECT_EQ(dir.ReadFile("Backup/Save01.sav.broken"), "slot");
}

TEST_F(FilesTest, MoveFileExReplacesAFileButNeverAFolder) {
  dir.WriteFile("new.sav", "new");
  dir.WriteFile("Save01.sav", "old");
  EXPECT_FALSE(MoveFileExA("new.sav", "save01.sav", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The result is checked as "Save01.sav": the existing file's spelling wins over the one in the
  // call.
  ASSERT_TRUE(MoveFileExA("new.sav", "SAVE01.SAV", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(dir.ReadFile("Save01.sav"), "new");
  EXPECT_FALSE(dir.Exists("new.sav"));

  // This folder is empty, so the refusal does not depend on its having content.
  std::filesystem::create_directory(dir / "Folder");
  EXPECT_FALSE(MoveFileExA("Save01.sav", "Folder", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileExA("Save01.sav", "other.sav", 0x4));  // a flag not supported
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(dir.ReadFile("Save01.sav"), "new");
}

// The names directly in `folder`, files and folders alike. They are sorted because the iterator
// promises no order, so a test can compare the whole list and notice anything extra.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// With the last argument TRUE an existing target is refused and kept; with FALSE it is
// overwritten. TRUE still copies when the target does not exist.
TEST_F(FilesTest, CopyFileHonoursFailIfExists) {
  dir.WriteFile("src.dat", "new content");
  dir.WriteFile("dst.dat", "old");
  EXPECT_FALSE(CopyFileA("SRC.dat", "DST.dat", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(dir.ReadFile("dst.dat"), "old");

  ASSERT_TRUE(CopyFileA("SRC.dat", "DST.dat", FALSE));
  EXPECT_EQ(dir.ReadFile("dst.dat"), "new content");
  ASSERT_TRUE(CopyFileA("src.dat", "fresh.dat", TRUE));
  EXPECT_EQ(dir.ReadFile("fresh.dat"), "new content");
  EXPECT_EQ(dir.ReadFile("src.dat"), "new content");
  // No temporary file is left behind, and the time of the last write is kept.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"dst.dat", "fresh.dat", "src.dat"}));
  // Compares the two files' times with each other, so no fixed date is needed.
  EXPECT_EQ(std::filesystem::last_write_time(dir / "fresh.dat"),
            std::filesystem::last_write_time(dir / "src.dat"));
}

TEST_F(FilesTest, CopyFileReportsAMissingSourceOrFolder) {
  EXPECT_FALSE(CopyFileA("missing.dat", "x.dat", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  dir.WriteFile("src.dat", "x");
  EXPECT_FALSE(CopyFileA("src.dat", "NoFolder\\x.dat", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Neither failed copy may leave a target or a partial file behind.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"src.dat"}));
}

// A folder is refused as access denied, a name absent from an existing folder as a missing file;
// the second delete uses the name just removed.
TEST_F(FilesTest, DeletesFilesButNotFolders) {
  dir.WriteFile("Save/old.sav", "x");
  EXPECT_FALSE(DeleteFileA("save"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(DeleteFileA("SAVE\\OLD.SAV"));
  EXPECT_FALSE(dir.Exists("Save/old.sav"));
  EXPECT_FALSE(DeleteFileA("save\\old.sav"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, CreatesAndRemovesFolders) {
  ASSERT_TRUE(CreateDirectoryA("Save", nullptr));
  // A name that differs only in case is the same folder, so it exists already.
  EXPECT_FALSE(CreateDirectoryA("SAVE", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last folder of a path is made; the missing one before it is an error.
  EXPECT_FALSE(CreateDirectoryA("No\\Save", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  dir.WriteFile("Save/x.sav", "x");
  EXPECT_FALSE(RemoveDirectoryA("save"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // Emptied behind the layer's back, through the disk's own name, after which the same removal
  // succeeds.
  std::filesystem::remove(dir / "Save/x.sav");
  ASSERT_TRUE(RemoveDirectoryA("save"));
  EXPECT_FALSE(dir.Exists("Save"));
  EXPECT_FALSE(RemoveDirectoryA("save"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, ReportsAttributes) {
  dir.WriteFile("Data/file.dat", "x");
  dir.WriteFile("Data/locked.dat", "x");
  // Taking away the owner's permission to write is what makes a file count as read-only here.
  std::filesystem::permissions(dir / "Data/locked.dat", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // An exact match: a writable folder reports no other attribute.
  EXPECT_EQ(GetFileAttributesA("DATA"), FILE_ATTRIBUTE_DIRECTORY);
  DWORD plain = GetFileAttributesA("data\\FILE.dat");
  EXPECT_EQ(plain & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY), 0u);
  EXPECT_NE(plain, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("data\\locked.dat") & FILE_ATTRIBUTE_READONLY, 0u);
  // The folder exists here and only the file is missing; below the folder is missing too, which
  // gives the other error.
  EXPECT_EQ(GetFileAttributesA("data\\none.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA("none\\none.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
