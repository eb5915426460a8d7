#pragma once
// What the movies ask of the graphics layer above them. A movie frame can
// reach its graph as two plane graphs (luma, and chroma as U, V pairs)
// that the device turns into colour with a pixel shader; whether the
// device can, and the plane graphs themselves, are graphics' to answer.
// Graphics fills this table in when the program starts
// (library/graphics/graph/RzGraphMovieHooks.cpp); with an empty entry
// (a program without graphics) every frame stays a base image.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

struct MovieGraphicsHooks {
  // The drawing device's shader model: 200 or more lets a pixel shader
  // turn planes into colour; 0 without a device.
  int (*shaderModel)();
  // 1 while the active back end draws with programmable shaders.
  int (*shadersInUse)();
  // A new empty graph of width x height with `channels` 8-bit channels;
  // -1 when it cannot be made. `async` marks a call from a loading job.
  ObjectHandle (*makePlaneGraph)(int width, int height, int channels, int async);
  // The whole of `plane` into the graph at (0, 0). 0 or -1.
  int (*writePlaneGraph)(ObjectHandle graph, const BaseImage* plane, int async);
};

extern MovieGraphicsHooks g_MovieGraphicsHooks;

// The device's shader model (0 without graphics).
int Movie_DeviceShaderModel();
// Frames go to the graph as plane graphs: the back end draws with shaders
// and its model is 200 or more, so the filter that turns the planes into
// colour runs on the device.
bool Movie_PlanesOnDevice();

// One plane of `channels` 8-bit channels per pixel: width x height
// pixels, rows `pitch` bytes apart.
struct MoviePlane {
  const std::uint8_t* pixels;
  int width;
  int height;
  int pitch;
  int channels;
};

// Writes `luma` into the plane graph *yGraph and `chroma` into *uvGraph,
// first making each graph that is -1; a graph's delete notification sets
// its handle back to -1, so a graph deleted behind the movie's back is
// made again next time. 0; -1 when a graph cannot be made or written,
// and both graphs are then deleted (-1), so that the frame goes to the
// graph as an image rather than as a luma graph without its colour.
int Movie_WritePlaneGraphs(ObjectHandle* yGraph, ObjectHandle* uvGraph, const MoviePlane& luma,
                           const MoviePlane& chroma, int async);

}  // namespace RuZiv
