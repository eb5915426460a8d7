// Which texture each Direct3D 9 filter pass reads and draws into, and the
// kept power-of-two work textures: the rule of the Direct3D 11 passes,
// with work textures told apart by their float bit depth too.

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace RuZiv {

std::array<ObjectHandle, kD3D9WorkTextureCount> g_D3D9FilterWorkTextures{};

namespace {

bool IsPlainGraph(const GraphHandleData* graph) {
  const GraphDrawTile& division = graph->image.hardware.drawTiles[0];
  return graph->image.hardware.drawTileCount == 1 && division.texX == 0 && division.texY == 0;
}

// The graph's divisions drawn into the work texture at their places in
// the graph.
void Gather(ObjectHandle graphHandle, const D3D9FilterSurface& work) {
  GraphHandleData* graph = Graphics_Graph_Lookup(graphHandle);
  int textureWidth = 0;
  int textureHeight = 0;
  if (Graphics_Graph_QueryTextureSize(graphHandle, &textureWidth, &textureHeight) < 0) return;
  GraphDrawTile* divisions = Graph_DrawTiles(graph);
  for (int i = 0; i < graph->image.hardware.drawTileCount; ++i) {
    const GraphDrawTile& division = divisions[i];
    if (division.tile == nullptr) continue;
    const D3D9TextureData* data = Graphics_D3D9_TextureDataOf(division.tile);
    if (data == nullptr || data->texture == nullptr) continue;
    const int from[4] = {division.texX, division.texY, division.texX + division.width,
                         division.texY + division.height};
    const int to[4] = {division.drawX, division.drawY, division.drawX + division.width,
                       division.drawY + division.height};
    ImageFilter_D3D9_CopyRect(Graphics_D3D9_PlainTexture(data), textureWidth, textureHeight, from,
                              work.target, to);
  }
}

// A work texture standing in for a destination that cannot be drawn into
// first takes the destination's pixels where the pass draws, so that the
// pixels a shader leaves alone keep what the destination holds once the
// result is copied over, as on the CPU path.
void TakeDestinationPixels(const ImageFilterRun* run, ObjectHandle work) {
  const int divisor = run->scaleDivisor > 1 ? run->scaleDivisor : 1;
  const int x = run->destPos[0];
  const int y = run->destPos[1];
  const int w = (run->sourceRect[2] - run->sourceRect[0]) / divisor;
  const int h = (run->sourceRect[3] - run->sourceRect[1]) / divisor;
  Graphics_Graph_CopyGraphRect(run->destination, 0, 0, x, y, x + w, y + h, x, y, work);
}

// The work texture reaches past the result's far corner.
void CoverResult(const ImageFilterRun* run, unsigned* width, unsigned* height) {
  const int divisor = run->scaleDivisor > 1 ? run->scaleDivisor : 1;
  const int right = run->destPos[0] + (run->sourceRect[2] - run->sourceRect[0]) / divisor;
  const int bottom = run->destPos[1] + (run->sourceRect[3] - run->sourceRect[1]) / divisor;
  if (right > 0 && static_cast<unsigned>(right) > *width) *width = static_cast<unsigned>(right);
  if (bottom > 0 && static_cast<unsigned>(bottom) > *height) *height = static_cast<unsigned>(bottom);
}

// The rectangle's last column stretched over every column right of it.
void RepeatRightEdge(const ImageFilterRun* run, const D3D9FilterSurface& source, const D3D9FilterSurface& work) {
  const int* r = run->sourceRect;
  const int from[4] = {r[2] - 1, r[1], r[2], r[3]};
  const int to[4] = {r[2], r[1], work.textureWidth, r[3]};
  if (to[2] > to[0]) {
    ImageFilter_D3D9_CopyRect(source.texture, source.textureWidth, source.textureHeight, from, work.target, to);
  }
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
  ObjectHandle& kept = g_D3D9FilterWorkTextures[static_cast<std::size_t>(entry)];
  if (kept != 0 && kept != -1 && Graphics_Graph_Lookup(kept) != nullptr) return kept;
  GraphCreateParams params{};
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  if (floatFlag != 0) {
    params.drawableFloat = 1;
    params.drawableChannelCount = 4;
    params.channelBits = floatBits == 32 ? 32 : 16;
  }
  kept = Graphics_Graph_MakeEmpty(&params, w, h, 0, 0, 0, 0, 0);
  if (kept < 0) {
    Log_Printf(u"作業用描画可能テクスチャの作成に失敗しました Size:%dx%d", w, h);
    return -1;
  }
  Handle_SetDeleteNotify(kept, &kept);
  return kept;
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

  D3D11WorkTargetFacts facts{};
  facts.sourceIsGraph = true;
  // The blur across reads past the rectangle's right edge; a texture wider
  // than the image holds no repeated edge there, so the first pass reads
  // a gathered copy whose columns beyond the edge repeat it.
  const bool blurAcross = run->isBlend == 0 && run->kind == kImageFilter_Gauss && run->passIndex == 0 &&
                          from.textureWidth > run->sourceRect[2];
  facts.sourceIsPlainGraph = IsPlainGraph(from.graph) && !blurAcross;
  facts.destinationIsScreen = toScreen;
  facts.destinationIsSource = run->destination == run->source;
  facts.destinationNotDrawable = to.graph != nullptr && to.graph->original->request.drawable == 0;
  facts.useWorkTarget = run->useWorkTarget;
  facts.passIndex = run->passIndex;
  facts.passCount = run->passCount;
  const D3D11WorkTargetChoice choice = D3D11Filter_ChooseWorkTarget(facts);

  unsigned width = static_cast<unsigned>(choice.gatherSlot >= 0 ? from.graph->width : from.textureWidth);
  unsigned height = static_cast<unsigned>(choice.gatherSlot >= 0 ? from.graph->height : from.textureHeight);
  *target = run->destination;
  if (choice.targetSlot >= 0) {
    CoverResult(run, &width, &height);
    *target = ImageFilter_D3D9_GetWorkTexture(width, height, floatFlag, floatBits, choice.targetSlot);
    if (*target < 0) return -1;
    if (choice.targetSlot == 1 && floatFlag == to.floatFlag) TakeDestinationPixels(run, *target);
  }
  if (choice.gatherSlot >= 0) {
    const ObjectHandle gathered = ImageFilter_D3D9_GetWorkTexture(
        static_cast<unsigned>(from.graph->width), static_cast<unsigned>(from.graph->height), from.floatFlag,
        from.floatBits, choice.gatherSlot);
    if (gathered < 0) return -1;
    D3D9FilterSurface work{};
    if (ImageFilter_D3D9_Resolve(gathered, &work)) {
      Gather(run->source, work);
      if (blurAcross) RepeatRightEdge(run, from, work);
    }
    *source = gathered;
  }
  return 0;
}

}  // namespace RuZiv
