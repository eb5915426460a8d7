// The platform players' frames on Direct3D 11 and Direct3D 9 (drawing with
// OpenGL): on a device that draws with shaders the renderer filter keeps
// each YUV picture as planes, which the hand-over writes into the movie's
// plane graphs and the graph's frame copy turns into colour with the image
// filter; the source reader makes planes instead of its RGB image. Each
// frame is set beside the conversion the filter defines over the same
// planes, which for the renderer's layouts is also the renderer's own
// processor conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/image/convert/RzMovieFrame.h"
#include "library/movie/RzMovie.h"
#include "library/movie/win/RzMovieFrameKind.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"
#include "tests/library/graphics/filter/movie_plane_reference.h"
#include "tests/library/movie/support/ffmpeg_avi_movies.h"
#include "tests/library/movie/support/ffmpeg_movies.h"
#include "tests/library/movie/support/movie_test_clock.h"
#include "tests/library/movie/support/renderer_media_type.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr const char* kFilterRun14 = "ImageFilter_Run filter 14";

int Calls(const std::string& name) {
  const std::vector<std::string> calls = CallTrace_Get();
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

Pixels PixelsOfImage(const BaseImage& image) {
  Pixels out{image.width, image.height, {}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.pixels + y * image.pitch + 4 * x;
      out.data.push_back(Bgra{p[0], p[1], p[2], p[3]});
    }
  }
  return out;
}

// Each frame of FFmpeg's decode, converted as the filter defines.
Pixels Reference(const movie_test::DecodedPicture& p) {
  return MoviePlaneFilterReference({p.width, p.height, p.width / 2, p.height / 2, p.y.data(), p.u.data(), p.v.data()},
                                   false);
}
Pixels Reference(const movie_test::YuvFrame& f, int width, int height) {
  return MoviePlaneFilterReference({width, height, f.chromaWidth, f.chromaHeight, f.y.data(), f.u.data(), f.v.data()},
                                   false);
}

class MoviePlatformPlanesTest : public FilterSystemTest, public ::testing::WithParamInterface<FilterSystemTest::Path> {
 protected:
  MoviePlatformPlanesTest() {
    movie_test::g_Now = 1000000;
    Movie_SetClock(&movie_test::Now);
  }
  ~MoviePlatformPlanesTest() override {
    CallTrace_SetRecording(false);
    Graphics_Graph_DeleteAll();
    Movie_TerminateSystem();
    StopSystem();
    Movie_SetClock(nullptr);
    win32::RestoreModuleExports();
  }
  bool Start() {
    if (!StartSystem(GetParam())) return false;
    EXPECT_EQ(Movie_InitializeSystem(), 0);
    CallTrace_Clear();
    CallTrace_SetRecording(true);
    return true;
  }
  // The movie file shown in a new graph, as a picture command loads it.
  static ObjectHandle LoadMovieGraph(const std::string& path) {
    const std::u16string name(path.begin(), path.end());
    return Graphics_Graph_LoadFileOpt(name.c_str(), 0, 0, 0);
  }
  static MovieHandleData* MovieOf(ObjectHandle graph) {
    return Movie_GetHandleRecord(Graphics_Graph_Lookup(graph)->original->movie);
  }
};

struct SampleKind {
  const dshow::GUID* subtype;
  const char* name;
  int (*convert)(const std::uint8_t*, int, int, BaseImage*);
  int chromaWidth;
  int chromaHeight;
};

// A picture of every YUV layout the renderer takes goes through the
// planes: the hand-over writes the luma and the chroma pairs into plane
// graphs of their own sizes, and the graph shows them converted by the
// device within 2 of the renderer's own conversion of the same picture.
TEST_P(MoviePlatformPlanesTest, EveryYuvLayoutOfTheRendererReachesTheGraphThroughThePlanes) {
  if (!Start()) return;
  constexpr int kWidth = 24;
  constexpr int kHeight = 16;
  const SampleKind kinds[] = {
      {&dshow::MEDIASUBTYPE_YV12, "YV12", &MovieFrame_YuvToRgbKind2, kWidth / 2, kHeight / 2},
      {&dshow::MEDIASUBTYPE_NV12, "NV12", &MovieFrame_YuvToRgbKind3, kWidth / 2, kHeight / 2},
      {&dshow::MEDIASUBTYPE_YUY2, "YUY2", &MovieFrame_YuvToRgbKind4, kWidth / 2, kHeight},
      {&dshow::MEDIASUBTYPE_UYVY, "UYVY", &MovieFrame_YuvToRgbKind5, kWidth / 2, kHeight},
      {&dshow::MEDIASUBTYPE_YVYU, "YVYU", &MovieFrame_YuvToRgbKind6, kWidth / 2, kHeight},
      {&dshow::MEDIASUBTYPE_NV11, "NV11", &MovieFrame_YuvToRgbKind7, kWidth / 4, kHeight},
  };
  std::mt19937 random(0x6D6F7669);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const SampleKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
    const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, kWidth, kHeight, 0, 0, 0, 0, 0);
    ASSERT_GE(graph, 0);
    movie_test::Renderer renderer;
    renderer.Connect(movie_test::MediaType(*kind.subtype, kWidth, -kHeight));
    EXPECT_EQ(renderer->NoPlaneSplit, 0);
    MovieHandleData movie{};
    movie.YPlaneGraph = movie.UVPlaneGraph = -1;
    MovieDsPlayer player;
    player.Renderer = renderer.filter;
    movie.DsPlayer = &player;
    movie.FrameCallback = &Graphics_GraphMovie_UpdateFrame;
    movie.FrameCallbackUser = graph;
    for (int picture = 0; picture < 2; ++picture) {
      std::vector<dshow::BYTE> sample(
          static_cast<std::size_t>(MovieFrameKind_SampleBytes(renderer->FrameKind, kWidth, kHeight)));
      for (dshow::BYTE& b : sample) b = static_cast<dshow::BYTE>(byte(random));
      ASSERT_EQ(renderer.Render(sample), win32::S_OK);
      const int runs = Calls(kFilterRun14);
      Movie_Win_HandOverFrame(&movie);
      EXPECT_EQ(Calls(kFilterRun14), runs + 1);
      ASSERT_GE(movie.YPlaneGraph, 0);
      ASSERT_GE(movie.UVPlaneGraph, 0);
      int w = 0;
      int h = 0;
      Graphics_Graph_QuerySize(movie.YPlaneGraph, &w, &h);
      EXPECT_EQ(w, kWidth);
      EXPECT_EQ(h, kHeight);
      Graphics_Graph_QuerySize(movie.UVPlaneGraph, &w, &h);
      EXPECT_EQ(w, kind.chromaWidth);
      EXPECT_EQ(h, kind.chromaHeight);
      BaseImage converted{};
      ASSERT_EQ(BaseImage_CreateXRGB8(kWidth, kHeight, &converted), 0);
      kind.convert(sample.data(), kWidth, kHeight, &converted);
      EXPECT_LE(LargestPixelDifference(ReadGraph(graph), PixelsOfImage(converted), false), 2) << picture;
      BaseImage_Release(&converted);
    }
    for (ObjectHandle plane : {movie.YPlaneGraph, movie.UVPlaneGraph}) Graphics_Graph_Delete(plane);
    EXPECT_EQ(movie.YPlaneGraph, -1);
    movie.DsPlayer = nullptr;
    Graphics_Graph_Delete(graph);
  }
}

