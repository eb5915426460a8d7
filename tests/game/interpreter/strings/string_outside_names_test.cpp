// Names that lead out of the game's folders: every file operator of the
// string command refuses them, reads nothing from outside and writes
// nothing there, whatever form the name takes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/files/path.h"
#include "tests/game/interpreter/strings/string_command_kit.h"

namespace string_test {
namespace {

namespace fs = std::filesystem;

constexpr char kUnchanged[] = "unchanged";
constexpr char kOutsideReport[] =
    "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。|"
    "ゲームフォルダ外部にはファイル出力できません。|処理地点:【コモンEv 0 行 0 】";

// Every file below a folder with its bytes.
std::map<std::string, std::string> Contents(const test_support::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string relative = fs::relative(entry.path(), dir.path()).string();
    files[relative] = entry.is_regular_file() ? dir.ReadFile(relative) : "<folder>";
  }
  return files;
}

class OutsideNameTest : public StringCommandTest {
 protected:
  OutsideNameTest() {
    outside.WriteFile("secret.txt", "secret");
    outsideFolder = win32::WindowsFolderForm(outside.path().string()).value();
    fs::create_directory_symlink(outside.path(), game.path() / "link");
    fs::create_symlink(outside.path() / "secret.txt", game.path() / "leak.txt");
    fs::create_symlink(outside.path() / "none.txt", game.path() / "dangling.txt");
    fs::create_directory_symlink(saves.path(), game.path() / "Save");
  }

  // Runs the command on S0 with the name and expects it refused: S0 kept,
  // the refusal reported, nothing outside changed.
  void ExpectRefused(std::int32_t option, const std::string& name) {
    const std::map<std::string, std::string> outsideBefore = Contents(outside);
    SetText(kS0, kUnchanged);
    Run(StringCommand(kS0, kFromText | option, name));
    EXPECT_EQ(Text(kS0), kUnchanged);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports().front(), kOutsideReport);
    EXPECT_EQ(Contents(outside), outsideBefore);
    EXPECT_TRUE(Contents(saves).empty());
    ClearReports();
  }

  test_support::TempDir outside;
  test_support::TempDir saves;
  // The outside folder in Windows form: "\tmp\ruziv-test-..." or a drive.
  std::string outsideFolder;
};

TEST_F(OutsideNameTest, ReadsOfOutsideNamesAreRefused) {
  const std::string climb = game.WayTo(outside) + "\\secret.txt";
  const std::vector<std::string> names = {
      "/etc/hosts",
      "\\etc\\hosts",
      outsideFolder + "\\secret.txt",
      "C:" + outsideFolder + "\\secret.txt",
      "\\\\host\\share\\x",
      "\\" + outsideFolder + "\\secret.txt",
      climb,
      "link\\secret.txt",
      "leak.txt",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (std::int32_t option : {Op(5), Op(14)}) ExpectRefused(option, name);
    ExpectRefused(Op(5), "<<GET_FILE_EXIST>>" + name);
    ExpectRefused(Op(5), "<<GET_SOUNDTIME>>" + name);
  }
  ExpectRefused(Op(5), "<<GET_FILE_EXIST>>link\\*.txt");
  ExpectRefused(Op(5), "<<GET_FILE_EXIST>>\\etc\\*");
}

TEST_F(OutsideNameTest, ListingsOfOutsideFoldersAreRefused) {
  for (const std::string& name : {std::string("link"), std::string("link\\")}) {
    SCOPED_TRACE(name);
    ExpectRefused(Op(7), name);
  }
  // A name climbing out is refused by its text before it is joined to the
  // game folder.
  ExpectRefused(Op(7), game.WayTo(outside));
  ExpectRefused(Op(7), "C:\\");
}

TEST_F(OutsideNameTest, WritesToOutsideNamesAreRefused) {
  // The rooted names lead into the test's own outside folder, so that a
  // fault here writes nowhere that matters: "/tmp/.../new.txt" stands for
  // "/etc/hosts", and "\\tmp\...\new.txt" for a name on a share.
  std::string slashed = outsideFolder;
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const std::vector<std::string> names = {
      outsideFolder + "\\new.txt",
      slashed + "/new.txt",
      outsideFolder + "\\secret.txt",
      "C:" + outsideFolder + "\\new.txt",
      "\\" + outsideFolder + "\\new.txt",
      game.WayTo(outside) + "\\new.txt",
      "link\\new.txt",
      "link\\sub\\new.txt",
      "leak.txt",
      "dangling.txt",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (std::int32_t option : {Op(6), Op(15)}) ExpectRefused(option, name);
  }
  // The links are still the links they were.
  EXPECT_TRUE(fs::is_symlink(game.path() / "leak.txt"));
  EXPECT_TRUE(fs::is_symlink(game.path() / "dangling.txt"));
}

