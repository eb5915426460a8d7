// The string command's file operators on a game folder of the test's own:
// reading, writing, Base64 both ways, the existence and sound-length
// queries and folder listings, with the refusals the command has always made.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/shell/state/startup_globals.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"
#include "tests/game/interpreter/strings/string_command_kit.h"
#include "tests/support/archive/archive_writer.h"

namespace string_test {
namespace {

// A name in UTF-8, as it is spelled on disk.
std::string OnDisk(const char8_t* name) { return reinterpret_cast<const char*>(name); }

// Report lines are separated by '|'. Without one, find gives npos and substr returns the whole
// report.
std::string ReportLine1(const std::string& report) { return report.substr(0, report.find('|')); }

class FileOperatorTest : public StringCommandTest {
 protected:
  FileOperatorTest() {
    // The explicit length of 10 keeps the zero byte and the "rest" behind it in the file; built
    // from the literal alone, the string would end after "hello".
    game.WriteFile("notes/a.txt", std::string("hello\0rest", 10));
    game.WriteFile("notes/esc.txt", "\\v[0]");
    // The three bytes 00 FF 10 split into the six-bit values 0, 15, 60 and 16, which Base64 spells
    // "AP8Q".
    game.WriteFile("bin.dat", std::string("\x00\xFF\x10", 3));
    game.WriteFile("old.txt", "old");
    // Created before a.txt, so a listing in order of creation would differ from the expected one.
    game.WriteFile("list/b.txt", "");
    game.WriteFile("list/a.txt", "");
    std::filesystem::create_directories(game.path() / "list/sub");
    std::filesystem::create_directories(game.path() / "empty");
    // A folder named in UTF-8 on disk, as this system makes names.
    std::filesystem::create_directories(game.path() / std::filesystem::path(u8"表"));
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(game.path() / std::filesystem::path(u8"表/b.txt")) << "x";
    // The escape in notes/esc.txt refers to this variable, which is why reading that file gives
    // "5".
    g_VariableStore.SetVar(kV0, 5);
  }
};

// One command on S0 with its name as the command's text: what S0 holds
// afterwards, the file it leaves (bytes, or none when it must not exist)
// and the first line of the report it makes (none when empty).
struct FileCase {
  const char* name;
  std::int32_t option;
  std::string fileName;
  // For a read this is the old value to be replaced or kept; for a write it is the text to put in
  // the file.
  std::string targetBefore;
  std::string expectedTarget;
  // When empty, no file is checked at all and fileBytes has no effect.
  std::string file;
  std::optional<std::string> fileBytes;
  std::string reportLine1;
};

class FileCaseTest : public FileOperatorTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileCaseTest, LeavesTheTargetFilesAndReports) {
  const FileCase& c = GetParam();
  SetText(kS0, c.targetBefore);
  // S0 is both source and destination, depending on the operator: reads store their result in it,
  // writes take their content from it.
  Run(StringCommand(kS0, kFromText | c.option, c.fileName));
  EXPECT_EQ(Text(kS0), c.expectedTarget);
  if (!c.file.empty()) {
    EXPECT_EQ(game.Exists(c.file), c.fileBytes.has_value());
    // A failed EXPECT does not end the test, so the file's presence is asked again before it is
    // read.
    if (c.fileBytes && game.Exists(c.file)) {
      EXPECT_EQ(game.ReadFile(c.file), *c.fileBytes);
    }
  }
  if (c.reportLine1.empty()) {
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports().empty()) << reports().front();
  } else {
    // ASSERT leaves the test here on a wrong count, before front() is reached.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(ReportLine1(reports().front()), c.reportLine1);
  }
}

// These constants hold the first line alone, since ReportLine1 cuts a report at its first '|'.
// They must match byte for byte, half-width kana included.
const char kBasicDataReport[] =
    "【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。";
const char kExtensionReport[] = "【文字列操作】危険な拡張子のファイルを出力することはできません。";
const char kOutsideFirstLine[] = "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
const std::nullopt_t kNone = std::nullopt;

