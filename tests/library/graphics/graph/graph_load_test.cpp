// Graph loading: PNG file images in memory with their alpha file images,
// loose files, caller-owned base images, divided loads and asynchronous
// loads; checked against the pixels the test encoded.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphWideName.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/temp_dir.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// A PNG of the pattern (grey `alpha(x, y)` when `grey` is set) encoded by
// libpng itself.
template <typename Alpha>
std::vector<unsigned char> EncodePng(int width, int height, bool grey, Alpha alpha) {
  // Holds four bytes per pixel, with pixel (x, y) at (y * width + x) * 4. The casts to size_t come
  // before the products, so the sizes are not computed in int.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      const std::uint32_t c = PatternColour(x, y);
      // Called for every pixel but used only when grey is set; a colour image ignores the value.
      const unsigned char a = static_cast<unsigned char>(alpha(x, y));
      // A grey pixel repeats one value in all three channels. Otherwise the colour is split as
      // 0xRRGGBB: 0x123456 gives 0x12, 0x34, 0x56.
      p[0] = grey ? a : static_cast<unsigned char>(c >> 16);
      p[1] = grey ? a : static_cast<unsigned char>(c >> 8);
      p[2] = grey ? a : static_cast<unsigned char>(c);
      p[3] = 255;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // The file is written without an alpha channel, so any alpha other than opaque that a test finds
  // in a graph must come from the separate alpha file image.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  // Packs the pixels from four bytes to three by dropping the fourth, to match the RGB format
  // declared above.
  for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
    for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = rgba[i * 4 + k];
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and only stores the needed byte count in size. The
  // row stride of 0 means rows packed without padding, as rgb holds them.
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr), 0);
  std::vector<unsigned char> out(size);
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr), 0);
  // The second call sets size to the bytes really written, so the vector is cut to that length and
  // its size() can be passed on as the file size.
  out.resize(size);
  return out;
}

// Pixels with an odd x + y are opaque. The others take x * 40 + y * 10, which on the 6 x 4 images
// used here runs from 0 at (0, 0) to 230 at (5, 3), so it fits a byte and never equals 255.
int GreyAlpha(int x, int y) { return (x + y) % 2 != 0 ? 255 : x * 40 + y * 10; }

// Returns the stored 32 bits with the alpha in the top byte, which the tests read with >> 24. The
// pitch counts bytes, so a row step is y * pitch and a column step is x * 4; memcpy avoids an
// unaligned read.
std::uint32_t RawSoftPixel(const MEMIMG* image, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value, image->pixels + y * image->shared->pitch + x * 4, 4);
  return value;
}

// Expects the graph to show the pattern, mirrored left to right when asked.
void ExpectShowsLoadedPattern(ObjectHandle graph, int width, int height, bool mirrored) {
  // The ASSERTs here leave only this helper: the calling test goes on after a failure, with the
  // failure recorded. The size is checked before the pixels so that the loops stay inside the
  // image.
  MEMIMG* image = SoftImageOf(graph);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, width);
  ASSERT_EQ(image->height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Mirrored, column x must show column width - 1 - x of the pattern: at width 6, column 0
      // shows pattern column 5.
      ASSERT_EQ(SoftPixel(image, x, y), PatternColour(mirrored ? width - 1 - x : x, y)) << x << "," << y;
    }
  }
}

