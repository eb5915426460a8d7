// The glyph cache's calls into the graphics front end. The queries read
// the front end's state; the cache graphs are stand-ins (memory images
// that record every transfer) until graph creation comes to the front end.

#include "library/font/RzFontCacheGraph.h"

#include <map>
#include <mutex>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {
namespace {

// The front end's own limit when no device says otherwise.
constexpr int kDefaultLargestTextureSide = 8192;

// One live graph in the map. The flag behind `deleteNotify` belongs to whoever registered it and
// is written when the graph is deleted, so it must outlive the graph or be replaced with null
// first.
struct StandInGraph {
  MEMIMG image;
  std::int32_t* deleteNotify;
};

// `lock` is held wherever graphs or uploads are changed. `nextGraph` only grows, so the number of
// a deleted graph never comes back and a stale handle fails its lookup instead of reaching a newer
// graph.
struct StandIn {
  std::mutex lock;
  FontCacheGraphDevice device{};
  std::map<int, StandInGraph> graphs;
  std::vector<FontCacheUpload> uploads;
  int nextGraph = 1;
};

// Built on the first call, which C++ makes thread-safe for a local static; every function here
// shares this one instance.
StandIn& TheStandIn() {
  static StandIn standIn;
  return standIn;
}

// The caller must already hold `s.lock`: the mutex is not recursive, so taking it again here would
// hang.
int AddGraph(StandIn& s, const MEMIMG& image) {
  const int graph = s.nextGraph++;
  s.graphs[graph] = StandInGraph{image, nullptr};
  return graph;
}

}  // namespace

int FontCacheGraph_HardwareDrawing() {
  const FontCacheGraphDevice& device = TheStandIn().device;
  return device.posing != 0 ? device.hardwareDrawing : (Graphics_IsHardwareUsed() ? 1 : 0);
}

int FontCacheGraph_DeviceExists() {
  const FontCacheGraphDevice& device = TheStandIn().device;
  return device.posing != 0 ? device.deviceExists : Graphics_Hardware_DeviceExists();
}

int FontCacheGraph_LargestTextureSide() {
  const FontCacheGraphDevice& device = TheStandIn().device;
  return device.posing != 0 ? device.largestTextureSide : kDefaultLargestTextureSide;
}

void FontCacheGraph_ScreenSize(int* width, int* height) {
  const FontCacheGraphDevice& device = TheStandIn().device;
  if (device.posing != 0) {
    *width = device.screenWidth;
    *height = device.screenHeight;
    return;
  }
  Graphics_Screen_GetEffectiveSize(width, height);
}

void FontCacheGraph_TextureColorFormat(ColorFormat* format, int alpha, int transparency, int thirtyTwoBits) {
  // With 32 bits only `alpha` picks the format; `transparency` matters to the 16-bit one alone.
  if (thirtyTwoBits != 0) {
    if (alpha != 0)
      ColorFormat_InitARGB8(format);
    else
      ColorFormat_InitXRGB8(format);
    return;
  }
  // Three 5-bit channels, with bit 15 added as alpha when either alpha or transparency is asked
  // for, since one bit serves both.
  ColorFormat_InitMasks(format, 16, 0x7C00, 0x03E0, 0x001F, alpha != 0 || transparency != 0 ? 0x8000 : 0, 0,
                        0, 0);
}

int FontCacheGraph_MakeSheet(int /*colorBits*/, int /*firstFlag*/, int /*secondFlag*/, int width, int height,
                             int /*async*/) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  // Tested before an image is made, so a posed failure leaves nothing to release.
  if (s.device.failSheets != 0) return -1;
  // The image has the 32-bit kind whatever colour depth was asked for.
  MEMIMG image{};
  if (MemImgCreate(&image, width, height, -1, 0, kMemImgKind32, 0, 1, 0, nullptr) < 0) return -1;
  return AddGraph(s, image);
}

int FontCacheGraph_Derive(int graph, int x, int y, int width, int height, int /*async*/) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  const auto found = s.graphs.find(graph);
  if (found == s.graphs.end()) return -1;
  MEMIMG view{};
  // The view is made from the image inside the map entry. A `std::map` keeps its entries in place
  // while others are added or erased, so adding the view below does not move its parent.
  MemImgDerive(&view, &found->second.image, x, y, width, height);
  if (MemImgIsValid(&view) == 0) return -1;
  return AddGraph(s, view);
}

int FontCacheGraph_SetDeleteNotify(int graph, std::int32_t* flag) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  const auto found = s.graphs.find(graph);
  if (found == s.graphs.end()) return -1;
  // Replaces an earlier flag; null ends the notification.
  found->second.deleteNotify = flag;
  if (flag != nullptr) *flag = 0;
  return 0;
}

int FontCacheGraph_QueryTextureSize(int graph, int* width, int* height) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  const auto found = s.graphs.find(graph);
  if (found == s.graphs.end()) return -1;
  *width = found->second.image.width;
  *height = found->second.image.height;
  return 0;
}

int FontCacheGraph_TransferRect(const BaseImage* image, int left, int top, int right, int bottom, int destX,
                                int destY, int graph) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  const auto found = s.graphs.find(graph);
  if (found == s.graphs.end()) return -1;
  // Recorded before the copy, so a transfer that then fails still counts, while one to an unknown
  // graph does not.
  s.uploads.push_back(FontCacheUpload{graph, left, top, right, bottom, destX, destY});
  // The right and bottom edges are exclusive: left 8 and right 24 copy 16 columns.
  return MemImgFromBaseImage(image, nullptr, &found->second.image, left, top, right - left, bottom - top,
                             destX, destY, 0) < 0
             ? -1
             : 0;
}

int FontCacheGraph_Delete(int graph) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  const auto found = s.graphs.find(graph);
  if (found == s.graphs.end()) return -1;
  MemImgRelease(&found->second.image);
  // The flag has to be set before the erase, which destroys the entry holding its address.
  if (found->second.deleteNotify != nullptr) *found->second.deleteNotify = 1;
  s.graphs.erase(found);
  return 0;
}

FontCacheGraphDevice& FontCacheGraph_StandInDevice() { return TheStandIn().device; }

const std::vector<FontCacheUpload>& FontCacheGraph_StandInUploads() { return TheStandIn().uploads; }

void FontCacheGraph_StandInClearUploads() {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  s.uploads.clear();
}

// The pointer leads into the map entry and is good only until that graph is deleted.
const MEMIMG* FontCacheGraph_StandInImage(int graph) {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  const auto found = s.graphs.find(graph);
  return found != s.graphs.end() ? &found->second.image : nullptr;
}

void FontCacheGraph_StandInDeleteAll() {
  StandIn& s = TheStandIn();
  std::lock_guard<std::mutex> hold(s.lock);
  for (auto& [graph, entry] : s.graphs) {
    MemImgRelease(&entry.image);
    if (entry.deleteNotify != nullptr) *entry.deleteNotify = 1;
  }
  // `nextGraph` is not reset, so handles from before the loss stay unknown.
  s.graphs.clear();
}

}  // namespace RuZiv