TEST_F(OutsideNameTest, TheSaveFolderMayBeALinkToAFolderElsewhere) {
  SetText(kS0, "kept");
  Run(StringCommand(kS0, kFromText | Op(6), "Save\\note.txt"));
  EXPECT_EQ(saves.ReadFile("note.txt"), "kept");
  Run(StringCommand(kS0, kFromText | Op(5), "Save/note.txt"));
  EXPECT_EQ(Text(kS0), "kept");
  EXPECT_TRUE(reports().empty());
}

// A dangling link leads where it points once a file is made there: out of
// the game it is refused, inside it is only a missing file.
TEST_F(OutsideNameTest, ADanglingLinkIsJudgedByWhereItLeads) {
  ExpectRefused(Op(5), "dangling.txt");
  fs::create_symlink("none.txt", game.path() / "dangling-inside.txt");
  SetText(kS0, kUnchanged);
  Run(StringCommand(kS0, kFromText | Op(5), "dangling-inside.txt"));
  EXPECT_EQ(Text(kS0), "<NoFile>");
  EXPECT_TRUE(reports().empty());
}

// The rules on the names of written files look at the file that is
// written, not only at the name that leads there.
TEST_F(OutsideNameTest, WrittenFilesAreJudgedByTheFileALinkLeadsTo) {
  fs::create_directories(game.path() / "BasicData");
  fs::create_directory_symlink(game.path() / "BasicData", game.path() / "data-alias");
  game.WriteFile("BasicData/Game.dat", "data");
  game.WriteFile("start.sh", "script");
  fs::create_symlink("start.sh", game.path() / "notes.txt");
  SetText(kS0, "AA==");
  Run(StringCommand(kS0, kFromText | Op(6), "data-alias/Game.dat"));
  Run(StringCommand(kS0, kFromText | Op(15), "notes.txt"));
  EXPECT_EQ(game.ReadFile("BasicData/Game.dat"), "data");
  EXPECT_EQ(game.ReadFile("start.sh"), "script");
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(
      reports()[0].substr(0, reports()[0].find('|')),
      "【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。");
  EXPECT_EQ(reports()[1].substr(0, reports()[1].find('|')),
            "【文字列操作】危険な拡張子のファイルを出力することはできません。");
}

// Names are checked below the game folder and opened there too, never in
// the current folder, which the game may have left elsewhere.
TEST_F(OutsideNameTest, TheCurrentFolderNeverDecidesWhichFileIsUsed) {
  game.WriteFile("note.txt", "game");
  outside.WriteFile("note.txt", "outside");
  fs::current_path(outside.path());
  const std::map<std::string, std::string> outsideBefore = Contents(outside);
  for (const std::int32_t option : {Op(5), Op(14)}) {
    SetText(kS0, kUnchanged);
    Run(StringCommand(kS0, kFromText | option, "note.txt"));
    EXPECT_EQ(Text(kS0), option == Op(5) ? "game" : "Z2FtZQ==");
  }
  SetText(kS0, kUnchanged);
  Run(StringCommand(kS0, kFromText | Op(5), "<<GET_FILE_EXIST>>secret.txt"));
  EXPECT_EQ(Text(kS0), "0");
  Run(StringCommand(kS0, kFromText | Op(5), "<<GET_FILE_EXIST>>*.txt"));
  EXPECT_EQ(Text(kS0), "1");
  Run(StringCommand(kS0, kFromText | Op(5), "<<GET_FILE_EXIST>>secret*"));
  EXPECT_EQ(Text(kS0), "0");
  SetText(kS0, "written");
  Run(StringCommand(kS0, kFromText | Op(6), "note.txt"));
  EXPECT_EQ(game.ReadFile("note.txt"), "written");
  EXPECT_EQ(Contents(outside), outsideBefore);
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace string_test
