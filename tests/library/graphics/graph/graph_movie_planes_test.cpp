// Movie frames as plane graphs on Direct3D 11 and Direct3D 9 (drawing with
// OpenGL). A Theora frame's planes hold the header's picture region, and
// are written again after the device is reset; plane graphs that cannot be
// made leave the frame to go as an image. On a device that draws with
// shaders the renderer filter keeps each YUV picture as planes, which the
// hand-over writes into the movie's plane graphs and the graph's frame
// copy turns into colour with the image filter; the source reader makes
// planes instead of its RGB image. Each frame is set beside the conversion
// the filter defines over the same planes, which for the renderer's
// layouts is also the renderer's own processor conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/convert/RzMovieFrame.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/win/RzMovieFrameKind.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"
#include "tests/library/graphics/filter/movie_plane_reference.h"
#include "tests/library/movie/support/ffmpeg_avi_movies.h"
#include "tests/library/movie/support/ffmpeg_movies.h"
#include "tests/library/movie/support/movie_test_clock.h"
#include "tests/library/movie/support/renderer_media_type.h"
#include "tests/library/movie/support/scoped_movie_graphics.h"
#include "tests/library/movie/support/theora_files.h"
#include "tests/library/movie/theora/theora_test_support.h"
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
  return MoviePlaneFilterReference(
      {p.width, p.height, p.width / 2, p.height / 2, p.y.data(), p.u.data(), p.v.data()}, false);
}
Pixels Reference(const movie_test::YuvFrame& f, int width, int height) {
  return MoviePlaneFilterReference(
      {width, height, f.chromaWidth, f.chromaHeight, f.y.data(), f.u.data(), f.v.data()}, false);
}
// A Theora picture as the decoder's own conversion writes it into the
// frame image: the route that leaves the planes out.
Pixels ImageReference(const movie_test::YuvPicture& p) {
  const std::vector<std::uint8_t> bytes = movie_test::ExpectedPixels(p);
  Pixels out{p.width, p.height, {}};
  for (std::size_t i = 0; i < bytes.size(); i += 4)
    out.data.push_back(Bgra{bytes[i], bytes[i + 1], bytes[i + 2], 255});
  return out;
}

class MoviePlanesTest : public FilterSystemTest,
                        public ::testing::WithParamInterface<FilterSystemTest::Path> {
 protected:
  MoviePlanesTest() {
    movie_test::g_Now = 1000000;
    Movie_SetClock(&movie_test::Now);
  }
  ~MoviePlanesTest() override {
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
  // The same from a file image in memory.
  static ObjectHandle LoadMovieGraph(const std::vector<std::uint8_t>& file) {
    GraphLoadRequest settings;
    Graphics_GraphLoadRequest_Init(&settings);
    return Graphics_Graph_LoadFromParamsB(&settings, 0, -1, file.data(), static_cast<int>(file.size()),
                                          nullptr, 0, 0, 0, 0);
  }
  static void Update(ObjectHandle graph) {
    Movie_UpdateFrame(Graphics_Graph_Lookup(graph)->original->movie, 0);
  }
  static MovieHandleData* MovieOf(ObjectHandle graph) {
    return Movie_GetHandleRecord(Graphics_Graph_Lookup(graph)->original->movie);
  }

  // A movie of six pictures that the filter graph plays, and FFmpeg's
  // decode of its pictures.
  struct FilterGraphMovie {
    test_support::TempDir dir;
    std::string path = dir / "movie.avi";
    std::vector<movie_test::DecodedPicture> pictures;
  };
  static void WriteFilterGraphMovie(FilterGraphMovie* movie) {
    // Without the source reader's module the filter graph plays the file.
    win32::RemoveModule("mfreadwrite.dll");
    ASSERT_TRUE(movie_test::WriteAviMovie(movie->path, {.frames = 6, .withSound = false}));
    movie->pictures = movie_test::DecodeMoviePictures(movie->path);
    ASSERT_EQ(movie->pictures.size(), 6u);
  }
  // That movie shown in a new graph and playing, and the movie's record.
  static void PlayFilterGraphMovie(const FilterGraphMovie& file, ObjectHandle* graph,
                                   MovieHandleData** movie) {
    *graph = LoadMovieGraph(file.path);
    ASSERT_GE(*graph, 0);
    *movie = MovieOf(*graph);
    ASSERT_NE(*movie, nullptr);
    ASSERT_NE((*movie)->DsPlayer, nullptr);
    ASSERT_EQ(Graphics_GraphMovie_Play(*graph, 1, 0), 0);
  }
};

// What the graph shows of a picture region of a decoded coded frame:
// each pixel converted by the filter's definition from its luma and the
// chroma pair at its own place in the coded frame, ((x0 + x) / 2,
// (y0 + y) / 2), as the conversion into the frame image takes it. The
// region is handed to the reference with one pair per pixel.
Pixels RegionReference(const movie_test::YuvPicture& p, int x0, int y0, int width, int height) {
  std::vector<std::uint8_t> y, u, v;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      y.push_back(p.y[(y0 + row) * p.width + x0 + column]);
      const int pair = (y0 + row) / 2 * p.chromaWidth + (x0 + column) / 2;
      u.push_back(p.u[pair]);
      v.push_back(p.v[pair]);
    }
  }
  return MoviePlaneFilterReference({width, height, width, height, y.data(), u.data(), v.data()}, false);
}

