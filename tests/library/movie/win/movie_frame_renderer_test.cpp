// The movie renderer filter: the media types it takes, the geometry of each
// layout, RGB rows and YUV planes, short samples, and the hand-over of
// frames to the movie while the streaming thread writes and the media type
// changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "library/image/convert/RzMovieFrame.h"
#include "library/movie/win/RzMovieFrameKind.h"
#include "library/movie/win/RzMovieFrameRenderer.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "platform/dshow/base_classes.h"
#include "tests/library/movie/support/renderer_media_type.h"
#include "tests/library/movie/support/scoped_movie_graphics.h"
#include "tests/support/deadline.h"

namespace {

using RuZiv::MovieFrameRenderer;
namespace ds = dshow;

using movie_test::MediaType;
using movie_test::Renderer;

using ShaderModel = movie_test::ScopedMovieGraphics;

// Byte i is start + 7i modulo 256, so Counting(4, 90) gives 90, 97, 104, 111. Neighbours differ,
// which exposes shifted or swapped bytes, and two starts that differ modulo 256 give buffers that
// differ at every position, which shows whose data a frame holds.
std::vector<ds::BYTE> Counting(std::size_t size, int start = 0) {
  std::vector<ds::BYTE> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<ds::BYTE>(start + i * 7);
  return bytes;
}

class MovieFrameRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { RuZiv::BaseImage_Initialize(); }
};

