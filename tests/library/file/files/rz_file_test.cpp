#include "library/file/files/RzFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/file/files/RzFileSystem.h"
#include "library/file/streams/RzFileAccess.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/temp_dir.h"

namespace {

using RzFileTest = test_support::TempDirTest;

TEST_F(RzFileTest, ReadsAWholeFileByItsSizeAndThenNothingMore) {
  dir.WriteFile("Data/BasicData/Game.dat", std::string("\x00\x01game data\xFF", 12));
  const std::string path = dir / "Data/BasicData/Game.dat";

  ASSERT_EQ(File_GetSizeByName(path.c_str()), 12);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  std::vector<char> buffer(20, '?');
  EXPECT_EQ(File_Read(buffer.data(), 20, handle), 12);
  EXPECT_EQ(std::string(buffer.data(), 12), std::string("\x00\x01game data\xFF", 12));
  EXPECT_EQ(File_Read(buffer.data(), 20, handle), 0);
  EXPECT_EQ(File_Close(handle), 0);
}

TEST_F(RzFileTest, NamesAreFoundWithoutRegardToCase) {
  dir.WriteFile("Data/Game.dat", "abc");
  const std::string path = dir / "DATA/game.DAT";
  EXPECT_EQ(File_GetSizeByName(path.c_str()), 3);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  EXPECT_GT(handle, 0);
  File_Close(handle);
}

TEST_F(RzFileTest, AMissingFileOrAFolderGivesHandleZeroAndSizeMinusOne) {
  for (const std::string& path : {dir / "missing.dat", dir.path().string()}) {
    EXPECT_EQ(File_Open(path.c_str(), 0), 0) << path;
    EXPECT_EQ(File_GetSizeByName(path.c_str()), -1) << path;
  }
}

TEST_F(RzFileTest, AnEmptyFileOpensWithSizeZeroAndReadsNothing) {
  dir.WriteFile("empty.dat", "");
  const std::string path = dir / "empty.dat";
  EXPECT_EQ(File_GetSizeByName(path.c_str()), 0);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  char byte = 0;
  EXPECT_EQ(File_Read(&byte, 1, handle), 0);
  File_Close(handle);
}

TEST_F(RzFileTest, AClosedOrMadeUpHandleIsRefused) {
  dir.WriteFile("a.dat", "a");
  const std::string path = dir / "a.dat";
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(File_Close(handle), 0);
  char byte = 0;
  EXPECT_EQ(File_Read(&byte, 1, handle), -1);
  EXPECT_EQ(File_Close(handle), -1);
  EXPECT_EQ(File_Read(&byte, 1, 0), -1);
  EXPECT_EQ(File_Read(&byte, 1, -5), -1);

  // A handle is never handed out twice, so the stale one stays refused.
  const std::int32_t next = File_Open(path.c_str(), 0);
  EXPECT_NE(next, handle);
  EXPECT_EQ(File_Read(&byte, 1, handle), -1);
  File_Close(next);
}

TEST_F(RzFileTest, ANameLongerThanTheLocalBufferStillOpens) {
  // Five folders of 110 characters: a name of well over 512 characters.
  std::string relative;
  for (char folder = 'a'; folder <= 'e'; ++folder) relative.append(110, folder).append("/");
  relative += "file.dat";
  dir.WriteFile(relative, "long");
  const std::string path = dir / relative;
  ASSERT_GT(path.size(), 560u);
  EXPECT_EQ(File_GetSizeByName(path.c_str()), 4);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  char text[8] = {};
  EXPECT_EQ(File_Read(text, sizeof(text), handle), 4);
  EXPECT_EQ(std::string(text), "long");
  File_Close(handle);
}

TEST_F(RzFileTest, FindFirstReportsAMatchInTheNarrowForm) {
  // On disk the name is UTF-8; the API reports it in Shift-JIS.
  dir.WriteFile(reinterpret_cast<const char*>(u8"Picture/タイトル.png"), "12345");
  RuZiv::FileFindInfoNarrow info{};
  const std::intptr_t search = RuZiv::File_FindFirst((dir / "Picture/*.png").c_str(), &info);
  ASSERT_NE(search, -1);
  EXPECT_EQ(std::string(info.name), std::string("タイトル.png"));
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_EQ(RuZiv::File_FindClose(search), 0);
  EXPECT_EQ(RuZiv::File_FindFirst((dir / "Picture/*.bmp").c_str(), nullptr), -1);
}

using test_support::OpenDescriptorCount;

// Every way a File handle can go away must give its descriptor back: by
// File_Close, by the plain handle delete, and with the whole type when the
// file system ends; direct and threaded streams alike.
TEST_F(RzFileTest, DeletedHandlesGiveTheirDescriptorsBack) {
  dir.WriteFile("a.dat", "abc");
  const std::string path = dir / "a.dat";
  RuZiv::FileSystem_EnsureStarted();
  const std::size_t before = OpenDescriptorCount();
  for (const std::int32_t asyncRead : {0, 1}) {
    SCOPED_TRACE(asyncRead);
    std::vector<std::int32_t> handles;
    for (int i = 0; i < 6; ++i) handles.push_back(File_Open(path.c_str(), asyncRead));
    for (std::int32_t handle : handles) ASSERT_GT(handle, 0);
    EXPECT_GT(OpenDescriptorCount(), before);
    EXPECT_EQ(File_Close(handles[0]), 0);
    EXPECT_EQ(RuZiv::Handle_Delete(handles[1]), 0);
    EXPECT_EQ(RuZiv::Handle_DeleteAnyType(handles[2]), 0);
    ASSERT_EQ(RuZiv::FileSystem_End(), 0);  // the other three
    EXPECT_EQ(OpenDescriptorCount(), before);
    ASSERT_EQ(RuZiv::FileSystem_Start(), 0);
  }
}

// Archive lookup switched while files are open: each handle still reads
// and closes its stream through the file-access set that opened it, so no
// stream goes to the other set's close (a crash, or a descriptor never
// given back).
TEST_F(RzFileTest, HandlesOutliveASwitchOfTheFileAccessSet) {
  dir.WriteFile("a.dat", "abc");
  const std::string path = dir / "a.dat";
  RuZiv::FileSystem_EnsureStarted();
  const std::size_t before = OpenDescriptorCount();
  const std::int32_t archiveAware = File_Open(path.c_str(), 0);
  RuZiv::Archive_EnableLookup(0);
  const std::int32_t plainOnly = File_Open(path.c_str(), 0);
  RuZiv::Archive_EnableLookup(1);
  char text[4] = {};
  EXPECT_EQ(File_Read(text, 3, plainOnly), 3);
  EXPECT_EQ(File_Close(plainOnly), 0);
  RuZiv::Archive_EnableLookup(0);
  EXPECT_EQ(File_Read(text, 3, archiveAware), 3);
  EXPECT_EQ(File_Close(archiveAware), 0);
  RuZiv::Archive_EnableLookup(1);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
