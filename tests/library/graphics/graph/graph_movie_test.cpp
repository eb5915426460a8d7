// Movies on graphs: a Theora movie loaded as a graph on the software path
// shows libtheora's pictures, converted by a per-pixel reference; the
// controls reach the movie through the graph; a still image ignores them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "tests/library/graphics/filter/filter_fixture.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/movie/theora/theora_test_support.h"

namespace graphics_test {
namespace {

using RuZiv::ObjectHandle;

// Tests load an in-memory Theora file as a graph, move a fake clock, and compare the graph's
// pixels with a separately decoded reference, picked by the frame number the decoder reports. Time
// stands still unless a test adds to g_MovieNow, and the graph then changes only once something
// asks the movie for an update: Movie_UpdateFrame, or a filter or blend that reads the graph. The
// control tests instead read the movie's record to see that a call on the graph arrived there. The
// clock counts microseconds.
std::uint64_t g_MovieNow = 0;
// Handed to the movie system by address. A free function has no fixture to read from, so the time
// lives in a global.
std::uint64_t MovieNow() { return g_MovieNow; }

class GraphMovieTest : public GraphTest {
 protected:
  // The clock is set to a fixed time and installed before the movie system starts, so no movie is
  // opened against the real clock.
  GraphMovieTest() {
    g_MovieNow = 1000000;
    RuZiv::Movie_SetClock(&MovieNow);
    EXPECT_EQ(RuZiv::Movie_InitializeSystem(), 0);
    file_ = movie_test::MakeTheoraFile({});
    // Decoded from the same bytes the graph is loaded from, so reference_[n] is the picture the
    // movie should show at frame n.
    reference_ = movie_test::ReferenceTheoraDecode(file_);
  }
  // Graphs go first, because deleting a graph also deletes its movie, and that has to happen while
  // the movie system still runs. The test clock is taken out last so that it does not stay on for
  // later tests.
  ~GraphMovieTest() override {
    RuZiv::Graphics_Graph_DeleteAll();
    RuZiv::Movie_TerminateSystem();
    RuZiv::Movie_SetClock(nullptr);
  }

  // The movie is opened from memory. file_ outlives every graph, since the destructor deletes the
  // graphs before the members go. A failed load gives a negative handle, which callers check
  // before they use it.
  ObjectHandle LoadMovieGraph(const RuZiv::MovieOpenOptions& options = {}) {
    RuZiv::GraphLoadRequest settings;
    RuZiv::Graphics_GraphLoadRequest_Init(&settings);
    // Set after the init call, so that the defaults cannot replace the caller's options.
    settings.movieOpenOptions = options;
    return RuZiv::Graphics_Graph_LoadFromParamsB(&settings, 0, -1, file_.data(),
                                                 static_cast<int>(file_.size()), nullptr, 0, 0, 0, 0);
  }

  // The movie handle hangs on the original image behind the graph. The lookup is not checked for
  // null, so pass only a graph that loaded.
  static ObjectHandle MovieOf(ObjectHandle graph) {
    return RuZiv::Graphics_Graph_Lookup(graph)->original->movie;
  }
  static int CurrentDataFrame(ObjectHandle graph) {
    return RuZiv::Movie_GetHandleRecord(MovieOf(graph))->Decoder->CurrentDataFrame;
  }

  // The graph's pixels as B, G, R, A bytes.
  static std::vector<std::uint8_t> GraphPixels(ObjectHandle graph) {
    // Rows are copied one at a time because the pitch belongs to the shared store and may be
    // larger than width * 4. A 64-pixel row adds 256 bytes.
    const RuZiv::MEMIMG& image = RuZiv::Graphics_Graph_Lookup(graph)->image.software;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.shared->pitch;
      out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(image.width) * 4);
    }
    return out;
  }

  // The colour bytes only: an opaque graph keeps no alpha.
  static std::vector<std::uint8_t> Colours(std::vector<std::uint8_t> pixels) {
    // Alpha is every fourth byte from index 3. Both sides of a comparison pass through here, so
    // alpha can never make them differ.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    return pixels;
  }

  std::vector<std::uint8_t> file_;
  std::vector<movie_test::YuvPicture> reference_;
};