// The pitch belongs to the frame the filter keeps, not to the sample. The YUV kinds 2 to 7 become
// 32-bit RGB, so width 6 gives 24. RGB24 uses (width + 1) * 3 rounded down to a multiple of 4: 321
// gives 966, then 964. The 16-bit and 8-bit kinds round up to 4: three RGB565 pixels take 6 bytes,
// stored as 8.
TEST_F(MovieFrameRendererTest, TakesEachListedSubtypeAsItsKindWithItsPitch) {
  struct Case {
    const ds::GUID* subtype;
    int kind;
    int width;
    int pitch;
  };
  const Case cases[] = {
      {&ds::MEDIASUBTYPE_RGB24, 0, 321, 964}, {&ds::MEDIASUBTYPE_RGB24, 0, 4, 12},
      {&ds::MEDIASUBTYPE_RGB32, 1, 5, 20},    {&ds::MEDIASUBTYPE_YV12, 2, 6, 24},
      {&ds::MEDIASUBTYPE_NV12, 3, 6, 24},     {&ds::MEDIASUBTYPE_YUY2, 4, 6, 24},
      {&ds::MEDIASUBTYPE_UYVY, 5, 6, 24},     {&ds::MEDIASUBTYPE_YVYU, 6, 6, 24},
      {&ds::MEDIASUBTYPE_NV11, 7, 8, 32},     {&ds::MEDIASUBTYPE_RGB565, 8, 3, 8},
      {&ds::MEDIASUBTYPE_RGB555, 9, 5, 12},   {&ds::MEDIASUBTYPE_RGB8, 10, 5, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Renderer renderer;
    // The 1024 bytes are room behind the header for 256 palette entries of 4 bytes, which the RGB8
    // case needs; the other cases simply carry them along.
    renderer.Connect(MediaType(*c.subtype, c.width, 2, ds::MEDIATYPE_Video, ds::FORMAT_VideoInfo, 1024));
    EXPECT_EQ(renderer->FrameKind, c.kind);
    EXPECT_EQ(renderer->FramePitch, c.pitch);
    EXPECT_EQ(renderer->ConvertToRgb, c.kind >= 2 && c.kind <= 7 ? 1 : 0);
    EXPECT_NE(renderer->FrameBuffer, nullptr);
  }
}

TEST_F(MovieFrameRendererTest, RefusesWhatIsNotVideoInfoVideoOfAListedSubtypeWithASize) {
  Renderer renderer;
  EXPECT_EQ(renderer->CheckMediaType(nullptr), win32::E_POINTER);
  struct Case {
    MediaType media;
    ds::HRESULT result;
  };
  // Each case has one thing wrong. A format other than VideoInfo gives E_INVALIDARG, the rest
  // E_FAIL. A negative width is refused, although a negative height is valid elsewhere and means
  // top-down rows. In the last case the byte count is near 2 to the power 64, far beyond a 32-bit
  // size.
  const Case cases[] = {
      {MediaType(ds::MEDIASUBTYPE_RGB32, 4, 4, ds::MEDIATYPE_Video, ds::FORMAT_VideoInfo2),
       win32::E_INVALIDARG},
      {MediaType(ds::MEDIASUBTYPE_RGB32, 4, 4, ds::MEDIATYPE_Audio), win32::E_FAIL},
      {MediaType(ds::MEDIASUBTYPE_PCM, 4, 4), win32::E_FAIL},
      {MediaType(ds::MEDIASUBTYPE_RGB32, 0, 4), win32::E_FAIL},
      {MediaType(ds::MEDIASUBTYPE_RGB32, 4, 0), win32::E_FAIL},
      {MediaType(ds::MEDIASUBTYPE_YV12, -8, 4), win32::E_FAIL},
      {MediaType(ds::MEDIASUBTYPE_RGB32, 0x7FFFFFFF, 0x7FFFFFFF), win32::E_FAIL},
  };
  // RGB32 is kind 1 and YV12 kind 2, so a kind that is still 0 after this loop shows that no
  // refused type was stored.
  for (const Case& c : cases) EXPECT_EQ(renderer->CheckMediaType(&c.media.type), c.result);
  // A refused type leaves the kind as it was.
  EXPECT_EQ(renderer->FrameKind, 0);
  // A format block shorter than its header is never read past.
  MediaType cut(ds::MEDIASUBTYPE_RGB32, 4, 4);
  // Only the stated length shrinks; the block behind it keeps its full size with valid contents.
  // The check therefore has to go by cbFormat to fail here.
  cut.type.cbFormat = 16;
  EXPECT_EQ(renderer->CheckMediaType(&cut.type), win32::E_FAIL);
}

TEST_F(MovieFrameRendererTest, BottomUpRowsAreFlippedAndTopDownRowsCopied) {
  constexpr int kWidth = 3;
  constexpr int kHeight = 4;
  // Rows are 12 bytes, so they start with the values 0, 84, 168 and 252. No two rows are alike,
  // and a wrong row order cannot pass.
  const std::vector<ds::BYTE> sample = Counting(kWidth * 4 * kHeight);
  for (const int height : {kHeight, -kHeight}) {
    SCOPED_TRACE(height);
    Renderer renderer;
    renderer.Connect(MediaType(ds::MEDIASUBTYPE_RGB32, kWidth, height));
    EXPECT_EQ(renderer->BottomUp, height > 0 ? 1 : 0);
    // The sign of the height only selects the row order; the stored height is its absolute value.
    EXPECT_EQ(renderer->FrameHeight, kHeight);
    ASSERT_EQ(renderer.Render(sample), win32::S_OK);
    EXPECT_EQ(renderer->FrameReady, 1);
    const std::vector<std::uint8_t> frame = renderer.Frame();
    for (int row = 0; row < kHeight; ++row) {
      // With height 4, frame row 0 must equal sample row 3, which is bytes 36 to 47. With height
      // -4 it must equal sample row 0.
      const int from = height > 0 ? kHeight - 1 - row : row;
      EXPECT_TRUE(std::equal(frame.begin() + row * kWidth * 4, frame.begin() + (row + 1) * kWidth * 4,
                             sample.begin() + from * kWidth * 4))
          << "row " << row;
    }
  }
}

// No shader device is set up here, so the YUV kinds convert every sample they accept. With planes
// in use the RGB frame would stay the same anyway, and comparing it would prove nothing about the
// refusal.
TEST_F(MovieFrameRendererTest, RefusesASampleShorterThanTheLayoutAndKeepsTheLastFrame) {
  struct Case {
    const ds::GUID* subtype;
    int width;
    int height;
    // Smallest accepted sample in bytes. YV12 at 6x4 needs 24 luma bytes plus two chroma planes of
    // 3x2, 36 in all; NV11 at 8x2 needs 16 plus two planes' worth of 2x2, 24 in all.
    std::size_t needed;
  };
  const Case cases[] = {
      {&ds::MEDIASUBTYPE_RGB24, 5, 3, 16 * 3},        {&ds::MEDIASUBTYPE_RGB32, 5, 3, 60},
      {&ds::MEDIASUBTYPE_YV12, 6, 4, 24 + 2 * 3 * 2}, {&ds::MEDIASUBTYPE_YUY2, 6, 4, 48},
      {&ds::MEDIASUBTYPE_NV11, 8, 2, 16 + 2 * 2 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needed);
    Renderer renderer;
    renderer.Connect(MediaType(*c.subtype, c.width, -c.height));
    // A sample of exactly the needed length must pass, so together with the one-byte-shorter
    // sample below this pins the limit from both sides.
    ASSERT_EQ(renderer.Render(Counting(c.needed, 1)), win32::S_OK);
    // The accepted sample set the flag. It is cleared by hand so that the refused sample would be
    // caught setting it again.
    renderer->FrameReady = 0;
    const std::vector<std::uint8_t> before = renderer.Frame();
    // The start of 50 differs from the first sample's 1, so even a partly written frame would
    // differ from the snapshot.
    EXPECT_EQ(renderer.Render(Counting(c.needed - 1, 50)), win32::E_INVALIDARG);
    EXPECT_EQ(renderer->FrameReady, 0);
    EXPECT_EQ(renderer.Frame(), before);
  }
  Renderer renderer;
  EXPECT_EQ(renderer->DoRenderSample(nullptr), win32::E_POINTER);
}

TEST_F(MovieFrameRendererTest, YuvWithShadersKeepsPlanesAndTheFirstPictureOnly) {
  // The device has to be in place before Connect, because the choice between planes and plain RGB
  // is already made, and the buffers allocated, when Connect returns.
  ShaderModel shaders(300);
  constexpr int kWidth = 8;
  constexpr int kHeight = 4;
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_YV12, kWidth, kHeight));
  EXPECT_EQ(renderer->NoPlaneSplit, 0);
  // The height is positive, yet the picture is not treated as bottom-up: for this YUV type the
  // sign does not flip the rows.
  EXPECT_EQ(renderer->BottomUp, 0);
  EXPECT_EQ(renderer->LumaWidth, 8);
  EXPECT_EQ(renderer->LumaHeight, 4);
  EXPECT_EQ(renderer->LumaPitch, 8);
  EXPECT_EQ(renderer->ChromaWidth, 4);
  EXPECT_EQ(renderer->ChromaHeight, 2);
  // Chroma is stored as interleaved pairs, so 4 samples across take 8 bytes. The chroma plane
  // follows 8 * 4 = 32 bytes of luma in the same buffer.
  EXPECT_EQ(renderer->ChromaPitch, 8);
  ASSERT_NE(renderer->PlaneBuffer, nullptr);
  EXPECT_EQ(renderer->ChromaPlane, renderer->PlaneBuffer + 32);

  // 48 bytes: 32 of luma, then 8 of V, then 8 of U.
  const std::size_t size = kWidth * kHeight * 3 / 2;
  const std::vector<ds::BYTE> first = Counting(size, 3);
  const std::vector<ds::BYTE> second = Counting(size, 90);
  ASSERT_EQ(renderer.Render(first), win32::S_OK);
  const std::vector<std::uint8_t> firstRgb = renderer.Frame();
  ASSERT_EQ(renderer.Render(second), win32::S_OK);
  EXPECT_EQ(renderer.Frame(), firstRgb);
  // The planes hold the second picture: luma as it came, then U, V pairs
  // (the sample has its V plane before its U plane).
  EXPECT_TRUE(std::equal(second.begin(), second.begin() + 32, renderer->PlaneBuffer));
  for (int row = 0; row < 2; ++row) {
    for (int pair = 0; pair < 4; ++pair) {
      // For row 1, pair 2 the stored pair lies at chroma offset 8 + 4 = 12. Its U comes from
      // sample byte 32 + 8 + 4 + 2 = 46 and its V from byte 32 + 4 + 2 = 38.
      const std::uint8_t* at = renderer->ChromaPlane + row * 8 + pair * 2;
      EXPECT_EQ(at[0], second[32 + 8 + row * 4 + pair]);
      EXPECT_EQ(at[1], second[32 + row * 4 + pair]);
    }
  }
}