// Loads a colour PNG together with a grey PNG of the same size, then checks that the grey values
// became the alpha and that the graph kept copies of both files.
TEST_F(GraphTest, PngInMemoryTakesItsAlphaFromTheAlphaFileImage) {
  const std::vector<unsigned char> colour = PatternPng(6, 4);
  const std::vector<unsigned char> alpha = EncodePng(6, 4, true, GreyAlpha);
  const ObjectHandle graph = Graphics_Graph_LoadFileImage(colour.data(), static_cast<int>(colour.size()),
                                                          alpha.data(), static_cast<int>(alpha.size()), 0, 0);
  ASSERT_GE(graph, 0);
  MEMIMG* image = SoftImageOf(graph);
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const std::uint32_t pixel = RawSoftPixel(image, x, y);
      EXPECT_EQ(pixel >> 24, static_cast<std::uint32_t>(GreyAlpha(x, y))) << x << "," << y;
      // The colour is compared only at opaque pixels, such as (1, 0); at (0, 0), with alpha 0,
      // nothing is claimed about it.
      if (GreyAlpha(x, y) == 255) {
        EXPECT_EQ(pixel & 0xFFFFFF, PatternColour(x, y)) << x << "," << y;
      }
    }
  }
  // The graph keeps its own copy of both file images.
  const GraphKeptSource* kept = Graphics_Graph_Lookup(graph)->keptSource;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->fileName, nullptr);
  ASSERT_EQ(kept->fileImageSize, static_cast<int>(colour.size()));
  ASSERT_EQ(kept->alphaFileImageSize, static_cast<int>(alpha.size()));
  // A different address with equal bytes shows a copy, so the caller may release its buffers after
  // the load.
  EXPECT_NE(kept->fileImage, static_cast<const void*>(colour.data()));
  EXPECT_EQ(std::memcmp(kept->fileImage, colour.data(), colour.size()), 0);
  EXPECT_EQ(std::memcmp(kept->alphaFileImage, alpha.data(), alpha.size()), 0);
  // A single load has one graph, hence one reference; a divided load counts one for each part.
  EXPECT_EQ(kept->referenceCount, 1);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