TEST_F(GraphMovieTest, TheGraphShowsEachNewFrameOfTheMovie) {
  const ObjectHandle graph = LoadMovieGraph();
  ASSERT_GE(graph, 0);
  EXPECT_EQ(RuZiv::Graphics_Graph_Lookup(graph)->width, 64);
  EXPECT_EQ(RuZiv::Graphics_Graph_Lookup(graph)->height, 48);
  // The first frame is copied at the first update, new frame or not.
  ASSERT_EQ(RuZiv::Movie_UpdateFrame(MovieOf(graph), 0), 0);
  EXPECT_EQ(Colours(GraphPixels(graph)), Colours(movie_test::ExpectedPixels(reference_[0])));
  EXPECT_EQ(RuZiv::Movie_GetHandleRecord(MovieOf(graph))->FrameDelivered, 1);

  ASSERT_EQ(RuZiv::Graphics_GraphMovie_Play(graph, 1, 0), 0);
  // 300000 / 33333 microseconds per frame gives 9.
  g_MovieNow += 300000;  // frame 9
  ASSERT_EQ(RuZiv::Movie_UpdateFrame(MovieOf(graph), 0), 0);
  // The picture to compare with is the one the decoder reports, not a fixed 9, so rounding in the
  // frame choice does not fail the test.
  const int shown = CurrentDataFrame(graph);
  EXPECT_GT(shown, 0);
  EXPECT_EQ(Colours(GraphPixels(graph)),
            Colours(movie_test::ExpectedPixels(reference_[static_cast<std::size_t>(shown)])));
}

