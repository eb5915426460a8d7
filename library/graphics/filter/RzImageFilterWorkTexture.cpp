#include "library/graphics/filter/RzImageFilterWorkTexture.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace RuZiv {

ObjectHandle ImageFilter_KeptWorkTexture(ObjectHandle* kept, int width, int height, int floatFlag, int floatBits) {
  // Size and float form are not compared with the request, so a caller needing another texture
  // must drop the kept one first. Both 0 and -1 count as empty.
  if (*kept != 0 && *kept != -1 && Graphics_Graph_Lookup(*kept) != nullptr) return *kept;
  GraphCreateParams params{};
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  // A drawable graph takes its channel form from the drawable fields.
  if (floatFlag != 0) {
    params.drawableFloat = 1;
    params.drawableChannelCount = 4;
    // Any floatBits other than 32 gives 16-bit channels.
    params.channelBits = floatBits == 32 ? 32 : 16;
  }
  *kept = Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  if (*kept < 0) {
    Log_Printf(u"作業用描画可能テクスチャの作成に失敗しました Size:%dx%d", width, height);
    return -1;
  }
  // The entry's address is registered, so it must stay valid as long as the graph does.
  Handle_SetDeleteNotify(*kept, kept);
  return *kept;
}

bool ImageFilter_IsPlainGraph(const GraphHandleData* graph) {
  const GraphDrawTile& division = graph->image.hardware.drawTiles[0];
  return graph->image.hardware.drawTileCount == 1 && division.texX == 0 && division.texY == 0;
}

namespace {

// The result's size: the source rectangle's, divided when scaled down.
void ResultSize(const ImageFilterRun* run, int* width, int* height) {
  // A divisor of 0 or 1 means full size; otherwise the division truncates, so 101 pixels halved
  // give 50.
  const int divisor = run->scaleDivisor > 1 ? run->scaleDivisor : 1;
  *width = (run->sourceRect[2] - run->sourceRect[0]) / divisor;
  *height = (run->sourceRect[3] - run->sourceRect[1]) / divisor;
}

}  // namespace

D3D11WorkTargetFacts ImageFilter_DestinationFacts(const ImageFilterRun* run, const GraphHandleData* destination) {
  D3D11WorkTargetFacts facts{};
  facts.destinationIsScreen = run->destination == kImageFilterScreen;
  facts.destinationIsSource = run->destination == run->source;
  // A null destination leaves this false.
  facts.destinationNotDrawable = destination != nullptr && destination->original->request.drawable == 0;
  facts.useWorkTarget = run->useWorkTarget;
  facts.passIndex = run->passIndex;
  facts.passCount = run->passCount;
  return facts;
}

void ImageFilter_CoverResult(const ImageFilterRun* run, unsigned* width, unsigned* height) {
  int w = 0;
  int h = 0;
  ResultSize(run, &w, &h);
  const int right = run->destPos[0] + w;
  const int bottom = run->destPos[1] + h;
  // The size only grows: position 300 with a result 200 wide needs at least 500. The sign test
  // comes first because a negative edge cast to unsigned would be huge.
  if (right > 0 && static_cast<unsigned>(right) > *width) *width = static_cast<unsigned>(right);
  if (bottom > 0 && static_cast<unsigned>(bottom) > *height) *height = static_cast<unsigned>(bottom);
}

void ImageFilter_TakeDestinationPixels(const ImageFilterRun* run, ObjectHandle work) {
  int w = 0;
  int h = 0;
  ResultSize(run, &w, &h);
  const int x = run->destPos[0];
  const int y = run->destPos[1];
  Graphics_Graph_CopyGraphRect(run->destination, 0, 0, x, y, x + w, y + h, x, y, work);
}

}  // namespace RuZiv