TEST_F(GraphTest, ReloadRefillsAGraphOfTheSameSizeOnly) {
  const std::vector<unsigned char> png = PatternPng(6, 4);
  const ObjectHandle graph = PatternGraph(6, 4);
  ASSERT_GE(graph, 0);
  // Blackens the graph first, so that the pattern seen afterwards can only come from the reload
  // and not from how the graph was made.
  Graphics_Graph_FillRect(graph, 0, 0, 6, 4, 0, 0, 0, 255);
  // The last argument asks for left-to-right mirroring, which the check below expects.
  EXPECT_EQ(Graphics_Graph_ReloadFileImage(png.data(), static_cast<int>(png.size()), graph, nullptr, 0, 0, 1), 0);
  ExpectShowsLoadedPattern(graph, 6, 4, true);
  const std::vector<unsigned char> other = PatternPng(5, 4);
  // A 5 x 4 image does not fit the 6 x 4 graph: the reload returns -1, and the graph stays valid
  // instead of being deleted as a failed new load would be.
  EXPECT_EQ(Graphics_Graph_ReloadFileImage(other.data(), static_cast<int>(other.size()), graph, nullptr, 0, 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_IsValid(graph), 1);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

TEST_F(GraphTest, LooseFileLoadsAndKeepsItsAbsoluteName) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("graph_load_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<unsigned char> png = PatternPng(7, 3);
  {
    std::FILE* file = std::fopen((folder / "pic.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(png.data(), 1, png.size(), file);
    // Closing flushes the buffered bytes, so the load below finds the whole file on disk.
    std::fclose(file);
  }
  const std::string path = (folder / "pic.png").string();
  // Widens each byte to one UTF-16 unit, which is correct only while the path is plain ASCII.
  const std::u16string name(path.begin(), path.end());
  const int before = Graphics_Graph_Count();
  const ObjectHandle graph = Graphics_Graph_LoadFileOpt(name.c_str(), 0, 0, 0);
  ASSERT_GE(graph, 0);
  ExpectShowsLoadedPattern(graph, 7, 3, false);
  // A load by name keeps the name and no file image, the reverse of a load from memory, which
  // keeps the bytes and a null fileName.
  const GraphKeptSource* kept = Graphics_Graph_Lookup(graph)->keptSource;
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->fileName, nullptr);
  EXPECT_EQ(kept->fileImage, nullptr);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);

  // The same file through its 8-bit name, into the graph again.
  const ObjectHandle narrow = Graphics_Graph_LoadFileOptA(path.c_str(), 0, 0, 0);
  ASSERT_GE(narrow, 0);
  ExpectShowsLoadedPattern(narrow, 7, 3, false);
  EXPECT_EQ(Graphics_Graph_ReloadFileA(path.c_str(), narrow, 1), 0);
  ExpectShowsLoadedPattern(narrow, 7, 3, true);
  EXPECT_EQ(Graphics_Graph_Delete(narrow), 0);
  // A blend graph load sets the blend switch for itself only.
  const ObjectHandle blend = Graphics_Graph_LoadFileForcedA(path.c_str());
  ASSERT_GE(blend, 0);
  // Read after the load has returned: the global setting must be 0 again, or later loads would
  // make blend graphs as well.
  EXPECT_EQ(g_GraphicsState.graphCreate.blendGraph, 0);
  EXPECT_EQ(Graphics_Graph_Delete(blend), 0);

  // Gives pic.pngx, which was never written, so the load fails. The count after it equals the one
  // from the start, so neither the failure nor the earlier loads left a graph behind.
  const std::u16string missing = name + u"x";
  EXPECT_EQ(Graphics_Graph_LoadFileOpt(missing.c_str(), 0, 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_Count(), before);
  std::filesystem::remove_all(folder);
}

TEST_F(GraphTest, FileNoDecoderTakesIsOpenedAsAMovie) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("graph_movie_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "clip.ogv").string();
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Plain text has no image signature, so no image decoder accepts it and the load goes on to
    // try it as a movie.
    std::fputs("no image at all", file);
    std::fclose(file);
  }
  const std::u16string name(path.begin(), path.end());
  const int before = Graphics_Graph_Count();
  // Empties the trace so that a Movie_Open found below must come from this load.
  CallTrace_Clear();
  // No movie opens yet: the load fails as a file no decoder takes.
  EXPECT_EQ(Graphics_Graph_LoadFileOpt(name.c_str(), 0, 0, 0), -1);
  const std::vector<std::string> calls = CallTrace_Get();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Movie_Open"), calls.end());
  EXPECT_TRUE(LogHas(u"Image File Load Error : " + name + u" \n"));
  EXPECT_EQ(Graphics_Graph_Count(), before);
  std::filesystem::remove_all(folder);
}

// Covers both ways of holding a converted name: a short one stays in the object, while one of 600
// characters needs an allocation, which can fail, so failed() is asserted before get() is used.
TEST(GraphWideNameTest, LongNamesAreConvertedThroughAnAllocatedBuffer) {
  const std::string shortName = "pictures\\title.png";
  const GraphWideName small(shortName.c_str());
  EXPECT_FALSE(small.allocated());
  EXPECT_EQ(std::u16string(small.get()), u"pictures\\title.png");
  const std::string longName(600, 'a');
  const GraphWideName large(longName.c_str());
  ASSERT_FALSE(large.failed());
  EXPECT_TRUE(large.allocated());
  EXPECT_EQ(std::u16string(large.get()), std::u16string(600, u'a'));
}

TEST_F(GraphTest, FlippedLoadGivesTheCallersImagesBackUnchanged) {
  TestImage image;
  MakePattern(&image, 5, 3);
  // Copies three whole rows by pitch, including any padding, so the later comparison covers the
  // caller's entire buffer.
  const std::vector<unsigned char> before(image.image.pixels, image.image.pixels + image.image.pitch * 3);
  GraphLoadRequest settings;
  Graphics_GraphLoadRequest_Init(&settings);
  const ObjectHandle graph = Graphics_Graph_LoadFromParamsC(&settings, 0, -1, image.get(), nullptr, 0, 1, 0, 0);
  ASSERT_GE(graph, 0);
  ExpectShowsLoadedPattern(graph, 5, 3, true);
  // The graph shows the mirrored picture, yet the caller's pixels must end up byte for byte as
  // they were.
  EXPECT_EQ(std::memcmp(before.data(), image.image.pixels, before.size()), 0);
  // The kept copy is the caller's image as handed in, independent of it.
  const GraphKeptSource* kept = Graphics_Graph_Lookup(graph)->keptSource;
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->image, nullptr);
  EXPECT_NE(kept->image->pixels, image.image.pixels);
  EXPECT_EQ(std::memcmp(kept->image->pixels, before.data(), before.size()), 0);
  // The kept pixels are not mirrored, so this flag is what records that the graph shows them
  // mirrored.
  EXPECT_EQ(kept->flipHorizontal, 1);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

TEST_F(GraphTest, DividedLoadCutsTheSheetAndSharesOneKeptSource) {
  const std::vector<unsigned char> sheet = PatternPng(128, 128);
  const int before = Graphics_Graph_Count();
  // Taken before the load, for the check at the end that every block counted since has been freed.
  const std::int32_t blocksBefore = Memory_GetAllocCount();
  std::vector<ObjectHandle> parts(128, 0);
  // Asks for 128 parts, 16 across and 8 down, each 8 x 16 pixels: 16 * 8 and 8 * 16 both give 128,
  // so the parts cover the sheet exactly.
  ASSERT_EQ(Graphics_Graph_LoadDivided(sheet.data(), static_cast<int>(sheet.size()), 128, 16, 8, 8, 16, parts.data(),
                                       0, 0, nullptr, 0),
            0);
  EXPECT_EQ(Graphics_Graph_Count(), before + 128);
  const GraphKeptSource* kept = Graphics_Graph_Lookup(parts[0])->keptSource;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->referenceCount, 128);
  // Part 37 is row 2, column 5.
  MEMIMG* image = SoftImageOf(parts[37]);
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 16; ++y) {
    // 37 = 2 * 16 + 5, so the part's pixel (0, 0) is the sheet's pixel (40, 32).
    for (int x = 0; x < 8; ++x) ASSERT_EQ(SoftPixel(image, x, y), PatternColour(5 * 8 + x, 2 * 16 + y));
  }
  EXPECT_EQ(Graphics_Graph_Lookup(parts[127])->keptSource, kept);
  // Starts at 1 so that part 0 keeps the shared data alive. The kept pointer may still be read
  // below for that reason, but not after part 0 is deleted.
  for (int i = 1; i < 128; ++i) EXPECT_EQ(Graphics_Graph_Delete(parts[i]), 0);
  EXPECT_EQ(kept->referenceCount, 1);
  EXPECT_EQ(Graphics_Graph_Lookup(parts[0])->original->referenceCount, 1);
  // The last part frees the original and the kept source.
  EXPECT_EQ(Graphics_Graph_Delete(parts[0]), 0);
  EXPECT_EQ(Graphics_Graph_Count(), before);
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore);
}