// A Theora movie whose picture lies inside a larger coded frame: the plane
// graphs hold the picture region alone, so the graph shows the picture,
// each pixel with the chroma that covers it in the coded frame, also where
// the region starts or ends halfway through a chroma block.
TEST_P(MoviePlanesTest, TheoraPlanesHoldThePictureRegion) {
  if (!Start()) return;
  struct Region {
    int x, y, width, height;
    int uvWidth, uvHeight;
  };
  const Region regions[] = {
      {6, 4, 40, 24, 20, 12},  // even: the stocked chroma's own region
      {5, 3, 40, 24, 40, 24},  // odd both ways
      {7, 4, 40, 24, 40, 12},  // odd across only
      {6, 5, 40, 24, 20, 24},  // odd down only
      {6, 4, 39, 23, 39, 23},  // even offsets, odd size
  };
  for (const Region& r : regions) {
    SCOPED_TRACE(testing::Message() << "picture at (" << r.x << ", " << r.y << "), " << r.width << " x "
                                    << r.height);
    const movie_test::TheoraFileOptions options{
        .width = r.width, .height = r.height, .pictureX = r.x, .pictureY = r.y, .frames = 3};
    const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile(options);
    const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
    ASSERT_EQ(pictures.size(), 3u);
    ASSERT_EQ(pictures[0].width, 48);
    const int runs = Calls(kFilterRun14);
    const ObjectHandle graph = LoadMovieGraph(file);
    ASSERT_GE(graph, 0);
    Update(graph);
    const TheoraDecoder* decoder = MovieOf(graph)->Decoder;
    int w = 0;
    int h = 0;
    ASSERT_EQ(Graphics_Graph_QuerySize(decoder->YPlaneGraph, &w, &h), 0);
    EXPECT_EQ(w, r.width);
    EXPECT_EQ(h, r.height);
    ASSERT_EQ(Graphics_Graph_QuerySize(decoder->UVPlaneGraph, &w, &h), 0);
    EXPECT_EQ(w, r.uvWidth);
    EXPECT_EQ(h, r.uvHeight);
    EXPECT_LE(LargestPixelDifference(ReadGraph(graph),
                                     RegionReference(pictures[0], r.x, r.y, r.width, r.height), false),
              2);
    EXPECT_EQ(Calls(kFilterRun14), runs + 1);
    Graphics_Graph_Delete(graph);
  }
}