// Operator 5 reads text and 14 gives a file's bytes as Base64. The existence query answers "1" or
// "0", and a sound that cannot be loaded has length "-1". A refused name leaves the "x" in S0, and
// ".." is refused even where, as in "notes/../bin.dat", the path ends at an existing file inside
// the game folder.
INSTANTIATE_TEST_SUITE_P(
    Reads, FileCaseTest,
    ::testing::Values(
        FileCase{"TextUpToItsFirstZeroByte", Op(5), "notes/a.txt", "x", "hello", "", kNone, ""},
        FileCase{"TextWithItsEscapesExpanded", Op(5), "notes/esc.txt", "x", "5", "", kNone, ""},
        FileCase{"TextOfAMissingFile", Op(5), "notes/none.txt", "x", "<NoFile>", "", kNone, ""},
        FileCase{"NameInAnyCase", Op(5), "NOTES\\A.TXT", "x", "hello", "", kNone, ""},
        FileCase{"JapaneseFolderName", Op(5), kHyou + "/b.txt", "x", "x", "", kNone, ""},
        FileCase{"JapaneseFolderNameWithBackslash", Op(5), kHyou + "\\b.txt", "x", "x", "", kNone, ""},
        FileCase{"ExistingFile", Op(5), "<<GET_FILE_EXIST>>notes/a.txt", "x", "1", "", kNone, ""},
        FileCase{"MissingFile", Op(5), "<<GET_FILE_EXIST>>notes/b.txt", "x", "0", "", kNone, ""},
        FileCase{"FileByPattern", Op(5), "<<GET_FILE_EXIST>>notes/*.txt", "x", "1", "", kNone, ""},
        FileCase{"NoFileByPattern", Op(5), "<<GET_FILE_EXIST>>notes/*.png", "x", "0", "", kNone, ""},
        FileCase{"SoundThatCannotBeLoaded", Op(5), "<<GET_SOUNDTIME>>notes/a.txt", "x", "-1", "", kNone, ""},
        FileCase{"Base64OfAFile", Op(14), "bin.dat", "x", "AP8Q", "", kNone, ""},
        FileCase{"Base64OfAMissingFile", Op(14), "none.dat", "x", "<NoFile>", "", kNone, ""},
        FileCase{"NameWithColonReadsNothing", Op(5), "notes:a.txt", "x", "x", "", kNone, kOutsideFirstLine},
        FileCase{"NameWithTwoDotsReadsNothing", Op(14), "notes/../bin.dat", "x", "x", "", kNone,
                 kOutsideFirstLine}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Operator 6 writes S0 as text and 15 writes the bytes its Base64 stands for; S0 itself stays as
// it was. In text a line feed becomes CR LF, and the bytes 01 02 01 become one backslash. The "b"
// after those bytes is a separate literal because "\x01b" would be read as one longer hex escape.
// With kPlainStore the name is appended to S0 instead, "t" and "p.txt" giving "tp.txt", and no
// file is made.
INSTANTIATE_TEST_SUITE_P(
    Writes, FileCaseTest,
    ::testing::Values(
        FileCase{"TextWithWindowsLineEndsInNewFolders", Op(6), "sub/dir/out.txt", "a\nb", "a\nb",
                 "sub/dir/out.txt", "a\r\nb", ""},
        FileCase{"TextReplacingAnOldFile", Op(6), "old.txt", "new", "new", "old.txt", "new", ""},
        FileCase{"TextWithBackslashesOfJapaneseNames", Op(6), kHyou + "\\c.txt", "t", "t",
                 OnDisk(u8"表/c.txt"), "t", ""},
        FileCase{"TextWithControlCodesAsEscapes", Op(6), "code.txt", std::string("a\x01\x02\x01", 4) + "b",
                 std::string("a\x01\x02\x01", 4) + "b", "code.txt", "a\\b", ""},
        FileCase{"GameDataRefused", Op(6), "BasicData/a.dat", "t", "t", "BasicData/a.dat", kNone,
                 kBasicDataReport},
        FileCase{"GameDataInAnyCaseRefused", Op(15), "Data\\basicdata\\x.Project",
                 "AA==", "AA==", "Data/basicdata/x.Project", kNone, kBasicDataReport},
        // Windows drops the dot at the end of a folder's name.
        FileCase{"GameDataBehindATrailingDotRefused", Op(6), "BasicData./a.dat", "t", "t", "BasicData/a.dat",
                 kNone, kBasicDataReport},
        FileCase{"FileNamedBasicDataWritten", Op(6), "notes/BasicData.txt", "t", "t", "notes/BasicData.txt",
                 "t", ""},
        FileCase{"Base64Decoded", Op(15), "out.bin", "AP8Q", "AP8Q", "out.bin",
                 std::string("\x00\xFF\x10", 3), ""},
        FileCase{"Base64WithJsonExtension", Op(15), "a.json", "e30=", "e30=", "a.json", "{}", ""},
        FileCase{"Base64ZipAnywhereRefused", Op(15), "a.zip.txt", "AA==", "AA==", "a.zip.txt", kNone,
                 kExtensionReport},
        FileCase{"Base64ExeRefused", Op(15), "tool.Exe", "AA==", "AA==", "tool.Exe", kNone, kExtensionReport},
        FileCase{"Base64LibraryRefused", Op(15), "steam_api.dll", "AA==", "AA==", "steam_api.dll", kNone,
                 kExtensionReport},
        FileCase{"Base64SharedObjectWithVersionRefused", Op(15), "libx.so.1", "AA==", "AA==", "libx.so.1",
                 kNone, kExtensionReport},
        FileCase{"Base64ScriptRefused", Op(15), "run.sh", "AA==", "AA==", "run.sh", kNone, kExtensionReport},
        FileCase{"Base64SettingsRefused", Op(15), "Game.ini", "AA==", "AA==", "Game.ini", kNone,
                 kExtensionReport},
        FileCase{"Base64ArchiveKeyRefused", Op(15), "Data/GameFile.data",
                 "AA==", "AA==", "Data/GameFile.data", kNone, kExtensionReport},
        FileCase{"Base64TrailingDotsDoNotHideAnExtension", Op(15), "x.bat. .", "AA==", "AA==", "x.bat", kNone,
                 kExtensionReport},
        FileCase{"Base64NotDecodable", Op(15), "bad.bin", "@@@", "@@@", "bad.bin", kNone,
                 "【Base64ファイル出力】 ファイルを出力できませんでした。"},
        FileCase{"EmptyNameInTestPlay", Op(6), "", "t", "t", "", kNone,
                 "[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"},
        FileCase{"NameWithColonWritesNothing", Op(6), "x:y.txt", "t", "t", "x:y.txt", kNone,
                 kOutsideFirstLine},
        FileCase{"NameWithTwoDotsWritesNothing", Op(15), "sub/../x.bin", "AA==", "AA==", "x.bin", kNone,
                 kOutsideFirstLine},
        FileCase{"PlainStoreWritesNothing", Op(6) | kPlainStore, "p.txt", "t", "tp.txt", "p.txt", kNone, ""}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Names are joined by line feeds with none after the last, so an empty folder gives an empty text.
// A missing folder is told apart from it by "<<ERROR>>".
INSTANTIATE_TEST_SUITE_P(
    Listings, FileCaseTest,
    ::testing::Values(FileCase{"FilesAndFoldersInTheFileSystemsOrder", Op(7), "list", "x",
                               "a.txt\nb.txt\nsub", "", kNone, ""},
                      FileCase{"EmptyFolder", Op(7), "empty", "x", "", "", kNone, ""},
                      FileCase{"MissingFolder", Op(7), "none", "x", "<<ERROR>>", "", kNone, ""},
                      FileCase{"JapaneseFolder", Op(7), kHyou, "x", "b.txt", "", kNone, ""},
                      FileCase{"NameBeginningWithASlashIsStoredItself", Op(7), "/Maps", "x", "/Maps", "",
                               kNone, "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:フォルダのファイルリスト取得では"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(FileOperatorTest, AnEmptyFolderNameListsTheGameFolder) {
  // The fixture's folders go first, which leaves its two top-level files as the whole expected
  // listing.
  std::filesystem::remove_all(game.path() / "list");
  std::filesystem::remove_all(game.path() / "empty");
  std::filesystem::remove_all(game.path() / "notes");
  std::filesystem::remove_all(game.path() / std::filesystem::path(u8"表"));
  Run(StringCommand(kS0, kFromText | Op(7), ""));
  EXPECT_EQ(Text(kS0), "bin.dat\nold.txt");
}

TEST_F(FileOperatorTest, Base64RoundTripGivesBackEveryByte) {
  std::string bytes;
  // Counting down from 255 makes the final byte 0, which fixes how the Base64 text ends.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(255 - i);
  game.WriteFile("all.bin", bytes);
  Run(StringCommand(kS0, kFromText | Op(14), "all.bin"));
  // Decodes what the previous command left in S0, so the two runs depend on their order. The
  // folder "copy" does not exist yet and has to be made by the write.
  Run(StringCommand(kS0, kFromText | Op(15), "copy/all.bin"));
  EXPECT_EQ(game.ReadFile("copy/all.bin"), bytes);
  // The text ends in the padding of a last group of one byte.
  EXPECT_EQ(Text(kS0).size(), 344u);
  // 256 bytes are 85 groups of three and one byte over, so 86 groups of four characters make 344.
  // The last group starts at 340 and encodes the single byte 0 as "AA==".
  EXPECT_EQ(Text(kS0).substr(340), "AA==");
  EXPECT_TRUE(reports().empty());
}

TEST_F(FileOperatorTest, OutsideTestPlayRefusalsOfTheNameAreSilent) {
  // The fixture's constructor turned test play on, so it has to be turned off here, before the
  // first command.
  g_TestPlay = 0;
  SetText(kS0, "t");
  for (const char* name : {"x:y.txt", "../x.txt", ""}) {
    Run(StringCommand(kS0, kFromText | Op(6), name));
  }
  // As in test play, the name itself is stored in S0, but here without a report.
  Run(StringCommand(kS0, kFromText | Op(7), "/Maps"));
  EXPECT_EQ(Text(kS0), "/Maps");
  // The empty name is no longer refused as such: it names the game folder,
  // which cannot be written as a file.
  ASSERT_EQ(reports().size(), 1u);
  // The one report comes from the third name, the empty one; the two refused names and the listing
  // add nothing to the count.
  EXPECT_EQ(ReportLine1(reports().front()), "【テキスト出力】 ファイルを出力できませんでした。");
}

TEST_F(FileOperatorTest, FilesInsideADataArchiveAreFoundAndRead) {
  const std::string text = "in the archive";
  // The test makes no folder called Data on disk, so "Data/inner/x.txt" can only be found through
  // the archive Data.rza.
  game.WriteFile("Data.rza", test_support::WriteArchive(
                                 {{"inner/x.txt", test_support::Bytes(text.begin(), text.end())}}));
  // The table is set for the whole process, not for this fixture, and has to be in place before
  // the commands look for the file.
  RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_ArchiveTable());
  Run(StringCommand(kS0, kFromText | Op(5), "<<GET_FILE_EXIST>>Data/inner/x.txt"));
  EXPECT_EQ(Text(kS0), "1");
  // The query used slashes and this read uses backslashes; both must lead to the same archive
  // entry.
  Run(StringCommand(kS0, kFromText | Op(5), "Data\\inner\\x.txt"));
  EXPECT_EQ(Text(kS0), text);
  // The fixture's destructor does not undo the table, so it is taken back here, before the archive
  // is ended. The checks above are EXPECTs, so a mismatch still gets this far and later tests do
  // not inherit the table.
  RuZiv::FileAccess_SetTable(nullptr);
  RuZiv::Archive_End();
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace string_test
