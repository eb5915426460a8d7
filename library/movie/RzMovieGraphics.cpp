/*
 * Carries a movie frame's luma and chroma planes to the graphics layer through the
 * g_MovieGraphicsHooks table. Movie_PlanesOnDevice tells whether the device can combine them, and
 * Movie_WritePlaneGraphs makes and fills the two graphs. Empty hooks lead to a plain "no" or -1
 * rather than a call.
 */
#include "library/movie/RzMovieGraphics.h"

#include <initializer_list>

#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

namespace {

// A pixel shader of model 2.0 or later turns the planes into colour.
constexpr int kPlaneShaderModel = 200;

// Makes the plane graph when *graph is -1, then writes the plane into it.
int WritePlaneGraph(ObjectHandle* graph, const MoviePlane& plane, int async) {
  if (g_MovieGraphicsHooks.makePlaneGraph == nullptr || g_MovieGraphicsHooks.writePlaneGraph == nullptr)
    return -1;
  if (*graph < 0) {
    *graph = g_MovieGraphicsHooks.makePlaneGraph(plane.width, plane.height, plane.channels, async);
    if (*graph < 0) {
      *graph = -1;
      return -1;
    }
    // Registers the address of the caller's handle variable, which must therefore stay in place as
    // long as the graph lives.
    Handle_SetDeleteNotify(*graph, graph);
  }
  BaseImage image{};
  ColorFormat_InitMasks(&image.format, 0, 0, 0, 0, 0, plane.channels, 8, 0);
  image.width = plane.width;
  image.height = plane.height;
  image.pitch = plane.pitch;
  // The image only borrows the plane's pixels for this call; the hook takes it as const.
  image.pixels = const_cast<std::uint8_t*>(plane.pixels);
  return g_MovieGraphicsHooks.writePlaneGraph(*graph, &image, async) < 0 ? -1 : 0;
}

}  // namespace

MovieGraphicsHooks g_MovieGraphicsHooks{};

int Movie_DeviceShaderModel() {
  return g_MovieGraphicsHooks.shaderModel != nullptr ? g_MovieGraphicsHooks.shaderModel() : 0;
}

bool Movie_PlanesOnDevice() {
  // The null test must come first, as it guards the call. Model 200 passes, 199 does not.
  return g_MovieGraphicsHooks.shadersInUse != nullptr && g_MovieGraphicsHooks.shadersInUse() != 0 &&
         Movie_DeviceShaderModel() >= kPlaneShaderModel;
}

int Movie_WritePlaneGraphs(ObjectHandle* yGraph, ObjectHandle* uvGraph, const MoviePlane& luma,
                           const MoviePlane& chroma, int async) {
  // A luma failure skips the chroma write, yet both handles are still cleaned up below.
  if (WritePlaneGraph(yGraph, luma, async) == 0 && WritePlaneGraph(uvGraph, chroma, async) == 0) return 0;
  for (ObjectHandle* graph : {yGraph, uvGraph}) {
    if (*graph >= 0) Handle_DeleteAnyType(*graph);
    *graph = -1;
  }
  return -1;
}

}  // namespace RuZiv