TEST_F(GraphMovieTest, AlphaInTheRightHalfGivesAGraphHalfAsWide) {
  // The first option turns the right half of the picture into alpha, so the 64-pixel picture
  // leaves 32 columns of colour.
  const ObjectHandle graph = LoadMovieGraph({1, 0, 0});
  ASSERT_GE(graph, 0);
  EXPECT_EQ(RuZiv::Graphics_Graph_Lookup(graph)->width, 32);
  EXPECT_EQ(RuZiv::Graphics_Graph_Lookup(graph)->height, 48);
  ASSERT_EQ(RuZiv::Movie_UpdateFrame(MovieOf(graph), 0), 0);
  // Colour from the left half, alpha from the grey of the right half.
  const std::vector<std::uint8_t> frame = movie_test::ExpectedPixels(reference_[0]);
  const std::vector<std::uint8_t> pixels = GraphPixels(graph);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(32 * 48 * 4));
  // Mismatches are counted and reported once, instead of up to 1536 separate failures.
  int wrong = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) {
      const std::uint8_t* got = &pixels[static_cast<std::size_t>((y * 32 + x) * 4)];
      const std::uint8_t* colour = &frame[static_cast<std::size_t>((y * 64 + x) * 4)];
      // The alpha pixel lies 32 columns right of its colour in the 64-wide picture. For x = 5, y =
      // 2 the offsets are 276 in the graph, 532 for the colour and 660 for the alpha.
      const std::uint8_t* alpha = &frame[static_cast<std::size_t>((y * 64 + x + 32) * 4)];
      if (got[0] != colour[0] || got[1] != colour[1] || got[2] != colour[2] || got[3] != alpha[2]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A filter, or a blend, that reads a movie's graph reads the frame the
// movie is at now, though the graph was not drawn since the movie moved
// on: the frame is brought up to date first.
TEST_F(GraphMovieTest, AFilterOrABlendReadsTheMoviesCurrentFrame) {
  const ObjectHandle graph = LoadMovieGraph();
  ASSERT_GE(graph, 0);
  ASSERT_EQ(RuZiv::Movie_UpdateFrame(MovieOf(graph), 0), 0);
  ASSERT_EQ(RuZiv::Graphics_GraphMovie_Play(graph, 1, 0), 0);
  // A solid colour that must not show in the mix: a channel taken from it instead of the movie
  // would give 10, 20 or 30.
  const ObjectHandle plain = GraphOf(SolidPixels(64, 48, Bgra{10, 20, 30, 255}));
  struct Case {
    const char* name;
    bool blend;
  };
  int before = CurrentDataFrame(graph);
  for (const Case& c : {Case{"the source of an invert", false}, Case{"the blend graph of a mix", true}}) {
    SCOPED_TRACE(c.name);
    // About six frames further on, with no Movie_UpdateFrame after it, so the filter or blend
    // itself has to fetch the new frame. Both steps together are 400 ms of a movie of 25 * 33333
    // microseconds, about 833 ms.
    g_MovieNow += 200000;
    const ObjectHandle out = AlphaGraph(64, 48);
    ASSERT_GE(out, 0);
    if (c.blend) {
      // Every channel from the blend graph.
      ASSERT_EQ(BlendRect(plain, graph, out, 255, 64, 48, RuZiv::kImageBlend_RGBAMix, 4, 5, 6, 7), 0);
    } else {
      ASSERT_EQ(RuZiv::ImageFilter_ApplyTo(graph, out, RuZiv::kImageFilter_Invert), 0);
    }
    // Read after the operation, since that is what moves the decoder on.
    const int shown = CurrentDataFrame(graph);
    EXPECT_GT(shown, before);
    before = shown;
    // That frame's colours, inverted by the filter, as they are by the mix.
    const std::vector<std::uint8_t> frame =
        movie_test::ExpectedPixels(reference_[static_cast<std::size_t>(shown)]);
    // abs(255 - v) inverts a channel and abs(0 - v) leaves it alone: 40 becomes 215 for the filter
    // and stays 40 for the mix.
    const int flip = c.blend ? 0 : 255;
    std::vector<int> want;
    std::vector<int> got;
    for (std::size_t i = 0; i < frame.size(); ++i)
      if (i % 4 != 3) want.push_back(std::abs(flip - frame[i]));
    for (const Bgra& p : ReadPixels(out).data) got.insert(got.end(), {p.b, p.g, p.r});
    EXPECT_EQ(got, want);
  }
}

TEST_F(GraphMovieTest, ControlsReachTheMovieThroughItsGraph) {
  const ObjectHandle graph = LoadMovieGraph();
  ASSERT_GE(graph, 0);
  const RuZiv::MovieHandleData* movie = RuZiv::Movie_GetHandleRecord(MovieOf(graph));
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetTotalFrames(graph), 25);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetFrameTime(graph), 33333);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(graph), 0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_Play(graph, 3, 0), 0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(graph), 1);
  EXPECT_EQ(movie->PlayType, 3);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_SetSpeed(graph, 2.0), 0);
  EXPECT_DOUBLE_EQ(movie->PlayRate, 2.0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_Pause(graph, 1), 0);
  EXPECT_EQ(movie->Stopped, 1);
  // A paused movie still reports state 1; only Stopped tells the pause apart.
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(graph), 1);
  // At 30 frames per second 410 ms falls in frame 12, which begins at 400 ms, and the position
  // reported is that of the frame.
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_Seek(graph, 410), 0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetPosition(graph), 400);
  // The volume comes first; a movie without sound takes it silently.
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_SetVolume(5000, graph), 0);
}

TEST_F(GraphMovieTest, AStillImageIgnoresTheControlsAndABadGraphIsRefused) {
  const ObjectHandle still = RuZiv::Graphics_Graph_MakeBlank(16, 16, 0);
  ASSERT_GE(still, 0);
  for (ObjectHandle graph : {still, ObjectHandle{-1}}) {
    // One list of calls serves both handles: the still image answers 0 everywhere, the invalid
    // handle -1.
    const int expected = graph == still ? 0 : -1;
    SCOPED_TRACE(expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_Play(graph, 1, 0), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_Pause(graph, 0), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_Seek(graph, 100), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_SetSpeed(graph, 2.0), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(graph), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_SetVolume(100, graph), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetTotalFrames(graph), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetPosition(graph), expected);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetFrameTime(graph), expected);
  }
}

TEST_F(GraphMovieTest, DeletingTheGraphDeletesItsMovie) {
  const ObjectHandle graph = LoadMovieGraph();
  ASSERT_GE(graph, 0);
  // Fetched before the delete, because afterwards the graph can no longer be looked up to find it.
  const ObjectHandle movie = MovieOf(graph);
  ASSERT_NE(RuZiv::Movie_GetHandleRecord(movie), nullptr);
  ASSERT_EQ(RuZiv::Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(RuZiv::Movie_GetHandleRecord(movie), nullptr);
}

}  // namespace
}  // namespace graphics_test
