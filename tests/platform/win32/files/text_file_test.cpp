/*
 * Checks the stream that win32::fopen returns by using it with the standard C calls and comparing
 * the results with the raw bytes on disk. Text mode turns "\n" into "\r\n" on writing and back on
 * reading, while binary mode leaves bytes alone. The fixture's helpers open, use and close the
 * stream in one go, and tests that seek, flush or mix reading with writing hold it themselves.
 * Setting up or checking through the folder helper goes round the translation, so a fault in one
 * direction cannot hide one in the other.
 */
#include "platform/win32/files/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/platform/win32/files/file_test_support.h"

namespace {

class TextFileTest : public win32_test::InTempDirTest {
 protected:
  // The whole stream read with fread.
  static std::string ReadAll(std::FILE* file) {
    std::string content;
    char buffer[1000];  // not a power of two, so reads straddle the file's own blocks
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
    return content;
  }

  std::string ReadAs(const char* mode, const char* windowsPath = "file.txt") {
    std::FILE* file = win32::fopen(windowsPath, mode);
    // EXPECT with an early return, since the ASSERT macros work only in functions that return
    // void.
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    std::string content = ReadAll(file);
    EXPECT_EQ(std::fclose(file), 0);
    return content;
  }

  void WriteAs(const char* mode, const std::string& content) {
    std::FILE* file = win32::fopen("file.txt", mode);
    ASSERT_NE(file, nullptr);
    // The count is in the caller's bytes; an added "\r" is not part of it.
    EXPECT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
    EXPECT_EQ(std::fclose(file), 0);
  }
};

TEST_F(TextFileTest, TextModeWritesCrLfAndReadsItBackAsLf) {
  WriteAs("w", "a\nb");
  // Three characters become four bytes: 61, 0D 0A for the line end, 62.
  EXPECT_EQ(dir.ReadFile("file.txt"), "\x61\x0D\x0A\x62");
  EXPECT_EQ(ReadAs("r"), "a\nb");
  EXPECT_EQ(ReadAs("rt"), "a\nb");
}

TEST_F(TextFileTest, BinaryModePassesBytesThrough) {
  WriteAs("wb", "a\nb\r\n");
  EXPECT_EQ(dir.ReadFile("file.txt"), "a\nb\r\n");
  EXPECT_EQ(ReadAs("rb"), "a\nb\r\n");
}

TEST_F(TextFileTest, OnlyCrLfPairsBecomeLf) {
  dir.WriteFile("file.txt", "a\rb\r\n\r\r\nc\n\n\r");
  // In "\r\r\n" only the second "\r" belongs to a pair, so "\r\n" is left; the "\r" that ends the
  // file stays too.
  EXPECT_EQ(ReadAs("r"), "a\rb\n\r\nc\n\n\r");
  // Written back, every "\n" gains a "\r", including one after a "\r".
  WriteAs("w", "\r\n");
  EXPECT_EQ(dir.ReadFile("file.txt"), "\r\r\n");
}

TEST_F(TextFileTest, PairsSplitAcrossReadBlocksAreJoined) {
  // Put a "\r\n" across every boundary near the layer's and the stream's
  // block sizes.
  for (std::size_t crAt : {1023u, 1024u, 4095u, 4096u, 4097u, 8191u}) {
    // With 1023 the "\r" is the last byte of the first 1024 and its "\n" opens the next block;
    // 1024 puts the whole pair just behind that boundary.
    SCOPED_TRACE(crAt);
    std::string raw(crAt, 'x');
    raw += "\r\nline\r\n";
    raw += std::string(5000, 'y');
    // A final "\r" has no next byte to be judged by and must still be delivered.
    raw += "\r";
    dir.WriteFile("file.txt", raw);
    std::string expected(crAt, 'x');
    expected += "\nline\n";
    expected += std::string(5000, 'y');
    expected += "\r";
    EXPECT_EQ(ReadAs("r"), expected);

    std::FILE* file = win32::fopen("file.txt", "r");
    ASSERT_NE(file, nullptr);
    // Reading by single bytes must give the same text as the large fread calls.
    std::string byByte;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) byByte += static_cast<char>(c);
    std::fclose(file);
    EXPECT_EQ(byByte, expected);
  }
}

