// The restore after a device loss: every graph with a kept source shows
// the same pixels again after its memory image was overwritten, a divided
// file is decoded once, and derived graphs share their source's record.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/file/streams/RzFileAccess.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// FNV-1a over the graph's visible pixels (colour only).
std::uint64_t PixelHash(ObjectHandle graph) {
  const MEMIMG* image = SoftImageOf(graph);
  EXPECT_NE(image, nullptr);
  // EXPECT does not leave the function, so a missing image has to return here before it is read.
  if (image == nullptr) return 0;
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // One step takes a whole pixel, not a byte. Multiplying after each xor makes the order of
      // the pixels count, so moved pixels change the hash as well.
      hash = (hash ^ SoftPixel(image, x, y)) * 1099511628211ull;
    }
  }
  return hash;
}

// What a lost device leaves: the graph's pixels gone.
void Overwrite(ObjectHandle graph) {
  // The size comes from the graph itself, so a derived graph or a part of a divided file is
  // covered exactly.
  int width = 0;
  int height = 0;
  ASSERT_EQ(Graphics_Graph_QuerySize(graph, &width, &height), 0);
  ASSERT_EQ(Graphics_Graph_FillRect(graph, 0, 0, width, height, 1, 2, 3, 255), 0);
}

int g_opens = 0;
// Must be set before CountingOpen enters the table, since every counted open is passed on through
// it.
void* (*g_realOpen)(const char16_t*, int, int, int) = nullptr;
void* CountingOpen(const char16_t* path, int useCache, int blockRead, int asyncRead) {
  ++g_opens;
  return g_realOpen(path, useCache, blockRead, asyncRead);
}

// A folder of its own with one PNG of the pattern, removed at the end.
class RestoreTest : public GraphTest {
 protected:
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files. Failures use EXPECT because ASSERT cannot return from a constructor.
  RestoreTest()
      : folder_(std::filesystem::temp_directory_path() / ("graph_restore_test_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::vector<unsigned char> png = PatternPng(64, 32);
    const std::string path = (folder_ / "sheet.png").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
      std::fwrite(png.data(), 1, png.size(), file);
      std::fclose(file);
    }
    // Each byte becomes one UTF-16 unit, which is right only for a path in ASCII.
    name_.assign(path.begin(), path.end());
    // The whole table is saved, so the destructor can undo whatever entry a test replaced.
    savedTable_ = *FileAccess_GetTable();
  }
  ~RestoreTest() override {
    *FileAccess_GetTable() = savedTable_;
    std::filesystem::remove_all(folder_);
  }

  // The real function is taken from the saved table, not the live one, so a second call cannot
  // make CountingOpen call itself.
  void CountOpens() {
    g_opens = 0;
    g_realOpen = savedTable_.open;
    FileAccess_GetTable()->open = &CountingOpen;
  }

  std::filesystem::path folder_;
  std::u16string name_;
  FileAccessTable savedTable_{};
};

TEST_F(RestoreTest, EveryKeptSourceBringsItsPixelsBack) {
  const std::vector<unsigned char> png = PatternPng(20, 10);
  // On the heap so that it can be freed before the restore.
  auto base = std::make_unique<TestImage>();
  MakePattern(base.get(), 9, 7);
  GraphLoadRequest settings;
  Graphics_GraphLoadRequest_Init(&settings);

  std::vector<ObjectHandle> graphs;
  graphs.push_back(Graphics_Graph_LoadFileOpt(name_.c_str(), 0, 1, 0));
  graphs.push_back(Graphics_Graph_LoadFileImage(png.data(), static_cast<int>(png.size()), nullptr, 0, 0, 0));
  graphs.push_back(Graphics_Graph_LoadFromParamsC(&settings, 0, -1, base->get(), nullptr, 0, 1, 0, 0));
  graphs.push_back(Graphics_Graph_Derive(3, 2, 10, 5, graphs[1]));
  // Eight parts of 5 x 5, four across and two down, cover the 20 x 10 picture exactly.
  std::vector<ObjectHandle> parts(8, 0);
  ASSERT_EQ(Graphics_Graph_LoadDivided(png.data(), static_cast<int>(png.size()), 8, 4, 2, 5, 5, parts.data(), 0, 0,
                                       nullptr, 0),
            0);
  graphs.insert(graphs.end(), parts.begin(), parts.end());
  std::vector<std::uint64_t> before;
  for (ObjectHandle graph : graphs) {
    ASSERT_GE(graph, 0);
    before.push_back(PixelHash(graph));
  }
  // The loss: every store overwritten.
  for (ObjectHandle graph : graphs) Overwrite(graph);
  // Without this check a fill that changed nothing would let the restore pass without doing any
  // work.
  for (std::size_t i = 0; i < graphs.size(); ++i) ASSERT_NE(PixelHash(graphs[i]), before[i]) << i;
  // The kept copy does not need the caller's image.
  base.reset();
  EXPECT_EQ(Graphics_Restore_Run(), 0);
  for (std::size_t i = 0; i < graphs.size(); ++i) EXPECT_EQ(PixelHash(graphs[i]), before[i]) << i;
  EXPECT_EQ(Graphics_Graph_Lookup(graphs[3])->keptSource, Graphics_Graph_Lookup(graphs[1])->keptSource);
  // One reference for the loaded graph and one for the graph derived from it. Deleting the first
  // leaves the record alive with a count of 1.
  EXPECT_EQ(Graphics_Graph_Lookup(graphs[1])->keptSource->referenceCount, 2);
  EXPECT_EQ(Graphics_Graph_Delete(graphs[1]), 0);
  EXPECT_EQ(Graphics_Graph_Lookup(graphs[3])->keptSource->referenceCount, 1);
}

TEST_F(RestoreTest, DividedFileIsDecodedOnce) {
  std::vector<ObjectHandle> parts(8, 0);
  GraphLoadRequest request = Graphics_GraphLoadRequest_FromSettings(nullptr, 0, -1, 0, 0, 0);
  request.fileName = name_.c_str();
  request.divCount = 8;
  request.divCountX = 4;
  request.divCountY = 2;
  // Four by two cells of 16 x 16 fill the 64 x 32 sheet. The size is given both as integers and as
  // floats.
  request.divWidth = 16;
  request.divWidthF = 16.0f;
  request.divHeight = 16;
  request.divHeightF = 16.0f;
  request.divHandles = parts.data();
  ASSERT_EQ(Graphics_Graph_LoadDividedCore(&request, 0, 0), 0);
  std::vector<std::uint64_t> before;
  for (ObjectHandle part : parts) {
    before.push_back(PixelHash(part));
    Overwrite(part);
  }
  // Counting begins after the load, so only the restore's opens are seen. Decoding the sheet for
  // each of the eight parts would open files far more than twice.
  CountOpens();
  EXPECT_EQ(Graphics_Restore_AllGraphs() >= 0, true);
  EXPECT_EQ(g_opens, 2);  // the sheet and the look for its alpha file
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(PixelHash(parts[i]), before[i]) << i;
}

TEST_F(RestoreTest, NothingIsKeptWhileTheSwitchIsSet) {
  g_GraphicsState.graphCreate.noKeepSource = 1;
  const ObjectHandle graph = Graphics_Graph_LoadFileOpt(name_.c_str(), 0, 0, 0);
  // Cleared before the first ASSERT, so a failed load cannot leave the switch on for later tests.
  g_GraphicsState.graphCreate.noKeepSource = 0;
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Graphics_Graph_Lookup(graph)->keptSource, nullptr);
}

}  // namespace
}  // namespace graphics_test
