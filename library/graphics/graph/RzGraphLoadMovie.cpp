// A source that no image decoder takes is tried as a movie: the movie is
// opened for the graph, and the graph is made at the movie's frame size
// as a movie texture that each new frame is written into.

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

namespace {

// The layer's Theora frames are drawn into the graph on Direct3D 9; other
// movies when a shader can unpack their frames.
bool MovieGraphDrawable(const MovieHandleData& movie) {
  if (movie.IsTheora != 0 && g_GraphicsHardware.activeApi == kGraphicsApiD3D9) return true;
  return movie.AlphaInRightHalf == 0 && Graphics_Hardware_SupportedShaderModel() > 0 &&
         movie.AlphaFrameFormat == 0;
}

}  // namespace

int Graphics_Graph_LoadJob(const GraphLoadRequest* request, ObjectHandle handle, const char16_t* name,
                           const void* fileImage, int fileImageSize, int ignoredOption, int movieOption,
                           int noWait) {
  int width = 0;
  int height = 0;
  const int movie = Movie_Open(handle, &request->movieOpenOptions, name, fileImage, fileImageSize, &width,
                               &height, movieOption, 0, noWait);
  if (movie < 0) {
    if (name != nullptr) Log_Printf(u"Image File Load Error : %s \n", name);
    return -1;
  }
  const MovieHandleData* record = Movie_GetHandleRecord(movie);
  MovieHandleData info{};
  if (record != nullptr) info = *record;
  GraphCreateParams params = request->create;
  const int screenBits = Graphics_Screen_GetColorBits();
  params.colorBits = screenBits != 0 ? screenBits : 16;
  params.alphaChannel = info.AlphaFrameFormat != 0 ? 1 : 0;
  params.channelCount = params.channelBits = params.alphaTest = params.cubeMap = 0;
  params.managed = params.mipLevels = params.option7 = 0;
  params.movieTexture = 1;
  params.reserved92 = 1;
  const int halfAlpha = info.AlphaInRightHalf != 0 ? 1 : 0;
  const int alpha = halfAlpha != 0 || params.alphaChannel != 0 ? 1 : 0;
  if (MovieGraphDrawable(info)) {
    params.drawable = 1;
    params.drawableFloat = params.depthBuffer = 0;
    params.drawableMipLevels = params.drawableChannelCount = 0;
    // A drawable graph takes its alpha from here: a movie that carries
    // alpha would otherwise lose it (on Direct3D 9, where every Theora
    // movie's graph is drawable).
    params.drawableAlpha = alpha;
  }
  if (Graphics_Graph_CreateStore(&params, handle, halfAlpha != 0 ? width / 2 : width, height, ignoredOption,
                                 alpha, 0, 0, 0, -1, noWait) < 0) {
    Log_Printf(u"Graph Handle Setup Error : %s", name != nullptr ? name : u"");
    Handle_DeleteAnyType(movie);
    return -1;
  }
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph != nullptr && graph->original != nullptr) graph->original->movie = movie;
  Movie_SetFrameCallback(movie, &Graphics_GraphMovie_UpdateFrame, handle);
  return 0;
}

}  // namespace RuZiv
