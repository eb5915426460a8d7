// The load fronts: a request built from the current settings and the
// caller's source, run now or (with the layer's switch) as a loader job.

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphWideName.h"

namespace RuZiv {

namespace {

// Returns the settings by value, so each load works from a snapshot taken when its front was
// called; a setting changed afterwards does not reach a load that is already queued.
GraphLoadRequest CurrentSettings() {
  GraphLoadRequest settings;
  Graphics_GraphLoadRequest_Init(&settings);
  return settings;
}

}  // namespace

// Starts from the settings, then sets every field that belongs to one particular load, so the
// fronts and the divided load only fill in their own source. The creation block, the image and
// movie options and switches such as noKeepSource pass through unchanged.
GraphLoadRequest Graphics_GraphLoadRequest_FromSettings(const GraphLoadRequest* settings, int reload, ObjectHandle handle, int ignoredOption,
                              int flipHorizontal, int movieOption) {
  GraphLoadRequest r;
  if (settings != nullptr) {
    // The whole-struct copy also brings over whatever source and handles the settings held, which
    // is why the fields below are reset one by one.
    r = *settings;
  } else {
    Graphics_GraphLoadRequest_Init(&r);
  }
  r.reload = reload;
  r.handle = handle;
  // -1 is the mark for no whole-image graph; the divided loads and their jobs compare against it
  // before they end a count on this handle.
  r.firstHandle = -1;
  r.fileName = nullptr;
  r.fileImage = nullptr;
  r.fileImageSize = 0;
  r.alphaFileImage = nullptr;
  r.alphaFileImageSize = 0;
  r.bitmapInfo = nullptr;
  r.bitmapBits = nullptr;
  r.alphaBitmapInfo = nullptr;
  r.alphaBitmapBits = nullptr;
  r.baseImage = nullptr;
  r.alphaBaseImage = nullptr;
  // A divCount of 0 makes Graphics_Graph_LoadDividedCore return -1, so a divided load must fill in
  // the grid after this call.
  r.divCount = r.divCountX = r.divCountY = r.divFloatPositions = 0;
  r.divWidth = r.divHeight = r.divStepX = r.divStepY = 0;
  r.divWidthF = r.divHeightF = r.divStepXF = r.divStepYF = 0.0f;
  // A null array also tells the job code that the request is for the single graph in r.handle.
  r.divHandles = nullptr;
  r.ignoredOption = ignoredOption;
  r.flipHorizontal = flipHorizontal;
  r.movieOption = movieOption;
  return r;
}

ObjectHandle Graphics_Graph_LoadFromParamsA(const GraphLoadRequest* settings, int reload, ObjectHandle handle,
                                            const char16_t* fileName, int ignoredOption, int flipHorizontal,
                                            int movieOption, int async, int noWait) {
  GraphLoadRequest r = Graphics_GraphLoadRequest_FromSettings(settings, reload, handle, ignoredOption, flipHorizontal, movieOption);
  // Only the pointer is stored. A queued job carries its own absolute copy of the name, so the
  // caller's text has to last only until this call returns.
  r.fileName = fileName;
  return Graphics_Graph_LoadRequest(&r, async, noWait);
}

ObjectHandle Graphics_Graph_LoadFromParamsB(const GraphLoadRequest* settings, int reload, ObjectHandle handle,
                                            const void* fileImage, int fileImageSize, const void* alphaFileImage,
                                            int alphaFileImageSize, int ignoredOption, int flipHorizontal,
                                            int async) {
  GraphLoadRequest r = Graphics_GraphLoadRequest_FromSettings(settings, reload, handle, ignoredOption, flipHorizontal, 0);
  // A queued job copies the pointers and sizes, not the bytes, so both file images must stay
  // unchanged until it has run.
  r.fileImage = fileImage;
  r.fileImageSize = fileImageSize;
  r.alphaFileImage = alphaFileImage;
  r.alphaFileImageSize = alphaFileImageSize;
  return Graphics_Graph_LoadRequest(&r, async, 0);
}

ObjectHandle Graphics_Graph_LoadFromParamsC(const GraphLoadRequest* settings, int reload, ObjectHandle handle,
                                            BaseImage* baseImage, BaseImage* alphaBaseImage, int ignoredOption,
                                            int flipHorizontal, int async, int noWait) {
  GraphLoadRequest r = Graphics_GraphLoadRequest_FromSettings(settings, reload, handle, ignoredOption, flipHorizontal, 0);
  // A queued job copies the two image records but shares their pixels: the records may go after
  // the return, the pixels may not.
  r.baseImage = baseImage;
  r.alphaBaseImage = alphaBaseImage;
  return Graphics_Graph_LoadRequest(&r, async, noWait);
}

ObjectHandle Graphics_Graph_LoadFileImage(const void* fileImage, int fileImageSize, const void* alphaFileImage,
                                          int alphaFileImageSize, int ignoredOption, int flipHorizontal) {
  const GraphLoadRequest settings = CurrentSettings();
  return Graphics_Graph_LoadFromParamsB(&settings, 0, -1, fileImage, fileImageSize, alphaFileImage,
                                        alphaFileImageSize, ignoredOption, flipHorizontal, Library_IsAsyncLoading());
}

int Graphics_Graph_ReloadFileImage(const void* fileImage, int fileImageSize, ObjectHandle handle,
                                   const void* alphaFileImage, int alphaFileImageSize, int ignoredOption,
                                   int flipHorizontal) {
  const GraphLoadRequest settings = CurrentSettings();
  // With reload 1 a queued load that fails leaves the existing graph in place; with reload 0 the
  // job deletes the graph.
  return Graphics_Graph_LoadFromParamsB(&settings, 1, handle, fileImage, fileImageSize, alphaFileImage,
                                        alphaFileImageSize, ignoredOption, flipHorizontal, Library_IsAsyncLoading());
}

ObjectHandle Graphics_Graph_LoadFileOpt(const char16_t* fileName, int ignoredOption, int flipHorizontal,
                                        int movieOption) {
  const GraphLoadRequest settings = CurrentSettings();
  return Graphics_Graph_LoadFromParamsA(&settings, 0, -1, fileName, ignoredOption, flipHorizontal, movieOption,
                                        Library_IsAsyncLoading(), 0);
}

ObjectHandle Graphics_Graph_LoadFileOptA(const char* fileName, int ignoredOption, int flipHorizontal, int movieOption) {
  const GraphWideName name(fileName);
  // A name that cannot be converted ends here, before a request is built or a load started.
  if (name.failed()) return -1;
  return Graphics_Graph_LoadFileOpt(name.get(), ignoredOption, flipHorizontal, movieOption);
}

ObjectHandle Graphics_Graph_LoadFileAFlag(const char* fileName, int flag) {
  // The flag is inverted: 0 passes 1 as ignoredOption, while 1 or any other nonzero value passes
  // 0.
  return Graphics_Graph_LoadFileOptA(fileName, flag == 0 ? 1 : 0, 0, 0);
}

ObjectHandle Graphics_Graph_LoadFileForced(const char16_t* fileName) {
  // A reference, so the assignments below change the global setting itself.
  int& blendGraph = g_GraphicsState.graphCreate.blendGraph;
  const int saved = blendGraph;
  blendGraph = 1;
  const GraphLoadRequest settings = CurrentSettings();
  // Put back before the load starts: with a saved value of 0, the global is 1 only while the
  // snapshot is taken, and anything the load reads from it directly sees 0 again.
  blendGraph = saved;
  return Graphics_Graph_LoadFromParamsA(&settings, 0, -1, fileName, 1, 0, 0, Library_IsAsyncLoading(), 0);
}

ObjectHandle Graphics_Graph_LoadFileForcedA(const char* fileName) {
  const GraphWideName name(fileName);
  if (name.failed()) return -1;
  return Graphics_Graph_LoadFileForced(name.get());
}

int Graphics_Graph_ReloadFileA(const char* fileName, ObjectHandle handle, int flipHorizontal) {
  const GraphWideName name(fileName);
  if (name.failed()) return -1;
  const GraphLoadRequest settings = CurrentSettings();
  return Graphics_Graph_LoadFromParamsA(&settings, 1, handle, name.get(), 1, flipHorizontal, 0,
                                        Library_IsAsyncLoading(), 0);
}

// The handles array needs room for count entries. A count of 0 or less, or a null array, returns
// -1 with the array untouched; a load that fails before returning leaves every entry at -1. When a
// queued job fails later, it deletes the graphs through its own copy, so the caller's array still
// holds the old handles.
int Graphics_Graph_LoadDivided(const void* fileImage, int fileImageSize, int count, int countX, int countY,
                               int partWidth, int partHeight, ObjectHandle* handles, int ignoredOption,
                               int flipHorizontal, const void* alphaFileImage, int alphaFileImageSize) {
  const GraphLoadRequest settings = CurrentSettings();
  // Part sizes go in both as integers and as floats so that the two forms agree: a partWidth of 24
  // is passed as 24 and 24.0f.
  return Graphics_Graph_LoadDividedFromParams(&settings, 0, fileImage, fileImageSize, count, countX, countY, 0,
                                              partWidth, static_cast<float>(partWidth), partHeight,
                                              static_cast<float>(partHeight), handles, ignoredOption, flipHorizontal,
                                              alphaFileImage, alphaFileImageSize, Library_IsAsyncLoading(), 0);
}

}  // namespace RuZiv
