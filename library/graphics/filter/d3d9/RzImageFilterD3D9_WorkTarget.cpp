// Which texture each Direct3D 9 filter pass reads and draws into, and the
// kept power-of-two work textures: the rule of the Direct3D 11 passes,
// with work textures told apart by their float bit depth too. A shadow map
// is read in place (the pass copies one that is also its target).

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/filter/RzImageFilterWorkTexture.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"

namespace RuZiv {

std::array<ObjectHandle, kD3D9WorkTextureCount> g_D3D9FilterWorkTextures{};

namespace {

// The graph copied into the work texture's top-left corner, every texel as
// it is: a draw would leave out the transparent ones.
void Gather(ObjectHandle graphHandle, ObjectHandle work) {
  const GraphHandleData* graph = Graphics_Graph_Lookup(graphHandle);
  if (graph == nullptr) return;
  Graphics_Graph_CopyGraphRect(graphHandle, 0, 0, 0, 0, graph->width, graph->height, 0, 0, work);
}

bool IsHsb(int kind) { return kind == kImageFilter_Hsb || kind == kImageFilter_Hsb + 18; }

}  // namespace

int ImageFilter_D3D9_WorkTextureEntry(unsigned width, unsigned height, int floatFlag, int floatBits,
                                      int slot) {
  const int logW = D3D11Filter_WorkSizeLog2(width);
  const int logH = D3D11Filter_WorkSizeLog2(height);
  if (logW >= kD3D9WorkTextureSizeSteps || logH >= kD3D9WorkTextureSizeSteps) return -1;
  if (floatFlag < 0 || floatFlag > 1 || slot < 0 || slot > 1) return -1;
  const int float32 = floatFlag != 0 && floatBits == 32 ? 1 : 0;
  return (((floatFlag * 2 + float32) * kD3D9WorkTextureSizeSteps + logW) * kD3D9WorkTextureSizeSteps + logH) *
             2 +
         slot;
}

ObjectHandle ImageFilter_D3D9_GetWorkTexture(unsigned width, unsigned height, int floatFlag, int floatBits,
                                             int slot) {
  const int entry = ImageFilter_D3D9_WorkTextureEntry(width, height, floatFlag, floatBits, slot);
  if (entry < 0) return -1;
  const int w = 1 << D3D11Filter_WorkSizeLog2(width);
  const int h = 1 << D3D11Filter_WorkSizeLog2(height);
  return ImageFilter_KeptWorkTexture(&g_D3D9FilterWorkTextures[static_cast<std::size_t>(entry)], w, h, floatFlag,
                                     floatBits);
}

int ImageFilter_D3D9_GetWorkTarget(ImageFilterRun* run, ObjectHandle* source, ObjectHandle* target) {
  if (g_GraphicsState.shadersAvailable == 0) {
    *target = run->destination;
    return 0;
  }
  D3D9FilterSurface from{};
  if (!ImageFilter_D3D9_Resolve(run->source, &from)) return -1;
  D3D9FilterSurface to{};
  const bool toScreen = run->destination == kImageFilterScreen;
  if (!toScreen && !ImageFilter_D3D9_Resolve(run->destination, &to)) return -1;
  int floatFlag = toScreen ? 0 : to.floatFlag;
  int floatBits = toScreen ? 16 : to.floatBits;
  // The hue's first pass writes whole numbers past 255 (the hue steps):
  // its work texture holds floats.
  if (run->isBlend == 0 && IsHsb(run->kind) && run->passCount == 2 && run->passIndex == 0) {
    floatFlag = 1;
    floatBits = 32;
  }

  // A shadow map's 16-bit depths, integer or float, come through a work
  // texture of 32-bit floats unchanged.
  if (to.shadowMap != nullptr) {
    floatFlag = 1;
    floatBits = 32;
  }

  D3D11WorkTargetFacts facts = ImageFilter_DestinationFacts(run, to.graph);
  facts.sourceIsGraph = from.graph != nullptr;
  facts.sourceIsPlainGraph = from.graph != nullptr && ImageFilter_IsPlainGraph(from.graph);
  const D3D11WorkTargetChoice choice = D3D11Filter_ChooseWorkTarget(facts);

  unsigned width = static_cast<unsigned>(choice.gatherSlot >= 0 ? from.graph->width : from.textureWidth);
  unsigned height = static_cast<unsigned>(choice.gatherSlot >= 0 ? from.graph->height : from.textureHeight);
  *target = run->destination;
  if (choice.targetSlot >= 0) {
    ImageFilter_CoverResult(run, &width, &height);
    *target = ImageFilter_D3D9_GetWorkTexture(width, height, floatFlag, floatBits, choice.targetSlot);
    if (*target < 0) return -1;
    if (choice.targetSlot == 1 && floatFlag == to.floatFlag) ImageFilter_TakeDestinationPixels(run, *target);
  }
  if (choice.gatherSlot >= 0) {
    const ObjectHandle gathered = ImageFilter_D3D9_GetWorkTexture(
        static_cast<unsigned>(from.graph->width), static_cast<unsigned>(from.graph->height), from.floatFlag,
        from.floatBits, choice.gatherSlot);
    if (gathered < 0) return -1;
    Gather(run->source, gathered);
    *source = gathered;
  }
  return 0;
}

}  // namespace RuZiv