// A device reset makes the graphs' textures again, blank: the planes are
// written again and the frame converted again at the next update, also for
// a movie that does not play.
TEST_P(MoviePlanesTest, AfterADeviceResetThePlanesAreWrittenAgain) {
  if (!Start()) return;
  const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile({});
  const movie_test::YuvPicture first = movie_test::ReferenceTheoraDecode(file).at(0);
  const Pixels expected =
      MoviePlaneFilterReference({first.width, first.height, first.chromaWidth, first.chromaHeight,
                                 first.y.data(), first.u.data(), first.v.data()},
                                false);
  const ObjectHandle graph = LoadMovieGraph(file);
  ASSERT_GE(graph, 0);
  Update(graph);
  ASSERT_LE(LargestPixelDifference(ReadGraph(graph), expected, false), 2);
  ASSERT_EQ(Graphics_Screen_Refresh(), 0);
  const int runs = Calls(kFilterRun14);
  Update(graph);
  EXPECT_EQ(Calls(kFilterRun14), runs + 1);
  EXPECT_LE(LargestPixelDifference(ReadGraph(graph), expected, false), 2);
}

// The routes on which a Theora frame goes to the graph as the decoder's
// own conversion: a movie opened to keep to its frame image, and a device
// whose shaders cannot turn planes into colour.
enum class ImageRoute { kNoYuvPlanes, kShaderModelBelow200 };

// On those routes too a device reset leaves the graph blank until the
// frame is written again: the next update writes the movie's current
// frame, though the movie does not play and the frame has not changed.
TEST_P(MoviePlanesTest, AfterADeviceResetTheImageRouteWritesTheFrameAgain) {
  if (!Start()) return;
  const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile({});
  const Pixels expected = ImageReference(movie_test::ReferenceTheoraDecode(file).at(0));
  for (const ImageRoute route : {ImageRoute::kNoYuvPlanes, ImageRoute::kShaderModelBelow200}) {
    SCOPED_TRACE(route == ImageRoute::kNoYuvPlanes ? "NoYuvPlanes" : "shader model 100");
    movie_test::ScopedMovieGraphics device;
    GraphLoadRequest settings;
    Graphics_GraphLoadRequest_Init(&settings);
    if (route == ImageRoute::kNoYuvPlanes) {
      settings.movieOpenOptions.NoYuvPlanes = 1;
    } else {
      device.SetShaderModel(100);
    }
    const ObjectHandle graph = Graphics_Graph_LoadFromParamsB(
        &settings, 0, -1, file.data(), static_cast<int>(file.size()), nullptr, 0, 0, 0, 0);
    ASSERT_GE(graph, 0);
    Update(graph);
    ASSERT_EQ(LargestPixelDifference(ReadGraph(graph), expected, false), 0);
    EXPECT_EQ(MovieOf(graph)->Decoder->YPlaneGraph, -1);
    ASSERT_EQ(Graphics_Screen_Refresh(), 0);
    Update(graph);
    EXPECT_EQ(LargestPixelDifference(ReadGraph(graph), expected, false), 0);
    EXPECT_EQ(Calls(kFilterRun14), 0);
    Graphics_Graph_Delete(graph);
  }
}

// A paused filter-graph movie gets no new picture from its graph: after a
// device reset the next update hands the last picture over again, through
// the planes on a device that turns them into colour and as the
// renderer's RGB frame on one that cannot.
TEST_P(MoviePlanesTest, AfterADeviceResetAPausedFilterGraphMovieShowsItsPictureAgain) {
  if (!Start()) return;
  FilterGraphMovie file;
  ASSERT_NO_FATAL_FAILURE(WriteFilterGraphMovie(&file));
  test_support::FakeClock clock;
  for (const bool planes : {true, false}) {
    SCOPED_TRACE(planes ? "planes" : "RGB frame");
    movie_test::ScopedMovieGraphics device;
    if (!planes) device.SetShaderModel(100);
    ObjectHandle graph = -1;
    MovieHandleData* movie = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayFilterGraphMovie(file, &graph, &movie));
    ASSERT_TRUE(test_support::SpinUntil([&] {
      Update(graph);
      return movie->NewFrame != 0;
    }));
    ASSERT_EQ(Graphics_GraphMovie_Pause(graph, 0), 0);
    Update(graph);
    EXPECT_EQ(movie->YPlaneGraph >= 0, planes);
    const Pixels shown = ReadGraph(graph);
    if (planes) {
      EXPECT_LE(LargestPixelDifference(shown, Reference(file.pictures[0]), false), 2);
    }
    ASSERT_EQ(Graphics_Screen_Refresh(), 0);
    ASSERT_NE(LargestPixelDifference(ReadGraph(graph), shown, false), 0) << "the reset kept the picture";
    Update(graph);
    EXPECT_EQ(LargestPixelDifference(ReadGraph(graph), shown, false), 0);
    Graphics_Graph_Delete(graph);
  }
}