TEST_F(MovieFrameRendererTest, YuvWithoutShadersConvertsEveryPicture) {
  constexpr int kWidth = 4;
  constexpr int kHeight = 2;
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_YUY2, kWidth, kHeight));
  EXPECT_EQ(renderer->NoPlaneSplit, 1);
  EXPECT_EQ(renderer->PlaneBuffer, nullptr);
  // Two different pictures go through the same renderer, so a frame that stayed at the first one
  // would fail on the second turn.
  for (const int start : {0, 77}) {
    const std::vector<ds::BYTE> sample = Counting(kWidth * 2 * kHeight, start);
    ASSERT_EQ(renderer.Render(sample), win32::S_OK);
    // Each pixel by BT.601 full range from its Y and the pair's U and V.
    const std::vector<std::uint8_t> frame = renderer.Frame();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // A group is four bytes, Y0 U Y1 V, shared by two pixels. Pixel x = 3, y = 1 uses the
        // group at byte 8 + 4 = 12 and takes its luma from byte 14.
        const ds::BYTE* group = sample.data() + y * kWidth * 2 + (x / 2) * 4;
        const double luma = group[(x % 2) * 2];
        const double u = group[1] - 128.0;
        const double v = group[3] - 128.0;
        // In the order of the frame's bytes: blue, green, red.
        const double expected[3] = {luma + 1.772 * u, luma - 0.344 * u - 0.714 * v, luma + 1.402 * v};
        for (int c = 0; c < 3; ++c) {
          // The clamp matters for this data. With start 0 the first pixel has Y 0, U 7, V 21,
          // which gives about -214, 118 and -150, so blue and red must both come out as 0. The
          // tolerance of 1 below leaves room for integer rounding in the converter.
          const double clamped = std::min(255.0, std::max(0.0, expected[c]));
          EXPECT_NEAR(frame[(y * kWidth + x) * 4 + c], clamped, 1.0) << x << "," << y << " channel " << c;
        }
        EXPECT_EQ(frame[(y * kWidth + x) * 4 + 3], 255);
      }
    }
  }
}

