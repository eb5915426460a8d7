// Graphics' answers to what the movies below it ask
// (library/movie/RzMovieGraphics.h): whether the device turns a frame's
// plane graphs into colour, and the plane graphs themselves. They are put
// in place while the program starts: every program that links
// library_graphics keeps this file (see library/graphics/CMakeLists.txt).

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/hardware3d/RzGraphicsUserShader.h"
#include "library/movie/RzMovieGraphics.h"

namespace RuZiv {

namespace {

int ShadersInUse() { return g_GraphicsState.shadersAvailable != 0 ? 1 : 0; }

// 32-bit colour depth, no alpha, `channels` channels of 8 bits.
ObjectHandle MakePlaneGraph(int width, int height, int channels, int async) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  params.channelCount = channels;
  params.channelBits = 8;
  return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, async);
}

int WritePlaneGraph(ObjectHandle graph, const BaseImage* plane, int async) {
  return Graphics_Graph_WriteImageRect(0, 0, plane->width, plane->height, 0, 0, graph, plane, nullptr, 0, 0,
                                       0, async);
}

int InstallMovieGraphicsHooks() {
  g_MovieGraphicsHooks = MovieGraphicsHooks{
      .shaderModel = &Graphics_Shader_SupportedModel,
      .shadersInUse = &ShadersInUse,
      .makePlaneGraph = &MakePlaneGraph,
      .writePlaneGraph = &WritePlaneGraph,
  };
  return 0;
}

[[maybe_unused]] const int g_MovieHooksInstalled = InstallMovieGraphicsHooks();

}  // namespace

}  // namespace RuZiv

// Named by library_graphics's link options so that the linker keeps this
// file in every program that links the room, and with it the hooks above.
extern "C" const int RuZiv_MovieGraphicsHooksAnchor = 0;
