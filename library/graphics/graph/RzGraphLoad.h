#pragma once
// Loading graphs from image sources: a file name, an image file held in
// memory (with its alpha file image), a bitmap, or ready base images. Every
// load runs through one GraphLoadRequest: the source becomes base images,
// the graph is created (or refilled) from them and keeps its source for the
// restore after a device loss.
//
// Results: a new handle (0 when reloading) or 0 on success, -1 on failure.

#include <cstdint>

#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphLoadRequest.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

// Result codes of an image source load.
inline constexpr int kImageSourceNone = -1;
inline constexpr int kImageSourceWithAlpha = 0;
inline constexpr int kImageSourceColourOnly = 1;

struct GraphImageSource {
  // 1: the images below were loaded here and are released with the source.
  std::int32_t owned;
  std::int32_t result;
  BaseImage* image;
  BaseImage* alphaImage;
  // 1: the caller's base images were mirrored and are mirrored back.
  std::int32_t mirrored;
  BaseImage storage[2];
};

// Loads the request's first source present into base images, mirrored
// when the request's flipHorizontal is 1. out->result says what loaded.
int Graphics_ImageSource_Load(GraphImageSource* out, const GraphLoadRequest* request);
// Releases what the load made; the caller's own base images come back
// unmirrored.
int Graphics_ImageSource_Release(GraphImageSource* source, const GraphLoadRequest* request);

// A request of the settings part of `settings` (the current settings when
// null) with every source field zero and the given options.
GraphLoadRequest Graphics_GraphLoadRequest_FromSettings(const GraphLoadRequest* settings, int reload,
                                                        ObjectHandle handle, int ignoredOption, int flipHorizontal,
                                                        int movieOption);

// What a graph loaded by the request keeps: its file name or file image,
// else the given base images.
GraphSourceToKeep Graphics_GraphLoadRequest_SourceToKeep(const GraphLoadRequest* request, const BaseImage* image,
                                                         const BaseImage* alphaImage);

// The load itself into request->handle. 0 or -1.
int Graphics_Graph_LoadCore(GraphLoadRequest* request, int noWait);
// Opens the source (a file name or a file image) as a movie shown in the
// graph and makes the graph at the movie's frame size. 0, or -1 (logged)
// when the movie does not open or the graph cannot be made.
int Graphics_Graph_LoadJob(const GraphLoadRequest* request, ObjectHandle handle, const char16_t* name,
                           const void* fileImage, int fileImageSize, int ignoredOption, int movieOption, int noWait);
// Makes the handle (unless reloading) and runs the load now, or as a
// loader job when async is set and noWait is not.
ObjectHandle Graphics_Graph_LoadRequest(GraphLoadRequest* request, int async, int noWait);

ObjectHandle Graphics_Graph_LoadFromParamsA(const GraphLoadRequest* settings, int reload, ObjectHandle handle,
                                            const char16_t* fileName, int ignoredOption, int flipHorizontal,
                                            int movieOption, int async, int noWait);
ObjectHandle Graphics_Graph_LoadFromParamsB(const GraphLoadRequest* settings, int reload, ObjectHandle handle,
                                            const void* fileImage, int fileImageSize, const void* alphaFileImage,
                                            int alphaFileImageSize, int ignoredOption, int flipHorizontal,
                                            int async);
ObjectHandle Graphics_Graph_LoadFromParamsC(const GraphLoadRequest* settings, int reload, ObjectHandle handle,
                                            BaseImage* baseImage, BaseImage* alphaBaseImage, int ignoredOption,
                                            int flipHorizontal, int async, int noWait);

// ---- Divided loads -----------------------------------------------------------

// The divided load itself: the source cut into request->divHandles. 0 or -1.
int Graphics_Graph_LoadFromSource(GraphLoadRequest* request, int noWait);
// Makes the part handles (unless reloading) and runs the divided load; on
// failure every new part is deleted and its entry set to -1.
int Graphics_Graph_LoadDividedCore(GraphLoadRequest* request, int async, int noWait);
int Graphics_Graph_LoadDividedFromParams(const GraphLoadRequest* settings, int reload, const void* fileImage,
                                         int fileImageSize, int count, int countX, int countY, int floatPositions,
                                         int partWidth, float partWidthF, int partHeight, float partHeightF,
                                         ObjectHandle* handles, int ignoredOption, int flipHorizontal,
                                         const void* alphaFileImage, int alphaFileImageSize, int async, int noWait);

// ---- Public fronts (asynchronous when the layer's switch is on) ---------------

ObjectHandle Graphics_Graph_LoadFileImage(const void* fileImage, int fileImageSize, const void* alphaFileImage,
                                          int alphaFileImageSize, int ignoredOption, int flipHorizontal);
int Graphics_Graph_ReloadFileImage(const void* fileImage, int fileImageSize, ObjectHandle handle,
                                   const void* alphaFileImage, int alphaFileImageSize, int ignoredOption,
                                   int flipHorizontal);
ObjectHandle Graphics_Graph_LoadFileOpt(const char16_t* fileName, int ignoredOption, int flipHorizontal,
                                        int movieOption);
// 8-bit names are converted from the narrow to the wide code page first.
ObjectHandle Graphics_Graph_LoadFileOptA(const char* fileName, int ignoredOption, int flipHorizontal, int movieOption);
// Options (flag == 0, 0, 0).
ObjectHandle Graphics_Graph_LoadFileAFlag(const char* fileName, int flag);
// A blend graph: the blendGraph setting is 1 for this load only.
ObjectHandle Graphics_Graph_LoadFileForced(const char16_t* fileName);
ObjectHandle Graphics_Graph_LoadFileForcedA(const char* fileName);
// Refills the graph, which must have the image's size. 0 or -1.
int Graphics_Graph_ReloadFileA(const char* fileName, ObjectHandle handle, int flipHorizontal);
int Graphics_Graph_LoadDivided(const void* fileImage, int fileImageSize, int count, int countX, int countY,
                               int partWidth, int partHeight, ObjectHandle* handles, int ignoredOption,
                               int flipHorizontal, const void* alphaFileImage, int alphaFileImageSize);

}  // namespace RuZiv
