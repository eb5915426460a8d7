// Folders and text files of the shell: making the folders of a path,
// moving a tree, listing a folder, and reading and writing whole files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/files/folder_creation.h"
#include "game/shell/files/folders.h"
#include "game/shell/files/text_files.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixes the language at 0, because the messages are compared in Japanese, and empties the list of
// shown messages on both sides of a test so that counts start from none.
class ShellFilesTest : public test_support::TempDirTest {
 protected:
  void SetUp() override {
    g_Language = 0;
    ClearShownStartupMessages();
  }
  void TearDown() override {
    g_Language = savedLanguage_;
    ClearShownStartupMessages();
  }

  test_support::CurrentFolderGuard folderGuard_;

 private:
  // Read during construction, before SetUp changes the language.
  std::int32_t savedLanguage_ = g_Language;
};

bool IsFolder(const std::filesystem::path& path) { return std::filesystem::is_directory(path); }

TEST_F(ShellFilesTest, CreateFoldersForPathMakesEachFolderAndGivesTheFileName) {
  std::filesystem::create_directories(dir.path() / "Base");
  // The base is given without a closing slash here and still counts as a folder, so the new
  // folders land inside it.
  EXPECT_EQ(CreateFoldersForPath("Save\\Slot\\file.sav", dir / "Base"), "file.sav");
  EXPECT_TRUE(IsFolder(dir.path() / "Base/Save/Slot"));
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "Base");
}

TEST_F(ShellFilesTest, CreateFoldersForPathMakesNothingAboveTheBase) {
  std::filesystem::create_directories(dir.path() / "Game/Base");
  // Followed literally, the two steps up from Game/Base would end beside Game. They are dropped
  // instead, and the folder is made in the base.
  EXPECT_EQ(CreateFoldersForPath("..\\..\\Escaped\\x.txt", dir / "Game/Base/"), "x.txt");
  EXPECT_FALSE(IsFolder(dir.path() / "Escaped"));
  EXPECT_FALSE(IsFolder(dir.path() / "Game/Escaped"));
  EXPECT_TRUE(IsFolder(dir.path() / "Game/Base/Escaped"));
}

TEST_F(ShellFilesTest, CreateFoldersForAPlainNameMakesNoFolder) {
  std::filesystem::create_directories(dir.path() / "Base");
  EXPECT_EQ(CreateFoldersForPath("file.sav", dir / "Base"), "file.sav");
  // The empty braces stand for the end iterator, so the distance is the number of entries in the
  // folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "Base"), {}), 0);
}

TEST_F(ShellFilesTest, CopyFolderContentsRefusesMissingAndEqualFolders) {
  std::filesystem::create_directories(dir.path() / "A");
  EXPECT_FALSE(CopyFolderContents("", dir / "B"));
  EXPECT_FALSE(CopyFolderContents(dir / "A", ""));
  EXPECT_FALSE(CopyFolderContents(dir / "Missing", dir / "B"));
  // A closing backslash does not make it another folder; source and target are the same and the
  // call is refused.
  EXPECT_FALSE(CopyFolderContents(dir / "A", dir / "A\\"));
  // An empty source is no failure, and the target folder is made even though nothing goes into it.
  EXPECT_TRUE(CopyFolderContents(dir / "A", dir / "B"));
  EXPECT_TRUE(IsFolder(dir.path() / "B"));
}

TEST_F(ShellFilesTest, CopyFolderContentsLeavesDotNamesBehind) {
  dir.WriteFile("A/.hidden", "h");
  dir.WriteFile("A/seen.txt", "s");
  EXPECT_TRUE(CopyFolderContents(dir / "A", dir / "B"));
  EXPECT_TRUE(dir.Exists("A/.hidden"));
  // The contents are moved, not duplicated: a file that has arrived in B is gone from A, while the
  // name with a leading dot stays where it was.
  EXPECT_FALSE(dir.Exists("A/seen.txt"));
  EXPECT_EQ(dir.ReadFile("B/seen.txt"), "s");
}

TEST_F(ShellFilesTest, CopyFolderContentsMovesPathsLongerThanTheOldFixedBuffers) {
  // Four folders of 80 bytes: every path of the tree is past 260 bytes.
  const std::string level(80, 'd');
  // Four names of 80 and three slashes come to 323 characters, past 260 even before the temporary
  // folder is put in front.
  const std::string deep = level + "/" + level + "/" + level + "/" + level;
  dir.WriteFile("A/" + deep + "/file.txt", "deep");
  ASSERT_GT((dir / "A/" + deep).size(), 260u);
  EXPECT_TRUE(CopyFolderContents(dir / "A", dir / "B"));
  EXPECT_EQ(dir.ReadFile("B/" + deep + "/file.txt"), "deep");
  // The folders emptied by the move are removed from the source as well.
  EXPECT_FALSE(dir.Exists("A/" + level));
}