// Planes are kept only for a device that draws with shaders of model 2.0
// or later; any other YUV stream gets a fresh RGB picture every time.
TEST_F(MovieFrameRendererTest, TheDevicesShadersDecideWhetherPlanesAreKept) {
  struct Case {
    int model;
    bool shadersInUse;
    bool planes;
  };
  // Both conditions are needed: model 100 with shaders in use is too old, and model 200 with
  // shaders not in use does not count either.
  const Case cases[] = {{0, false, false}, {100, true, false}, {200, false, false}, {200, true, true},
                        {500, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + (c.shadersInUse ? " with shaders" : " without shaders"));
    ShaderModel device(c.model, c.shadersInUse);
    Renderer renderer;
    renderer.Connect(MediaType(ds::MEDIASUBTYPE_NV12, 4, 2));
    EXPECT_EQ(renderer->NoPlaneSplit, c.planes ? 0 : 1);
    EXPECT_EQ(renderer->PlaneBuffer != nullptr, c.planes);
    ASSERT_EQ(renderer.Render(Counting(12, 1)), win32::S_OK);
    const std::vector<std::uint8_t> first = renderer.Frame();
    ASSERT_EQ(renderer.Render(Counting(12, 60)), win32::S_OK);
    // Kept planes leave the RGB frame at the first picture, so equality after a second, different
    // sample tells which path the filter took. A 4x2 NV12 sample is 8 luma bytes plus 4 of chroma.
    EXPECT_EQ(renderer.Frame() == first, c.planes);
  }
}

