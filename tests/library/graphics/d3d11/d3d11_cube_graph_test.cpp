// Cube-map graphs on Direct3D 11 (the OpenGL device, llvmpipe), driven
// through the front end: a six-face image sent into a drawable cube graph
// comes back face for face, and a face made the draw target takes its
// drawing alone; each face drawn in turn shows what the software path draws
// into a plain graph of the face's size. Each face reports its pixels
// equal / within 2 per channel / beyond.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kCubeFaceCount = 6;
constexpr int kFaceSide = 16;

class D3D11CubeGraphTest : public D3D11StartTest {
 protected:
  static void StartOn(int api) {
    PrepareGraphicsStart(api);
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, api) << d3d11::LastDeviceFailure();
  }
  static void Stop() {
    Graphics_Terminate();
    BaseImage_Terminate();
  }
  // A drawable 32-bit graph of kFaceSide a side; a cube when asked (the
  // software path makes every graph plain).
  static ObjectHandle DrawableGraph(bool cube) {
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    params.cubeMap = cube ? 1 : 0;
    return Graphics_Graph_MakeEmpty(&params, kFaceSide, kFaceSide, 0, 0, 0, 0, 0);
  }
};

// Face f's drawing: a background, a box, the pattern graph and a line, each
// placed and coloured by the face.
int DrawFace(int f, ObjectHandle pattern) {
  int result = Graphics_Prim_FillBox(0, 0, kFaceSide, kFaceSide, ColorFormat_ScreenColor(40 * f, 90, 220 - 30 * f));
  result |= Graphics_Prim_FillBox(1 + f, 2, 9 + f, 7 + f, ColorFormat_ScreenColor(200, 20 * f, 60));
  result |= Graphics_Graph_DrawAt(2 * f, 9, pattern, 0);
  result |= Graphics_Prim_Line(0, 15 - f, kFaceSide, 15 - f, ColorFormat_ScreenColor(255, 255, 40 * f), 1);
  return result;
}

// Opaque texels from a seed for the six faces, one face after another.
std::vector<std::uint32_t> SeededFaces(std::uint32_t seed) {
  std::vector<std::uint32_t> argb;
  std::uint32_t state = seed;
  for (int i = 0; i < kFaceSide * kFaceSide * kCubeFaceCount; ++i) {
    state = state * 1664525u + 1013904223u;
    argb.push_back(0xFF000000u | state >> 8);
  }
  return argb;
}

// A six-face image sent into a drawable cube graph reads back face for
// face; face 3 made the draw target takes a box over a background while
// the other five keep the image.
TEST_F(D3D11CubeGraphTest, EachFaceHoldsItsImageAndAFaceDrawnIntoTakesTheDrawingAlone) {
  StartOn(kGraphicsApiD3D11);
  const ObjectHandle cube = DrawableGraph(true);
  ASSERT_GT(cube, 0);
  ASSERT_NE(Graphics_Graph_Lookup(cube)->original->request.cubeMap, 0);
  std::vector<std::uint32_t> argb = SeededFaces(11);
  BaseImage image{};
  ColorFormat_InitARGB8(&image.format);
  image.width = kFaceSide;
  image.height = kFaceSide;
  image.pitch = kFaceSide * 4;
  image.pixels = reinterpret_cast<std::uint8_t*>(argb.data());
  image.cubeFlag = kCubeFaceCount;
  EXPECT_EQ(Graphics_Graph_TransferBaseImage(&image, nullptr, 0, 0, cube, 0, 0), 0);
  std::vector<PathPicture> faces(kCubeFaceCount);
  for (int face = 0; face < kCubeFaceCount; ++face) {
    for (int i = 0; i < kFaceSide * kFaceSide; ++i)
      faces[face].push_back(argb[static_cast<std::size_t>(face) * kFaceSide * kFaceSide + i] & 0xFFFFFFu);
    EXPECT_EQ(ReadTargetPicture(cube, kFaceSide, face), faces[face]) << "face " << face;
  }

  constexpr int kDrawnFace = 3;
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(0, cube, kDrawnFace, 0), 0);
  EXPECT_EQ(Graphics_Prim_FillBox(0, 0, kFaceSide, kFaceSide, ColorFormat_ScreenColor(0x10, 0x20, 0x30)), 0);
  EXPECT_EQ(Graphics_Prim_FillBox(2, 1, 6, 4, ColorFormat_ScreenColor(0xC0, 0x80, 0x40)), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  for (int y = 0; y < kFaceSide; ++y)
    for (int x = 0; x < kFaceSide; ++x) faces[kDrawnFace][y * kFaceSide + x] = x >= 2 && x < 6 && y >= 1 && y < 4 ? 0xC08040u : 0x102030u;
  for (int face = 0; face < kCubeFaceCount; ++face)
    EXPECT_EQ(ReadTargetPicture(cube, kFaceSide, face), faces[face]) << "face " << face;
  Stop();
}

// Every face of a cube graph drawn in turn as the draw target, against the
// same drawing on the software path into a plain graph: no pixel differs
// by more than 2 in any channel.
TEST_F(D3D11CubeGraphTest, EveryFaceDrawnShowsWhatTheSoftwarePathDraws) {
  std::vector<PathPicture> pictures[2];
  for (const bool hardware : {false, true}) {
    StartOn(hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    const ObjectHandle pattern = MakePatternGraph(8, 6);
    const ObjectHandle target = DrawableGraph(hardware);
    ASSERT_GT(target, 0);
    for (int face = 0; face < kCubeFaceCount; ++face) {
      ASSERT_EQ(hardware ? Graphics_DrawTarget_SetMulti(0, target, face, 0) : Graphics_DrawTarget_Set(target), 0);
      g_SystemWin.started = 1;
      EXPECT_EQ(DrawFace(face, pattern), 0) << "face " << face;
      g_SystemWin.started = 0;
      ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
      if (!hardware) pictures[0].push_back(ReadTargetPicture(target, kFaceSide));
    }
    for (int face = 0; hardware && face < kCubeFaceCount; ++face)
      pictures[1].push_back(ReadTargetPicture(target, kFaceSide, face));
    Stop();
  }
  PrintDifferenceHeader("cube face");
  for (int face = 0; face < kCubeFaceCount; ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    ASSERT_EQ(pictures[0][face].size(), static_cast<std::size_t>(kFaceSide * kFaceSide));
    ASSERT_EQ(pictures[1][face].size(), pictures[0][face].size());
    const PathDifference d = ComparePictures(pictures[0][face], pictures[1][face], kFaceSide);
    PrintDifferenceRow(("face " + std::to_string(face)).c_str(), "opaque", d);
    EXPECT_EQ(d.beyond, 0) << d.first;
  }
}

}  // namespace
}  // namespace graphics_test
