/*
 * Checks the file layer at two levels. The first test runs the same reads, seeks and end-of-file
 * checks over a plain file and a memory image, first where the two sets of functions agree and
 * then where they differ. The other tests check which table of file functions is installed, and
 * that opening and searching go through it. The installed table is global state shared by the
 * tests, so each one sets the table it needs before it opens or searches for a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/core/text/RzChar.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/files/RzFileWin.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "tests/library/file/narrow_path.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

using file_test::WidePath;

using RzStreamsTest = test_support::TempDirTest;

// The array has an eleventh byte, the terminator, so the length 10 is passed wherever the bytes
// are used.
const char kTenBytes[] = "0123456789";

// A plain file and a memory image of the same ten bytes, through the same
// six operations.
struct StreamUnderTest {
  const char* name;
  const StreamFuncs* funcs;
  void* stream;
};

TEST_F(RzStreamsTest, PlainAndMemoryStreamsShareTheSixOperationsAndDifferAtTheTail) {
  dir.WriteFile("ten.bin", std::string(kTenBytes, 10));
  const std::u16string path = WidePath(dir / "ten.bin");
  FileAccess_SetTable(&FileAccess_PlainTable());
  Stream_FillFuncs();
  StreamUnderTest streams[] = {
      {"plain", Stream_GetFileFuncs(), FileAccess_Open(path.c_str(), 0, 1, 0)},
      {"memory", Stream_GetMemoryFuncs(), MemoryStream_Open(kTenBytes, 10)},
  };
  for (StreamUnderTest& s : streams) {
    ASSERT_NE(s.stream, nullptr) << s.name;
    const StreamFuncs& f = *s.funcs;
    // Room for the full request of 10 x 4 = 40 bytes, although only one element arrives.
    std::uint32_t words[10] = {};
    // 10 elements of 4 bytes with 6 bytes left: one element.
    ASSERT_EQ(f.seek(s.stream, 4, 0), 0);
    EXPECT_EQ(f.read(words, 4, 10, s.stream), 1u) << s.name;
    // The position moves by whole elements, 4 + 4 = 8, and the two bytes left over keep the end
    // flag clear.
    EXPECT_EQ(f.tell(s.stream), 8) << s.name;
    EXPECT_EQ(f.eof(s.stream), 0) << s.name;
    // Seeks clamp to the file and clear the end flag.
    EXPECT_EQ(f.seek(s.stream, -5, 0), 0);
    EXPECT_EQ(f.tell(s.stream), 0) << s.name;
    // Origin 2 counts from the end: 10 + 10 = 20 is held to 10.
    EXPECT_EQ(f.seek(s.stream, 10, 2), 0);
    EXPECT_EQ(f.tell(s.stream), 10) << s.name;
    EXPECT_EQ(f.read(words, 1, 1, s.stream), 0u);
    // Only non-zero is asked for here, because the plain set reports -1 and memory 1.
    EXPECT_NE(f.eof(s.stream), 0) << s.name;
    EXPECT_EQ(f.seek(s.stream, -3, 1), 0);
    EXPECT_EQ(f.eof(s.stream), 0) << s.name;
    EXPECT_EQ(f.idleCheck(s.stream), 1) << s.name;
  }
  const StreamFuncs& plain = *streams[0].funcs;
  const StreamFuncs& memory = *streams[1].funcs;
  // The two bytes left after position 8 and a 4-byte element asked for.
  char tail[4] = {};
  plain.seek(streams[0].stream, 8, 0);
  EXPECT_EQ(plain.read(tail, 4, 1, streams[0].stream), 0u);
  EXPECT_EQ(plain.eof(streams[0].stream), -1);
  memory.seek(streams[1].stream, 8, 0);
  // Memory counts the partial element as one and copies its two bytes, so it is the read after it
  // that returns 0.
  EXPECT_EQ(memory.read(tail, 4, 1, streams[1].stream), 1u);
  EXPECT_EQ(std::string(tail, 2), "89");
  EXPECT_EQ(memory.read(tail, 4, 1, streams[1].stream), 0u);
  EXPECT_EQ(memory.eof(streams[1].stream), 1);
  // Unknown origins: the plain set refuses, memory goes to the start.
  EXPECT_EQ(plain.seek(streams[0].stream, 3, 7), -1);
  EXPECT_EQ(memory.seek(streams[1].stream, 3, 7), 0);
  EXPECT_EQ(memory.tell(streams[1].stream), 0);
  for (StreamUnderTest& s : streams) EXPECT_EQ(s.funcs->close(s.stream), 0);
}

TEST(RzFileAccessTest, ArchiveSwitchReinstallsOnlyTheDefaultTable) {
  FileAccess_SetTable(nullptr);
  EXPECT_EQ(FileAccess_IsDefaultTable(), 1);
  EXPECT_EQ(Archive_EnableLookup(0), 0);
  EXPECT_EQ(g_FileAccess.open, FileAccess_PlainTable().open);
  EXPECT_EQ(FileAccess_IsDefaultTable(), 1);

  // A caller's own table survives the switch.
  FileAccessTable own = FileAccess_PlainTable();
  // One changed function is enough for the table to stop counting as the default.
  own.open = [](const char16_t*, int, int, int) -> void* { return nullptr; };
  FileAccess_SetTable(&own);
  EXPECT_EQ(FileAccess_IsDefaultTable(), 0);
  EXPECT_EQ(Archive_EnableLookup(1), 0);
  EXPECT_EQ(g_FileAccess.open, own.open);
  EXPECT_EQ(FileAccess_Open(u"anything", 0, 1, 0), nullptr);

  EXPECT_EQ(FileAccess_SetUserTable(nullptr), 0);
  EXPECT_EQ(FileAccess_IsDefaultTable(), 1);
  // The same table that FileAccess_SetTable accepted above is refused by this call, whereas null
  // brings back the default.
  EXPECT_EQ(FileAccess_SetUserTable(&own), -1);
}

TEST_F(RzStreamsTest, CurrentDirectoryAndSearchGoThroughTheTable) {
  dir.WriteFile("Save/Save01.sav", "abc");
  dir.WriteFile("Save/Save02.sav", "defg");
  FileAccess_SetTable(nullptr);
  const std::u16string pattern = WidePath(dir / "Save/*.sav");
  FileFindInfo info{};
  const std::intptr_t search = FileAccess_FindFirst(pattern.c_str(), &info);
  ASSERT_NE(search, -1);
  // The search promises no order, so the names are joined as they come and both orders are
  // accepted below. The sizes add up to 3 + 4 = 7 either way.
  std::u16string names = info.name;
  std::uint64_t sizes = info.size;
  while (FileAccess_FindNext(search, &info) == 0) {
    names += u"," + std::u16string(info.name);
    sizes += info.size;
  }
  EXPECT_EQ(FileAccess_FindClose(search), 0);
  EXPECT_TRUE(names == u"Save01.sav,Save02.sav" || names == u"Save02.sav,Save01.sav");
  EXPECT_EQ(sizes, 7u);
  // A pattern without a match gives -1 instead of a search handle, so there is nothing to close.
  EXPECT_EQ(FileAccess_FindFirst(WidePath(dir / "Save/*.none").c_str(), &info), -1);
}

}  // namespace
