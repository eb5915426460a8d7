// Which texture each Direct3D 11 filter pass reads and draws into, the
// kept power-of-two work textures, and the handles resolved to textures.

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/filter/RzImageFilterWorkTexture.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

// Turns handles into the textures and views a pass needs and decides what a filter run reads from
// and draws into. Both ends of a run go through ImageFilter_D3D11_Resolve, except the screen,
// which has no surface here. ImageFilter_D3D11_GetWorkTarget collects facts about them, lets
// D3D11Filter_ChooseWorkTarget pick the slots and fetches the work textures through this array,
// which keeps their handles between runs. The target is settled first; a source that has to be
// gathered is copied last.
std::array<ObjectHandle, kD3D11WorkTextureCount> g_D3D11FilterWorkTextures{};

namespace {

// Describes the first division only; a graph split over several textures needs Gather to be read
// whole. On false, *out is left as it was.
bool ResolveGraph(GraphHandleData* graph, D3D11FilterSurface* out) {
  if (graph->original == nullptr || graph->image.hardware.drawTileCount < 1) return false;
  GraphDrawTile& division = Graph_DrawTiles(graph)[0];
  if (division.tile == nullptr) return false;
  const D3D11TextureData* data = Graphics_D3D11_TextureDataOf(division.tile);
  if (data == nullptr || data->texture == nullptr) return false;
  *out = D3D11FilterSurface{};
  out->graph = graph;
  out->texture = data->texture;
  out->view = data->resourceView;
  // Without target views the graph can still be read, but the draw pass will refuse it as a
  // destination.
  out->target = data->targetViews != nullptr ? data->targetViews[0] : nullptr;
  out->depthTexture = data->depthTexture;
  out->depthView = data->depthResourceView;
  out->floatFlag = graph->original->request.floatChannels != 0 ? 1 : 0;
  out->texX = division.texX;
  out->texY = division.texY;
  out->width = division.width;
  out->height = division.height;
  return true;
}

// The graph's divisions copied into the work texture at their places in
// the graph.
void Gather(GraphHandleData* graph, const D3D11FilterSurface& work) {
  GraphDrawTile* divisions = Graph_DrawTiles(graph);
  // A division at drawX 256 that is 256 wide lands on columns 256 to 511 of the work texture,
  // wherever it sits in its own texture.
  for (int i = 0; i < graph->image.hardware.drawTileCount; ++i) {
    const GraphDrawTile& division = divisions[i];
    // A missing division is passed over, and its area in the work texture keeps its old pixels.
    if (division.tile == nullptr) continue;
    const D3D11TextureData* data = Graphics_D3D11_TextureDataOf(division.tile);
    if (data == nullptr || data->texture == nullptr) continue;
    const win32::RECT from{division.texX, division.texY, division.texX + division.width,
                           division.texY + division.height};
    const win32::RECT to{division.drawX, division.drawY, division.drawX + division.width,
                         division.drawY + division.height};
    // Both rectangles have the same size and filtering is off, so pixels are carried over one to
    // one.
    Graphics_D3D11_StretchTextureRect(data->texture, data->resourceView, &from, work.texture, work.target, &to, 0, 0,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
  }
}

}  // namespace

bool ImageFilter_D3D11_Resolve(ObjectHandle handle, D3D11FilterSurface* out) {
  if ((handle & kHandleTypeMask) >> kHandleTypeShift == kHandleType_Graph) {
    GraphHandleData* graph = Graphics_Graph_Lookup(handle);
    return graph != nullptr && ResolveGraph(graph, out);
  }
  // A handle of any other type is tried as a shadow map, and a failed lookup ends in false.
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle);
  if (map == nullptr || map->texture == nullptr) return false;
  *out = D3D11FilterSurface{};
  // graph stays null, which is how callers tell a shadow map from a graph; the position and depth
  // fields stay zero.
  out->shadowMap = map;
  out->texture = map->texture;
  out->view = map->resourceView;
  out->target = map->targetView;
  out->floatFlag = map->floatFlag != 0 ? 1 : 0;
  out->width = map->width;
  out->height = map->height;
  return true;
}