TEST_F(ShellFilesTest, ListFilesGivesTheMatchingNamesAndKeepsTheCurrentFolder) {
  dir.WriteFile("Fonts/a.ttf", "");
  dir.WriteFile("Fonts/b.TTF", "");
  dir.WriteFile("Fonts/c.ttc", "");
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::string> names = ListFiles(dir / "Fonts", "*.ttf");
  // The order in which a folder lists its files is not fixed, so the names are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  // The pattern ignores case, so b.TTF matches "*.ttf" while c.ttc does not, and the names come
  // without their folder.
  EXPECT_EQ(names, (std::vector<std::string>{"a.ttf", "b.TTF"}));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(ShellFilesTest, WriteTextFileWritesWindowsLineEndsInPlaceOfTheOldFile) {
  // The old text is longer than the new six bytes, so a file that was not cut short would show a
  // leftover tail.
  dir.WriteFile("out.txt", "old content that is longer");
  EXPECT_TRUE(WriteTextFile("a\nb\n", dir / "out.txt"));
  EXPECT_EQ(dir.ReadFile("out.txt"), "a\r\nb\r\n");
}

TEST_F(ShellFilesTest, AFailedTextWriteKeepsTheOldFileAndNamesIt) {
  dir.WriteFile("out.txt", "old");
  {
    test_support::FileSizeLimit diskFull(16);
    // One hundred bytes against a limit of sixteen make the write itself fail, not the opening of
    // the file.
    EXPECT_FALSE(WriteTextFile(std::string(100, 'x'), dir / "out.txt"));
  }
  // The old text survives, so the new one cannot have been written directly over it.
  EXPECT_EQ(dir.ReadFile("out.txt"), "old");
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].caption, "書き込みエラー");
  EXPECT_EQ(ShownStartupMessages()[0].text,
            (dir / "out.txt") + "に書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
}

TEST_F(ShellFilesTest, ReadTextGivesTheWholeFileOrSaysItCannot) {
  const std::string big(300000, 'b');
  dir.WriteFile("big.txt", big + "\r\nend");
  // Line ends come back as they are stored, with "\r\n" left alone, and a text of over 300,000
  // bytes is not cut.
  EXPECT_EQ(VRIM_FileReadText(dir / "big.txt"), big + "\r\nend");
  EXPECT_TRUE(ShownStartupMessages().empty());
  // The return value is the same as for an empty file; the message shown is what tells the two
  // apart.
  EXPECT_EQ(VRIM_FileReadText(dir / "missing.txt"), "");
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].caption, "読み込みエラー");
  EXPECT_EQ(ShownStartupMessages()[0].text, "VRIM_FileReadText処理 \r\n" + (dir / "missing.txt") +
                                                "を読み込めませんでした。\r\nアクセス権限などをご確認下さい。");
}

TEST_F(ShellFilesTest, ReadTextEndsAtTheFirstZeroByte) {
  // The length is given because a literal would otherwise end at its inner zero byte.
  dir.WriteFile("zero.txt", std::string("ab\0cd", 5));
  EXPECT_EQ(VRIM_FileReadText(dir / "zero.txt"), "ab");
  // A joined file ends in a zero byte, which is not part of its text.
  dir.WriteFile("1.txt", "one\r\n");
  dir.WriteFile("2.txt", "two");
  ASSERT_TRUE(JoinFiles(dir / "joined.txt", dir / "1.txt", dir / "2.txt", ""));
  EXPECT_EQ(VRIM_FileReadText(dir / "joined.txt"), "one\r\ntwo");
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(ShellFilesTest, JoinFilesAppendsTheInputsThatOpenAndAZero) {
  dir.WriteFile("1.bin", std::string("one\r\n", 5));
  dir.WriteFile("3.bin", std::string("\0three", 6));
  // An input that cannot be opened is passed over and does not make the join fail.
  EXPECT_TRUE(JoinFiles(dir / "out.bin", dir / "1.bin", dir / "missing.bin", dir / "3.bin"));
  // Five bytes, six bytes and the closing zero make twelve. The zero at the start of the third
  // file is copied like any other byte.
  EXPECT_EQ(dir.ReadFile("out.bin"), std::string("one\r\n\0three\0", 12));
  // With no inputs at all the output is still written and holds just the closing zero.
  EXPECT_TRUE(JoinFiles(dir / "empty.bin", "", "", ""));
  EXPECT_EQ(dir.ReadFile("empty.bin"), std::string(1, '\0'));
}

}  // namespace