TEST_F(TextFileTest, PositionsAreThoseOfTheFile) {
  dir.WriteFile("file.txt", "one\r\ntwo\r\nthree\r\n");
  std::FILE* file = win32::fopen("file.txt", "r");
  ASSERT_NE(file, nullptr);
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "one\n");
  // Four characters were read, but the position counts the file's five bytes, "\r" included. The
  // next line ends at 10 and the file at 5 + 5 + 7 = 17.
  EXPECT_EQ(std::ftell(file), 5);
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_EQ(std::ftell(file), 10);
  ASSERT_EQ(std::fseek(file, 5, SEEK_SET), 0);
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "two\n");
  ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(file), 17);
  std::fclose(file);

  file = win32::fopen("file.txt", "w");
  ASSERT_NE(file, nullptr);
  std::fputs("ab\ncd", file);
  // Five characters written, six bytes in the file.
  EXPECT_EQ(std::ftell(file), 6);
  std::fclose(file);
}

TEST_F(TextFileTest, UpdateModeReadsWhatItWrote) {
  std::FILE* file = win32::fopen("file.txt", "w+");
  ASSERT_NE(file, nullptr);
  std::fputs("first\nsecond\n", file);
  std::rewind(file);
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "first\n");
  // Switching to writing needs a seek, as in C; it lands after the line read.
  ASSERT_EQ(std::fseek(file, 0, SEEK_CUR), 0);
  // Writing starts at byte 7, behind "first\r\n". "SECOND\r\n" is as long as "second\r\n", so it
  // covers the old line exactly and leaves no remainder.
  std::fputs("SECOND\n", file);
  std::fclose(file);
  EXPECT_EQ(dir.ReadFile("file.txt"), "first\r\nSECOND\r\n");
}

TEST_F(TextFileTest, AppendModeAddsAtTheEnd) {
  dir.WriteFile("file.txt", "x\r\n");
  WriteAs("a", "y\n");
  EXPECT_EQ(dir.ReadFile("file.txt"), "x\r\ny\r\n");
}

TEST_F(TextFileTest, FlushReachesTheFile) {
  std::FILE* file = win32::fopen("file.txt", "w");
  ASSERT_NE(file, nullptr);
  std::fputs("no end of line", file);
  std::fflush(file);
  // Read before fclose, so only the flush can have brought the text to disk.
  EXPECT_EQ(dir.ReadFile("file.txt"), "no end of line");
  std::fclose(file);
}

TEST_F(TextFileTest, LongTextRoundTrips) {
  std::string text;
  // Every seventh line ends in "\r\n" in memory, which is "\r\r\n" on disk and must come back as
  // "\r\n".
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + (i % 7 == 0 ? "\r" : "") + "\n";
  WriteAs("w", text);
  std::size_t lineCount = 5000;
  EXPECT_EQ(dir.ReadFile("file.txt").size(), text.size() + lineCount);
  EXPECT_EQ(ReadAs("r"), text);
}

TEST_F(TextFileTest, ResolvesTheWindowsPath) {
  dir.WriteFile("data/log.TXT", "found\r\n");
  EXPECT_EQ(ReadAs("r", "DATA\\Log.txt"), "found\n");
}

TEST_F(TextFileTest, FailsWithErrno) {
  errno = 0;
  EXPECT_EQ(win32::fopen("missing.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(win32::fopen("file.txt", "q"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  dir.WriteFile("Folder/x", "");
  // Linux's own fopen would open a folder for reading; here it has to fail at once.
  EXPECT_EQ(win32::fopen("folder", "r"), nullptr);
  EXPECT_EQ(errno, EACCES);
  dir.WriteFile("file.txt", "keep");
  EXPECT_EQ(win32::fopen("file.txt", "wx"), nullptr);
  EXPECT_EQ(errno, EEXIST);
  // The refused exclusive open must not have emptied the file.
  EXPECT_EQ(dir.ReadFile("file.txt"), "keep");
}

}  // namespace