// A movie the filter graph plays: its pictures come to the renderer as
// YV12 and reach the graph through the planes, each at its time.
TEST_P(MoviePlatformPlanesTest, AFilterGraphMoviePlaysThroughThePlanes) {
  if (!Start()) return;
  // Without the source reader's module the filter graph plays the file.
  win32::RemoveModule("mfreadwrite.dll");
  test_support::TempDir dir;
  const std::string path = dir / "movie.avi";
  ASSERT_TRUE(movie_test::WriteAviMovie(path, {.frames = 6, .withSound = false}));
  const std::vector<movie_test::DecodedPicture> pictures = movie_test::DecodeMoviePictures(path);
  ASSERT_EQ(pictures.size(), 6u);
  test_support::FakeClock clock;
  const ObjectHandle graph = LoadMovieGraph(path);
  ASSERT_GE(graph, 0);
  MovieHandleData* movie = MovieOf(graph);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->DsPlayer, nullptr);
  ASSERT_EQ(Graphics_GraphMovie_Play(graph, 1, 0), 0);
  for (std::size_t frame = 0; frame < pictures.size(); ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(test_support::SpinUntil([&] {
      Movie_UpdateFrame(Graphics_Graph_Lookup(graph)->original->movie, 0);
      return Calls(kFilterRun14) >= static_cast<int>(frame) + 1;
    }));
    EXPECT_GE(movie->YPlaneGraph, 0);
    EXPECT_LE(LargestPixelDifference(ReadGraph(graph), Reference(pictures[frame]), false), 2);
    clock.AdvanceMilliseconds(40);
  }
  // The renderer's RGB frame was made from the first picture only.
  EXPECT_EQ(movie->DsPlayer->Renderer->RgbMadeOnce, 1);
}

// A movie the source reader plays: each frame it reads goes to the plane
// graphs, and its RGB image is never made.
TEST_P(MoviePlatformPlanesTest, ASourceReaderMoviePlaysThroughThePlanes) {
  if (!Start()) return;
  const movie_test::MovieFileOptions options{.frames = 6, .toneMs = 0};
  const std::vector<std::uint8_t> file = movie_test::MakeMovieFile(options);
  const std::vector<movie_test::YuvFrame> pictures = movie_test::ReferenceVideoDecode(file);
  ASSERT_EQ(pictures.size(), 6u);
  test_support::TempDir dir;
  dir.WriteFile("movie.mp4", file);
  const ObjectHandle graph = LoadMovieGraph(dir / "movie.mp4");
  ASSERT_GE(graph, 0);
  MovieHandleData* movie = MovieOf(graph);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->MfPlayer, nullptr);
  ASSERT_EQ(Graphics_GraphMovie_Play(graph, 1, 0), 0);
  for (std::size_t frame = 0; frame < pictures.size(); ++frame) {
    SCOPED_TRACE(frame);
    const int runs = Calls(kFilterRun14);
    ASSERT_EQ(Movie_UpdateFrame(Graphics_Graph_Lookup(graph)->original->movie, 0), 0);
    EXPECT_GT(Calls(kFilterRun14), runs);
    EXPECT_GE(movie->YPlaneGraph, 0);
    EXPECT_LE(LargestPixelDifference(ReadGraph(graph), Reference(pictures[frame], options.width, options.height),
                                     false),
              2);
    movie_test::g_Now += 40000;
  }
  EXPECT_EQ(Calls("MovieMf_ConvertToRgb"), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, MoviePlatformPlanesTest,
                         ::testing::Values(FilterSystemTest::Path::kDirect3D11, FilterSystemTest::Path::kDirect3D9),
                         [](const ::testing::TestParamInfo<FilterSystemTest::Path>& info) {
                           return info.param == FilterSystemTest::Path::kDirect3D11 ? "Direct3D11" : "Direct3D9";
                         });

}  // namespace
}  // namespace graphics_test