// NV11 cuts chroma to a quarter across but not down: 640 / 4 = 160 pairs of 2 bytes make a pitch
// of 320, and both rows keep their own chroma.
TEST_F(MovieFrameRendererTest, Nv11OfWidth640HasQuarterWidthChromaRows) {
  ShaderModel shaders(200);
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_NV11, 640, 2));
  EXPECT_EQ(renderer->ChromaWidth, 160);
  EXPECT_EQ(renderer->ChromaHeight, 2);
  EXPECT_EQ(renderer->ChromaPitch, 320);
}

TEST_F(MovieFrameRendererTest, Rgb8ShowsItsOwnPaletteWithFullAlpha) {
  MediaType media(ds::MEDIASUBTYPE_RGB8, 4, 1, ds::MEDIATYPE_Video, ds::FORMAT_VideoInfo, 1024);
  for (int i = 0; i < 256; ++i) {
    // The palette follows the header directly, 4 bytes per entry in the order blue, green, red,
    // unused.
    ds::BYTE* entry = media.format.data() + sizeof(ds::VIDEOINFOHEADER) + i * 4;
    entry[0] = static_cast<ds::BYTE>(i);
    entry[1] = static_cast<ds::BYTE>(255 - i);
    entry[2] = static_cast<ds::BYTE>(i / 2);
    // Zero in the source proves that the 255 expected below is set by the filter's code and not
    // copied from the media type.
    entry[3] = 0;
  }
  Renderer renderer;
  renderer.Connect(media);
  RuZiv::ColorFormat format{};
  RuZiv::MovieFrameKind_InitFormat(renderer->FrameKind, 0, renderer->Palette, &format);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(format.palette[i][0], i);
    EXPECT_EQ(format.palette[i][1], 255 - i);
    EXPECT_EQ(format.palette[i][2], i / 2);
    EXPECT_EQ(format.palette[i][3], 255);
  }
}

// A movie record over a renderer, as the hand-over sees it.
struct HandOverMovie {
  RuZiv::MovieHandleData record{};
  RuZiv::MovieDsPlayer player;
  // Stands in for an opened movie without a filter graph or plane graphs. It holds a bare pointer
  // to the renderer, so the Renderer must be declared first and outlive it.
  explicit HandOverMovie(MovieFrameRenderer* renderer) {
    player.Renderer = renderer;
    player.Graph = nullptr;
    record.DsPlayer = &player;
    record.YPlaneGraph = record.UVPlaneGraph = -1;
  }
  // The members are destroyed in reverse order, player before record, so the record must drop its
  // pointer before the player is gone.
  ~HandOverMovie() { record.DsPlayer = nullptr; }
};

TEST_F(MovieFrameRendererTest, WithoutACallbackTheFrameIsMarkedNewButNotTaken) {
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_RGB32, 2, -2));
  ASSERT_EQ(renderer.Render(Counting(16)), win32::S_OK);
  HandOverMovie movie(renderer.filter);
  RuZiv::Movie_Win_HandOverFrame(&movie.record);
  EXPECT_EQ(movie.record.NewFrame, 1);
  // The hand-over uses up the ready flag even though no pixels were copied, so the same frame is
  // not reported as new again.
  EXPECT_EQ(renderer->FrameReady, 0);
  EXPECT_EQ(movie.record.FrameImage, nullptr);
  EXPECT_TRUE(movie.player.Frame.empty());
}