// A filter that reads a movie's graph brings the movie's frame up to date
// first: on the devices the new frame goes in through its planes (a run of
// the conversion inside the filter's own run), then the filter reads it.
TEST_P(MoviePlanesTest, AFilterReadingAMoviesGraphReadsItsCurrentFrame) {
  if (!Start()) return;
  const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile({});
  const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
  const ObjectHandle graph = LoadMovieGraph(file);
  ASSERT_GE(graph, 0);
  Update(graph);
  ASSERT_EQ(Graphics_GraphMovie_Play(graph, 1, 0), 0);
  movie_test::g_Now += 300000;
  const int runs = Calls(kFilterRun14);
  const ObjectHandle out = DrawableGraph(pictures[0].width, pictures[0].height);
  ASSERT_GE(out, 0);
  ASSERT_EQ(ImageFilter_ApplyTo(graph, out, kImageFilter_Invert), 0);
  EXPECT_EQ(Calls(kFilterRun14), runs + 1);
  const int shown = MovieOf(graph)->Decoder->CurrentDataFrame;
  EXPECT_GT(shown, 0);
  const movie_test::YuvPicture& p = pictures.at(static_cast<std::size_t>(shown));
  Pixels expected = MoviePlaneFilterReference(
      {p.width, p.height, p.chromaWidth, p.chromaHeight, p.y.data(), p.u.data(), p.v.data()}, false);
  for (Bgra& c : expected.data) c = Bgra{255 - c.b, 255 - c.g, 255 - c.r, c.a};
  EXPECT_LE(LargestPixelDifference(ReadGraph(out), expected, false), 2);
}

// The screen's top-left corner as drawn so far.
Pixels ReadScreen(int width, int height) {
  Pixels out{width, height, {}};
  const win32::RECT rect{0, 0, width, height};
  BaseImage locked{};
  if (Graphics_DrawTarget_LockRead(&rect, &locked, -1, -1, -1, 1, 0) < 0) {
    ADD_FAILURE() << "the screen could not be read";
    return out;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Bgra c{0, 0, 0, 255};
      BaseImage_GetPixel(&locked, x, y, &c.r, &c.g, &c.b, nullptr);
      out.data.push_back(c);
    }
  }
  Graphics_DrawTarget_Unlock();
  return out;
}

