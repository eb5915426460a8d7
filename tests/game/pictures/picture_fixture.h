#pragma once
// Pictures on the text tests' 640 x 480 software screen, with a data folder
// of the test's own for picture files, an empty picture list and cache, the
// movie and builder tables of a game without movies and picture commands,
// and no map scroll. Everything is put back.

#include <cstdint>
#include <string>
#include <vector>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/scene/current_map.h"
#include "tests/game/pictures/windows/window_fixture.h"
#include "tests/support/png_pixels.h"

namespace picture_test {

// The picture file the tests show: every pixel of it a different colour, so
// that a pixel out of place shows.
inline std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x * 20 + 30) << 16 | (y * 30 + 20) << 8 | 0x40);
}

class PictureTest : public window_test::WindowTest {
 protected:
  PictureTest()
      : savedList_(g_PictureList), savedMap_(g_CurrentMap), savedBuilders_(g_PictureCommandBuilders) {
    ClearPictureList(g_PictureList, true);
    g_PictureMovieCalls = NoPictureMovies();
    g_PictureCommandBuilders = NoPictureCommandBuilders();
    g_CurrentMap.scrollX = 0;
    g_CurrentMap.scrollY = 0;
    g_CurrentMap.loopX = 0;
    g_CurrentMap.loopY = 0;
  }
  ~PictureTest() override {
    ClearPictureList(g_PictureList, true);
    g_PictureList = savedList_;
    g_CurrentMap = savedMap_;
    g_PictureMovieCalls = NoPictureMovies();
    g_PictureCommandBuilders = savedBuilders_;
  }

  // An opaque image whose pixel (x, y) is colour(x, y), in the data folder.
  template <typename Colour>
  void WriteImage(const std::string& name, int width, int height, Colour colour) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y));
    ASSERT_TRUE(test_support::WritePngPixels(g_DataRoot + name, width, height, pixels));
  }

  // A shown image picture: the file at (x, y), fully opaque, no change running.
  static PictureRecord& ShowImage(std::int32_t number, const std::string& file, double x, double y,
                                  std::int32_t across = 1, std::int32_t down = 1) {
    PictureRecord record = ConstructPictureRecord(number);
    EXPECT_TRUE(PictureControl(record, file, across, down));
    record.fileName = file;
    record.targetX = record.previousX = x;
    record.targetY = record.previousY = y;
    record.opacity = record.previousOpacity = 255;
    record.previousCellWidth = record.cellWidth;
    record.previousCellHeight = record.cellHeight;
    record.remainingFrames = -1;
    record.totalFrames = 1;
    record.empty = false;
    return Insert(std::move(record));
  }

  static PictureRecord& Insert(PictureRecord record) {
    std::vector<PictureRecord>& records = g_PictureList.records;
    const std::size_t at = g_PictureList.FindPictureIndex(record.number);
    PictureRecord& placed =
        *records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    const std::int32_t number = placed.number;
    g_PictureList.RebuildPictureIndex();
    return records[g_PictureList.FindPictureIndex(number)];
  }

 private:
  PictureList savedList_;
  CurrentMap savedMap_;
  PictureCommandBuilders savedBuilders_;
};

}  // namespace picture_test