// The callback is a plain function pointer and cannot capture, so its results go into globals.
// Each test that uses them resets the count first.
int g_Calls = 0;
std::vector<std::uint8_t> g_Seen;
int RememberFrame(RuZiv::MovieHandleData* movie, std::intptr_t) {
  ++g_Calls;
  const RuZiv::BaseImage* image = movie->FrameImage;
  // Copies the pixels during the call, so that the test can compare them after the hand-over has
  // returned.
  g_Seen.assign(image->pixels, image->pixels + image->pitch * image->height);
  return 0;
}

TEST_F(MovieFrameRendererTest, HandsTheNewestFrameOverOnceThroughTheCallback) {
  g_Calls = 0;
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_RGB24, 3, -2));
  HandOverMovie movie(renderer.filter);
  movie.record.FrameCallback = &RememberFrame;
  // Rows of ((3 + 1) x 3) rounded down to a multiple of 4 bytes.
  ASSERT_EQ(renderer.Render(Counting(24, 1)), win32::S_OK);
  // The second sample replaces the first before anything is taken, so the first is never handed
  // over.
  ASSERT_EQ(renderer.Render(Counting(24, 2)), win32::S_OK);
  RuZiv::Movie_Win_HandOverFrame(&movie.record);
  // Nothing was rendered since the last hand-over, so this one must not reach the callback.
  RuZiv::Movie_Win_HandOverFrame(&movie.record);
  EXPECT_EQ(g_Calls, 1);
  EXPECT_EQ(g_Seen, Counting(24, 2));
  EXPECT_EQ(movie.record.FrameImage, &movie.record.WinFrameImage);
  EXPECT_EQ(movie.record.WinFrameImageBorrowed, 1);
  EXPECT_EQ(movie.record.WinFrameImage.width, 3);
  EXPECT_EQ(movie.record.WinFrameImage.pitch, 12);
  EXPECT_EQ(movie.record.WinFrameImage.format.colorBits, 24);
  // The movie's pixels are its own, not the filter's.
  EXPECT_NE(movie.record.WinFrameImage.pixels, renderer->FrameBuffer);
}

// A device whose shaders turn planes into colour, but whose plane graphs
// cannot be made: the hand-over converts the planes it took into the frame
// image, so the callback gets the newest picture and not the first one,
// which is all the filter made its RGB frame of.
TEST_F(MovieFrameRendererTest, PlanesThePlaneGraphsCannotTakeReachTheCallbackConverted) {
  ShaderModel shaders(300);
  // Set before Connect, so the filter still chooses planes while the movie later fails to make its
  // graphs for them.
  shaders.RefusePlaneGraphs();
  constexpr int kWidth = 8;
  constexpr int kHeight = 4;
  g_Calls = 0;
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_YV12, kWidth, kHeight));
  ASSERT_NE(renderer->PlaneBuffer, nullptr);
  HandOverMovie movie(renderer.filter);
  movie.record.FrameCallback = &RememberFrame;
  const std::size_t size = kWidth * kHeight * 3 / 2;
  const std::vector<ds::BYTE> second = Counting(size, 90);
  ASSERT_EQ(renderer.Render(Counting(size, 3)), win32::S_OK);
  // Takes the first picture separately, so the next hand-over has to convert again instead of
  // passing its first conversion.
  RuZiv::Movie_Win_HandOverFrame(&movie.record);
  ASSERT_EQ(renderer.Render(second), win32::S_OK);
  RuZiv::Movie_Win_HandOverFrame(&movie.record);
  EXPECT_EQ(g_Calls, 2);
  EXPECT_EQ(movie.record.YPlaneGraph, -1);
  EXPECT_EQ(movie.record.UVPlaneGraph, -1);
  RuZiv::BaseImage expected{};
  ASSERT_EQ(RuZiv::BaseImage_CreateXRGB8(kWidth, kHeight, &expected), 0);
  // The reference is converted straight from the YV12 sample, without the filter's plane split, so
  // a mistake in splitting or in swapping U and V shows as a difference.
  RuZiv::MovieFrame_YuvToRgbKind2(second.data(), kWidth, kHeight, &expected);
  const RuZiv::BaseImage& image = movie.record.WinFrameImage;
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  // The two images may have different pitches, so rows are compared one at a time over their 32
  // visible bytes.
  for (int y = 0; y < kHeight; ++y) {
    EXPECT_TRUE(std::equal(image.pixels + y * image.pitch, image.pixels + y * image.pitch + kWidth * 4,
                           expected.pixels + y * expected.pitch))
        << "row " << y;
  }
  RuZiv::BaseImage_Release(&expected);
}