// A player's frames in their order: the movie drawn and the frame shown;
// then, in the next frame, something added onto the screen before the
// movie's picture is drawn, and that draw finds a new frame due, so the
// frame's conversion runs between the two draws, after the additive one
// reached the device; then the frame shown. The conversion writes the new
// frame as it is, whatever blend the last draw left: the graph, and the
// picture shown, hold the new frame, not the new one added onto the old.
TEST_P(MoviePlanesTest, AFrameConvertedBetweenTwoDrawsReplacesTheOldFrame) {
  if (!Start()) return;
  const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile({});
  const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
  const auto expectedAt = [&](int frame) {
    const movie_test::YuvPicture& p = pictures.at(static_cast<std::size_t>(frame));
    return MoviePlaneFilterReference(
        {p.width, p.height, p.chromaWidth, p.chromaHeight, p.y.data(), p.u.data(), p.v.data()}, false);
  };
  const ObjectHandle graph = LoadMovieGraph(file);
  ASSERT_GE(graph, 0);
  const int width = pictures[0].width;
  const int height = pictures[0].height;
  // Draws and presents happen only in a started layer.
  const int started = g_SystemWin.started;
  g_SystemWin.started = 1;
  const struct Restore {
    int started;
    ~Restore() { g_SystemWin.started = started; }
  } restore{started};
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  ASSERT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
  ASSERT_EQ(Graphics_Screen_Flip(), 0);
  ASSERT_LE(LargestPixelDifference(ReadGraph(graph), expectedAt(0), false), 2);
  ASSERT_EQ(Graphics_GraphMovie_Play(graph, 1, 0), 0);
  movie_test::g_Now += 40000;

  const int runs = Calls(kFilterRun14);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendAdd, 255), 0);
  ASSERT_EQ(Graphics_Prim_FillBox(width + 8, 0, width + 16, 8, 0x404040u), 0);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendNone, 255), 0);
  ASSERT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
  ASSERT_EQ(Calls(kFilterRun14), runs + 1);
  const int shown = MovieOf(graph)->Decoder->CurrentDataFrame;
  ASSERT_GT(shown, 0);
  const Pixels expected = expectedAt(shown);
  EXPECT_LE(LargestPixelDifference(ReadScreen(width, height), expected, false), 2);
  ASSERT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_LE(LargestPixelDifference(ReadGraph(graph), expected, false), 2);
}

// Plane graphs that cannot be made: the frame goes to the graph as the
// decoder's own conversion.
TEST_P(MoviePlanesTest, ATheoraFrameGoesAsAnImageWhenThePlaneGraphsCannotBeMade) {
  if (!Start()) return;
  movie_test::ScopedMovieGraphics device;
  device.RefusePlaneGraphs();
  const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile({});
  const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
  const ObjectHandle graph = LoadMovieGraph(file);
  ASSERT_GE(graph, 0);
  Update(graph);
  EXPECT_EQ(LargestPixelDifference(ReadGraph(graph), ImageReference(pictures[0]), false), 0);
  EXPECT_EQ(MovieOf(graph)->Decoder->YPlaneGraph, -1);
  EXPECT_EQ(Calls(kFilterRun14), 0);
}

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
TEST_P(MoviePlanesTest, EveryYuvLayoutOfTheRendererReachesTheGraphThroughThePlanes) {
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
TEST_P(MoviePlanesTest, AFilterGraphMoviePlaysThroughThePlanes) {
  if (!Start()) return;
  FilterGraphMovie file;
  ASSERT_NO_FATAL_FAILURE(WriteFilterGraphMovie(&file));
  test_support::FakeClock clock;
  ObjectHandle graph = -1;
  MovieHandleData* movie = nullptr;
  ASSERT_NO_FATAL_FAILURE(PlayFilterGraphMovie(file, &graph, &movie));
  const std::vector<movie_test::DecodedPicture>& pictures = file.pictures;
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
TEST_P(MoviePlanesTest, ASourceReaderMoviePlaysThroughThePlanes) {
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
    EXPECT_LE(LargestPixelDifference(ReadGraph(graph),
                                     Reference(pictures[frame], options.width, options.height), false),
              2);
    movie_test::g_Now += 40000;
  }
  EXPECT_EQ(Calls("MovieMf_ConvertToRgb"), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, MoviePlanesTest,
                         ::testing::Values(FilterSystemTest::Path::kDirect3D11,
                                           FilterSystemTest::Path::kDirect3D9),
                         [](const ::testing::TestParamInfo<FilterSystemTest::Path>& info) {
                           return info.param == FilterSystemTest::Path::kDirect3D11 ? "Direct3D11"
                                                                                    : "Direct3D9";
                         });

}  // namespace
}  // namespace graphics_test