// Nine rows of 16 pixels need a height of 144, but the sheet has 128: the row starting at y = 128
// lies outside. One such row fails the whole load, including the 128 parts that would fit.
TEST_F(GraphTest, DividedLoadPastTheSheetDeletesEveryPart) {
  const std::vector<unsigned char> sheet = PatternPng(128, 128);
  const int before = Graphics_Graph_Count();
  std::vector<ObjectHandle> parts(144, 0);
  EXPECT_EQ(Graphics_Graph_LoadDivided(sheet.data(), static_cast<int>(sheet.size()), 144, 16, 9, 8, 16, parts.data(),
                                       0, 0, nullptr, 0),
            -1);
  // The handle array is overwritten with -1 throughout, so the caller holds no handle of a deleted
  // part.
  for (ObjectHandle part : parts) EXPECT_EQ(part, -1);
  EXPECT_EQ(Graphics_Graph_Count(), before);
}

TEST_F(GraphTest, UndecodableFileImageIsNoGraph) {
  const unsigned char junk[16] = {1, 2, 3};
  const int before = Graphics_Graph_Count();
  EXPECT_EQ(Graphics_Graph_LoadFileImage(junk, sizeof(junk), nullptr, 0, 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_Count(), before);
}

// Passes false so that no worker runs until StartWorkers is called, which lets a test look at a
// load while its job is certainly still queued.
class AsyncLoadTest : public AsyncGraphTest {
 protected:
  AsyncLoadTest() : AsyncGraphTest(false) {}
};

TEST_F(AsyncLoadTest, SizeQueryWaitsAndReloadWhilePendingFails) {
  const std::vector<unsigned char> png = PatternPng(6, 4);
  const ObjectHandle graph = Graphics_Graph_LoadFileImage(png.data(), static_cast<int>(png.size()), nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  // No worker runs yet: the job is still queued.
  EXPECT_EQ(Handle_IsAsyncPending(graph), 1);
  // A reload of a graph whose load is still pending returns -1 at once; it neither waits nor
  // queues a second job.
  EXPECT_EQ(Graphics_Graph_ReloadFileImage(png.data(), static_cast<int>(png.size()), graph, nullptr, 0, 0, 0), -1);
  // Must come before the size query: that call waits for the load, and without a worker the job
  // would never run.
  StartWorkers();
  int width = 0;
  int height = 0;
  EXPECT_EQ(Graphics_Graph_QuerySize(graph, &width, &height), 0);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 4);
  ExpectShowsLoadedPattern(graph, 6, 4, false);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

using namespace RuZiv;

// Loads a file out of an archive by a path that uses the archive's name, without its extension, as
// a folder. Only title.png is asked for; the loader finds title_a.png beside it and takes the
// alpha from there.
TEST_F(GraphTest, ArchivedFileLoadsWithItsAlphaFile) {
  test_support::TempDir dir;
  const std::vector<unsigned char> colour = PatternPng(6, 4);
  const std::vector<unsigned char> alpha = EncodePng(6, 4, true, GreyAlpha);
  dir.WriteFile("pics.rza", test_support::WriteArchive({
                                {"title.png", test_support::Bytes(colour.begin(), colour.end()),
                                 test_support::MemberForm::kLz},
                                {"title_a.png", test_support::Bytes(alpha.begin(), alpha.end()),
                                 test_support::MemberForm::kPlain},
                            }));
  FileAccess_SetTable(&FileAccess_ArchiveTable());
  const std::string path = dir / "pics/title.png";
  const ObjectHandle graph = Graphics_Graph_LoadFileOptA(path.c_str(), 0, 0, 0);
  // The table is reset and the archive closed before the ASSERT, since a failed ASSERT leaves the
  // test and would otherwise keep the archive table set for later tests. The checks below need
  // only the loaded pixels.
  FileAccess_SetTable(nullptr);
  Archive_End();
  ASSERT_GE(graph, 0);
  MEMIMG* image = SoftImageOf(graph);
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(RawSoftPixel(image, x, y) >> 24, static_cast<std::uint32_t>(GreyAlpha(x, y))) << x << "," << y;
    }
  }
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

// Uses the fixture's default construction, and its tests never call StartWorkers themselves,
// unlike those of AsyncLoadTest.
class AsyncDividedTest : public AsyncGraphTest {};

TEST_F(AsyncDividedTest, PartsAreReadyAtTheirFirstUse) {
  const std::vector<unsigned char> sheet = PatternPng(32, 32);
  std::vector<ObjectHandle> parts(8, 0);
  // Returns 0 with the handles filled in while the cutting is left to a job. The 8 parts, 4 across
  // and 2 down, cover the 32 x 32 sheet exactly.
  ASSERT_EQ(Graphics_Graph_LoadDivided(sheet.data(), static_cast<int>(sheet.size()), 8, 4, 2, 8, 16, parts.data(), 0,
                                       0, nullptr, 0),
            0);
  int width = 0;
  int height = 0;
  // The query is the first use of a part, and it must give the final size although the test never
  // waited for the job.
  EXPECT_EQ(Graphics_Graph_QuerySize(parts[6], &width, &height), 0);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 16);
  MEMIMG* image = SoftImageOf(parts[6]);
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 16; ++y) {
    // 6 = 1 * 4 + 2, so this part is row 1, column 2, and its pixel (0, 0) is the sheet's pixel
    // (16, 16).
    for (int x = 0; x < 8; ++x) ASSERT_EQ(SoftPixel(image, x, y), PatternColour(2 * 8 + x, 16 + y));
  }
  EXPECT_EQ(Graphics_Graph_Lookup(parts[6])->keptSource, Graphics_Graph_Lookup(parts[0])->keptSource);
  for (ObjectHandle part : parts) EXPECT_EQ(Graphics_Graph_Delete(part), 0);
}

TEST_F(AsyncDividedTest, AFailedJobDeletesEveryPart) {
  const std::vector<unsigned char> sheet = PatternPng(32, 32);
  const int before = Graphics_Graph_Count();
  std::vector<ObjectHandle> parts(12, 0);
  // Three rows of 16 pixels need a height of 48, but the sheet has 32. The call still returns 0,
  // because the misfit shows only when the job runs; the same mistake in a load that waits returns
  // -1.
  ASSERT_EQ(Graphics_Graph_LoadDivided(sheet.data(), static_cast<int>(sheet.size()), 12, 4, 3, 8, 16, parts.data(),
                                       0, 0, nullptr, 0),
            0);
  // Keeps serving the loader until the graph count is back at its old value, which is the sign
  // that the failed job has deleted its parts.
  EXPECT_TRUE(core_test::ServeLoaderUntil([before] { return Graphics_Graph_Count() == before; }));
  EXPECT_EQ(Graphics_Graph_Count(), before);
  // Unlike after a failed load that waits, the test goes by the handle values it was given, and
  // each must now find nothing.
  for (ObjectHandle part : parts) EXPECT_EQ(Handle_Lookup(part), nullptr);
}

}  // namespace
}  // namespace graphics_test