std::atomic<std::uint64_t> g_Sum{0};
std::atomic<int> g_Taken{0};
// Touches every byte of the image, padding included, so that a freed or too small buffer is
// noticed at whichever byte is bad. The sum goes to a global so that the reads have a visible
// result.
int SumFrame(RuZiv::MovieHandleData* movie, std::intptr_t) {
  const RuZiv::BaseImage* image = movie->FrameImage;
  std::uint64_t sum = 0;
  for (int i = 0; i < image->pitch * image->height; ++i) sum += image->pixels[i];
  g_Sum += sum;
  ++g_Taken;
  return 0;
}

// The streaming thread writes pictures and the opening thread changes the
// media type (which frees and remakes the buffers) while the main thread
// takes frames and reads every pixel: under the address sanitizer a read
// of a freed or half-grown buffer fails the test.
TEST_F(MovieFrameRendererTest, TypeChangesWhileFramesAreTakenNeverPullBuffersAway) {
  g_Taken = 0;
  Renderer renderer;
  renderer.Connect(MediaType(ds::MEDIASUBTYPE_RGB32, 8, 8));
  HandOverMovie movie(renderer.filter);
  movie.record.FrameCallback = &SumFrame;
  std::atomic<bool> changed{false};
  std::atomic<bool> stop{false};
  // The sample is sized for 32x32, 4096 bytes, while 8x8 needs only 256. It is long enough for
  // whichever type is in force, so no sample is turned down as short while the type changes.
  std::thread streaming([&] {
    int i = 0;
    while (!stop) renderer.Render(Counting(32 * 32 * 4, i++));
  });
  std::thread opening([&] {
    for (int i = 0; i < 400; ++i) {
      // The renderer starts at 8x8 and the first turn asks for 32x32, so every turn really changes
      // the size and the frame switches between 256 and 4096 bytes.
      const int side = i % 2 == 0 ? 32 : 8;
      MediaType media(ds::MEDIASUBTYPE_RGB32, side, side);
      // Check comes before set, as when a pin connects. No lock is taken here, so any guarding
      // against the other two threads has to happen inside the filter and the hand-over.
      renderer->CheckMediaType(&media.type);
      renderer->SetMediaType(&media.type);
    }
    changed = true;
  });
  // Waits for both the last type change and 50 taken frames; the streaming thread keeps running
  // after the changes end, so the count can still be reached. This is EXPECT and not ASSERT
  // because a timeout must still go on to the joins below: destroying a joinable std::thread ends
  // the process.
  EXPECT_TRUE(test_support::SpinUntil([&] {
    RuZiv::Movie_Win_HandOverFrame(&movie.record);
    if (movie.record.FrameImage != nullptr) {
      const RuZiv::BaseImage* image = movie.record.FrameImage;
      EXPECT_GE(movie.player.Frame.size(), static_cast<std::size_t>(image->pitch * image->height));
    }
    return changed && g_Taken >= 50;
  }));
  // Must come before the join of the streaming thread, whose loop ends only on this flag. Both
  // threads use locals of this test by reference, so they have to finish before it returns.
  stop = true;
  opening.join();
  streaming.join();
}

}  // namespace