bool ImageFilter_D3D11_TextureSize(ObjectHandle handle, int* width, int* height) {
  D3D11FilterSurface surface{};
  if (!ImageFilter_D3D11_Resolve(handle, &surface)) return false;
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  // Asks the texture itself, so the size can be larger than the division that lies in it. On
  // failure the outputs are not written.
  GraphicsApi_ID3D11Texture2D_GetDesc(surface.texture, &desc);
  *width = static_cast<int>(desc.Width);
  *height = static_cast<int>(desc.Height);
  return true;
}

ObjectHandle ImageFilter_D3D11_GetWorkTexture(unsigned width, unsigned height, int floatFlag, int slot) {
  const int entry = D3D11Filter_WorkTextureEntry(width, height, floatFlag, slot);
  if (entry < 0) return -1;
  // The shift turns the logarithm back into a size: 9 gives 512.
  const int w = 1 << D3D11Filter_WorkSizeLog2(width);
  const int h = 1 << D3D11Filter_WorkSizeLog2(height);
  // Float work textures are the 16-bit float form.
  return ImageFilter_KeptWorkTexture(&g_D3D11FilterWorkTextures[static_cast<std::size_t>(entry)], w, h, floatFlag,
                                     16);
}

// Answers -1 when an end does not resolve or a work texture cannot be had. *source is written only
// when the source is gathered, so the caller must set it beforehand; *target is set on success.
int ImageFilter_D3D11_GetWorkTarget(ImageFilterRun* run, ObjectHandle* source, ObjectHandle* target) {
  D3D11FilterSurface from{};
  if (!ImageFilter_D3D11_Resolve(run->source, &from)) return -1;
  D3D11FilterSurface to{};
  const bool toScreen = run->destination == kImageFilterScreen;
  if (!toScreen && !ImageFilter_D3D11_Resolve(run->destination, &to)) return -1;
  // The screen leaves the surface empty, so its work texture is the plain form.
  const int floatFlag = toScreen ? 0 : to.floatFlag;

  D3D11WorkTargetFacts facts = ImageFilter_DestinationFacts(run, to.graph);
  facts.sourceIsGraph = from.graph != nullptr;
  // The null test comes first because a shadow map source has no graph to examine.
  facts.sourceIsPlainGraph = from.graph != nullptr && ImageFilter_IsPlainGraph(from.graph);
  const D3D11WorkTargetChoice choice = D3D11Filter_ChooseWorkTarget(facts);

  unsigned width = 0;
  unsigned height = 0;
  // A gathered source is measured by the whole graph, since one division's texture would be too
  // small a measure. This needs from.graph, so a gather slot may only be chosen for a graph
  // source.
  if (choice.gatherSlot >= 0) {
    width = static_cast<unsigned>(from.graph->width);
    height = static_cast<unsigned>(from.graph->height);
  } else {
    int w = 0;
    int h = 0;
    ImageFilter_D3D11_TextureSize(run->source, &w, &h);
    width = static_cast<unsigned>(w);
    height = static_cast<unsigned>(h);
  }
  *target = run->destination;
  if (choice.targetSlot >= 0) {
    // Takes the size by pointer and may change it, so it has to run before the texture is fetched.
    ImageFilter_CoverResult(run, &width, &height);
    *target = ImageFilter_D3D11_GetWorkTexture(width, height, floatFlag, choice.targetSlot);
    if (*target < 0) return -1;
    // Only slot 1 starts out with the destination's present pixels.
    if (choice.targetSlot == 1) ImageFilter_TakeDestinationPixels(run, *target);
  }
  if (choice.gatherSlot >= 0) {
    // The size is taken from the graph again because width and height may have been changed for
    // the target. The float form follows the source here, not the destination.
    const ObjectHandle gathered = ImageFilter_D3D11_GetWorkTexture(
        static_cast<unsigned>(from.graph->width), static_cast<unsigned>(from.graph->height), from.floatFlag,
        choice.gatherSlot);
    if (gathered < 0) return -1;
    *source = gathered;
    // The work texture must be finished before it is resolved and drawn into.
    Handle_WaitAsync(gathered);
    D3D11FilterSurface work{};
    if (ImageFilter_D3D11_Resolve(gathered, &work)) Gather(from.graph, work);
  }
  return 0;
}

}  // namespace RuZiv
