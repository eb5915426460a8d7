// The sample game's movies on every drawing path. On Direct3D 11 and
// Direct3D 9 (drawing with OpenGL on llvmpipe) a Theora frame reaches its
// graph as a luma graph and a graph of its chroma pairs, which the
// device's image filter turns into colour: kind 14, or kind 16 for a movie
// whose right half carries the alpha. On the software path, on a device
// without shader model 2 and for a movie opened to keep to the base image,
// the decoder converts each frame itself. Each frame a play brings is set
// beside libtheora's own decode of it, converted by a reference written
// from the conversion each route uses; the routes are told apart by what
// the play ran (filter runs and the decoder's conversions, from the
// layer's call record).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"
#include "tests/library/graphics/filter/movie_plane_reference.h"
#include "tests/library/movie/support/movie_test_clock.h"
#include "tests/library/movie/support/theora_files.h"
#include "tests/library/movie/theora/theora_test_support.h"
#include "tools/sample_game/scenes/sample_glow_movie.h"
#include "tools/sample_game/scenes/sample_intro_movie.h"

namespace movie_planes_test {

using graphics_test::Bgra;
using graphics_test::Pixels;
using RuZiv::ObjectHandle;

std::vector<std::uint8_t> IntroMovieFile() {
  std::ifstream in(std::string(SAMPLE_GAME_DIR) + "/Data/" + sample_game::kIntroMovieFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The two conversions ----

// The filter's conversion (kind 14, or 16 with `alphaRight`) of a decoded
// picture.
Pixels FilterReference(const movie_test::YuvPicture& p, bool alphaRight) {
  return graphics_test::MoviePlaneFilterReference(
      {p.width, p.height, p.chromaWidth, p.chromaHeight, p.y.data(), p.u.data(), p.v.data()}, alphaRight);
}

// The decoder's own studio-range conversion (movie_test::ExpectedPixels);
// with `alphaRight` the left half's colour with the right half's red as
// its alpha.
Pixels DecoderReference(const movie_test::YuvPicture& p, bool alphaRight) {
  const std::vector<std::uint8_t> bytes = movie_test::ExpectedPixels(p);
  const int width = alphaRight ? p.width / 2 : p.width;
  Pixels out{width, p.height, {}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* c = &bytes[static_cast<std::size_t>(y * p.width + x) * 4];
      const int alpha = alphaRight ? bytes[static_cast<std::size_t>(y * p.width + x + width) * 4 + 2] : 255;
      out.data.push_back(Bgra{c[0], c[1], c[2], alpha});
    }
  }
  return out;
}

// ---- Playing ----

// What a play ran and showed.
struct Play {
  // Frames the graph was given: the first, then one per change of the
  // movie's frame.
  int frames = 0;
  int filterRuns = 0;
  int otherFilterRuns = 0;
  // The decoder's conversions of frames into its frame image.
  int conversions = 0;
  // The worst difference of a shown frame from its reference, and which.
  int worst = 0;
  int worstFrame = -1;
};

int Count(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// How a movie is shown and what its frames are held to.
struct Route {
  const char* name;
  graphics_test::FilterSystemTest::Path path;
  // A Direct3D 9 device with programmable shaders (else one without).
  bool shaders;
  // The movie's open options keep it to the base image.
  bool noYuvPlanes;
  // Frames go through the planes and the filter of this kind, else (0)
  // through the decoder's conversion.
  int planeKind;
  // The largest difference allowed from the reference.
  int within;
};

class SampleMoviePlanesTest : public graphics_test::FilterSystemTest {
 protected:
  SampleMoviePlanesTest() {
    movie_test::g_Now = 1000000;
    RuZiv::Movie_SetClock(&movie_test::Now);
  }
  ~SampleMoviePlanesTest() override {
    StopSystem();
    RuZiv::Movie_SetClock(nullptr);
    RuZiv::CallTrace_SetRecording(false);
  }

  bool Start(const Route& route) {
    if (!StartSystem(route.path, route.shaders)) return false;
    EXPECT_EQ(RuZiv::Movie_InitializeSystem(), 0);
    return true;
  }
  void Stop() {
    RuZiv::Graphics_Graph_DeleteAll();
    RuZiv::Movie_TerminateSystem();
    StopSystem();
  }

  static ObjectHandle LoadMovieGraph(const std::vector<std::uint8_t>& file,
                                     const RuZiv::MovieOpenOptions& options) {
    RuZiv::GraphLoadRequest settings;
    RuZiv::Graphics_GraphLoadRequest_Init(&settings);
    settings.movieOpenOptions = options;
    return RuZiv::Graphics_Graph_LoadFromParamsB(&settings, 0, -1, file.data(), static_cast<int>(file.size()),
                                                 nullptr, 0, 0, 0, 0);
  }

  // Plays the movie shown in `graph` from its start as a picture plays it:
  // the graph drawn into a target every 1/60 s of the movie clock for
  // `draws` draws. Frames the graph is given are read back and set beside
  // `expected`'s picture of the data frame shown.
  template <typename Expected>
  Play PlayAndCompare(ObjectHandle graph, int draws, int filterKind, bool withAlpha, Expected expected) {
    Play play;
    int width = 0;
    int height = 0;
    EXPECT_EQ(RuZiv::Graphics_Graph_QuerySize(graph, &width, &height), 0);
    RuZiv::GraphCreateParams params;
    RuZiv::Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    const ObjectHandle target = RuZiv::Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
    EXPECT_GE(target, 0);
    const RuZiv::MovieHandleData* movie =
        RuZiv::Movie_GetHandleRecord(RuZiv::Graphics_Graph_Lookup(graph)->original->movie);
    EXPECT_NE(movie, nullptr);
    if (movie == nullptr) return play;
    RuZiv::CallTrace_Clear();
    RuZiv::CallTrace_SetRecording(true);
    EXPECT_EQ(RuZiv::Graphics_GraphMovie_Play(graph, 1, 0), 0);
    RuZiv::g_SystemWin.started = 1;
    int shown = -1;
    for (int draw = 0; draw < draws; ++draw) {
      EXPECT_EQ(RuZiv::Graphics_DrawTarget_Set(target), 0);
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
      EXPECT_EQ(RuZiv::Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
      const int now = movie->Decoder->CurrentTimeFrame;
      if (now != shown) {
        shown = now;
        // Every fifth frame is read back: reading is slow on llvmpipe.
        if (play.frames++ % 5 == 0) {
          const int worst = graphics_test::LargestPixelDifference(
              graphics_test::ReadGraph(graph), expected(movie->Decoder->CurrentDataFrame), withAlpha);
          if (worst > play.worst) {
            play.worst = worst;
            play.worstFrame = now;
          }
        }
      }
      movie_test::g_Now += 16667;
    }
    RuZiv::g_SystemWin.started = 0;
    RuZiv::CallTrace_SetRecording(false);
    const std::vector<std::string> calls = RuZiv::CallTrace_Get();
    for (const std::string& call : calls) {
      if (call.rfind("ImageFilter_Run ", 0) != 0) continue;
      ++(call == "ImageFilter_Run filter " + std::to_string(filterKind) ? play.filterRuns
                                                                        : play.otherFilterRuns);
    }
    play.conversions = Count(calls, "Theora_ConvertFrame");
    RuZiv::Graphics_Graph_Delete(target);
    return play;
  }

  // Plays the movie on the route and checks what it ran and showed: its
  // frames against the route's reference conversion, or `against` (one
  // picture per data frame) when given.
  void PlayOnRoute(const Route& route, const std::vector<std::uint8_t>& file, bool alphaRight, int draws,
                   int expectedFrames, const std::vector<Pixels>* against = nullptr) {
    SCOPED_TRACE(route.name);
    if (!Start(route)) return;
    const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
    ASSERT_FALSE(pictures.empty());
    const ObjectHandle graph = LoadMovieGraph(file, {alphaRight ? 1 : 0, 0, route.noYuvPlanes ? 1 : 0});
    ASSERT_GE(graph, 0);
    const auto expected = [&](int dataFrame) {
      const movie_test::YuvPicture& picture = pictures.at(static_cast<std::size_t>(dataFrame));
      if (against != nullptr) return against->at(static_cast<std::size_t>(dataFrame));
      return route.planeKind != 0 ? FilterReference(picture, alphaRight)
                                  : DecoderReference(picture, alphaRight);
    };
    const Play play = PlayAndCompare(
        graph, draws, alphaRight ? RuZiv::kImageFilter_Y2uv1ToRgb_RRA : RuZiv::kImageFilter_Y2uv1ToRgb,
        alphaRight, expected);
    EXPECT_EQ(play.frames, expectedFrames);
    EXPECT_LE(play.worst, route.within) << "frame " << play.worstFrame;
    EXPECT_EQ(play.otherFilterRuns, 0);
    if (route.planeKind != 0) {
      // One conversion on the device per frame shown, none by the decoder.
      EXPECT_EQ(play.filterRuns, play.frames);
      EXPECT_EQ(play.conversions, 0);
    } else {
      // The first frame was converted when the movie opened.
      EXPECT_EQ(play.filterRuns, 0);
      EXPECT_EQ(play.conversions, play.frames - 1);
    }
    const RuZiv::TheoraDecoder* decoder =
        RuZiv::Movie_GetHandleRecord(RuZiv::Graphics_Graph_Lookup(graph)->original->movie)->Decoder;
    EXPECT_EQ(decoder->YPlaneGraph >= 0, route.planeKind != 0);
    EXPECT_EQ(decoder->UVPlaneGraph >= 0, route.planeKind != 0);
    Stop();
  }
};

using Path = graphics_test::FilterSystemTest::Path;

// Every route a frame can take, with what it is held to: the device's
// filter within 2 of its reference (llvmpipe's rounding of the texel
// reads), the decoder's own conversion exactly.
const Route kOpaqueRoutes[] = {
    {"Direct3D 11: planes through the filter", Path::kDirect3D11, true, false, RuZiv::kImageFilter_Y2uv1ToRgb,
     2},
    {"Direct3D 9: planes through the filter", Path::kDirect3D9, true, false, RuZiv::kImageFilter_Y2uv1ToRgb,
     2},
    {"software: the decoder's conversion", Path::kSoftware, true, false, 0, 0},
    {"Direct3D 9 without shader model 2: the decoder's conversion", Path::kDirect3D9, false, false, 0, 0},
    {"Direct3D 11, kept to the base image: the decoder's conversion", Path::kDirect3D11, true, true, 0, 0},
    {"Direct3D 9, kept to the base image: the decoder's conversion", Path::kDirect3D9, true, true, 0, 0},
};

// The intro plays at 15 frames a second for 3 s; 200 draws at 60 a second
// reach its end. The player counts one frame more than the movie has
// pictures (the picture that ends the first Ogg page shows twice), and
// every one of them is a frame the graph is given.
TEST_F(SampleMoviePlanesTest, TheIntroMovieTakesEachRouteWithItsOwnConversion) {
  const std::vector<std::uint8_t> file = IntroMovieFile();
  ASSERT_FALSE(file.empty());
  for (const Route& route : kOpaqueRoutes)
    PlayOnRoute(route, file, false, 200, sample_game::kIntroMovieFrames + 1);
}

// The glow movie's routes through the filter's alpha form.
const Route kAlphaPlaneRoutes[] = {
    {"Direct3D 11: planes through the alpha filter", Path::kDirect3D11, true, false,
     RuZiv::kImageFilter_Y2uv1ToRgb_RRA, 2},
    {"Direct3D 9: planes through the alpha filter", Path::kDirect3D9, true, false,
     RuZiv::kImageFilter_Y2uv1ToRgb_RRA, 2},
};

// 2 s of the glow movie at 12 frames a second: 130 draws reach the end.
constexpr int kGlowMovieDraws = 130;

// The glow movie carries its alpha in its right half: the graph is half as
// wide, and on the devices the filter's alpha form (kind 16) draws it.
TEST_F(SampleMoviePlanesTest, AMovieWithItsAlphaOnTheRightTakesEachRoute) {
  const std::vector<std::uint8_t> file = sample_game::MakeGlowMovie();
  const Route imageRoutes[] = {
      {"software: the decoder's conversion", Path::kSoftware, true, false, 0, 0},
      {"Direct3D 11, kept to the base image: the decoder's conversion", Path::kDirect3D11, true, true, 0, 0},
  };
  for (const Route& route : kAlphaPlaneRoutes)
    PlayOnRoute(route, file, true, kGlowMovieDraws, sample_game::kGlowMovieFrames + 1);
  for (const Route& route : imageRoutes)
    PlayOnRoute(route, file, true, kGlowMovieDraws, sample_game::kGlowMovieFrames + 1);
}

// The filter's alpha form run by the software path over the same planes
// (graphs of 32-bit pixels there, holding their values in their first
// bytes): the devices draw each frame within 2 of it.
TEST_F(SampleMoviePlanesTest, TheDevicesAlphaFormMatchesTheSoftwarePathsFilter) {
  const std::vector<std::uint8_t> file = sample_game::MakeGlowMovie();
  const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
  std::vector<Pixels> software;
  ASSERT_TRUE(StartSystem(Path::kSoftware));
  for (const movie_test::YuvPicture& p : pictures) {
    Pixels luma{p.width, p.height, {}};
    for (const std::uint8_t y : p.y) luma.data.push_back(Bgra{y, y, y, 255});
    Pixels chroma{p.chromaWidth, p.chromaHeight, {}};
    for (std::size_t i = 0; i < p.u.size(); ++i) chroma.data.push_back(Bgra{p.u[i], p.v[i], 0, 255});
    const ObjectHandle lumaGraph = graphics_test::GraphOf(luma);
    const ObjectHandle chromaGraph = graphics_test::GraphOf(chroma);
    const ObjectHandle frame = graphics_test::AlphaGraph(p.width / 2, p.height);
    ASSERT_EQ(RuZiv::ImageFilter_ApplyRectTo(lumaGraph, frame, 0, 0, p.width / 2, p.height, 0, 0,
                                             RuZiv::kImageFilter_Y2uv1ToRgb_RRA, chromaGraph),
              0);
    software.push_back(graphics_test::ReadGraph(frame));
    for (const ObjectHandle graph : {lumaGraph, chromaGraph, frame}) RuZiv::Graphics_Graph_Delete(graph);
  }
  StopSystem();
  for (const Route& route : kAlphaPlaneRoutes)
    PlayOnRoute(route, file, true, kGlowMovieDraws, sample_game::kGlowMovieFrames + 1, &software);
}

}  // namespace movie_planes_test
