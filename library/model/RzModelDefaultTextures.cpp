/*
 * Fills the default texture slots of g_ModelSystem with graphs, loaded from built-in image bytes
 * or, for the smooth ramp, from pixels computed here. Every graph goes through Keep, which ties
 * the slot to the graph's lifetime. White and black are made together on request, while the two
 * ramps are made when first asked for. A negative slot means there is no graph.
 */
#include "library/model/RzModelDefaultTextures.h"

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphLoadRequest.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/image/base/RzBaseImage.h"
#include "library/model/RzModelBuiltInImages.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

constexpr std::uint32_t kDefaultTextureKeyColour = 0x00FF00FF;

// A load request for 32-bit graphs with an alpha channel; `keying` is the
// word the transfer option sets.
GraphLoadRequest DefaultTextureRequest(int keying) {
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  Graphics_GraphCreateParams_Init(&request.create, 32, 1, 0);
  request.noKeying = keying;
  request.create.transparentColor = kDefaultTextureKeyColour;
  return request;
}

// The slot goes back to -1 with the graph; a device reset deletes it.
ObjectHandle Keep(ObjectHandle graph, ObjectHandle* slot) {
  *slot = graph;
  // A failed load leaves its negative result in the slot and registers nothing, so a ramp is tried
  // again at the next request. The slots live in a global, so the registered address stays valid
  // as long as the graph.
  if (graph >= 0) {
    Handle_SetDeleteNotify(graph, slot);
    Graphics_Graph_SetDeleteOnReset(graph, 1);
  }
  return graph;
}

ObjectHandle LoadBuiltIn(int number, int keying, ObjectHandle* slot) {
  const GraphLoadRequest request = DefaultTextureRequest(keying);
  const ModelBuiltInImage image = Model_BuiltInImage(number);
  return Keep(Graphics_Graph_LoadFromParamsB(&request, 0, -1, image.bytes, static_cast<int>(image.size), nullptr, 0,
                                             0, 0, 0),
              slot);
}

}  // namespace

int Model_CreateDefaultTextures() {
  LoadBuiltIn(1, 0, &g_ModelSystem.whiteTexture);
  // Only the black texture's result is returned; the white one's is found in its slot.
  return LoadBuiltIn(2, 0, &g_ModelSystem.blackTexture);
}

ObjectHandle Model_GetDefaultTexture(int selector) {
  switch (selector) {
    case -1:
      if (g_ModelSystem.stepRampTexture < 0) LoadBuiltIn(3, 1, &g_ModelSystem.stepRampTexture);
      return g_ModelSystem.stepRampTexture;
    case -2:
      if (g_ModelSystem.greyRampTexture < 0) Keep(Model_CreateGreyRampGraph(), &g_ModelSystem.greyRampTexture);
      return g_ModelSystem.greyRampTexture;
    default:
      return -1;
  }
}

ObjectHandle Model_CreateGreyRampGraph() {
  BaseImage image{};
  if (BaseImage_CreateXRGB8(256, 8, &image) < 0) return -1;
  for (int y = 0; y < 8; ++y) {
    // Rows are stepped by the image's pitch, which need not equal 256 * 4 bytes.
    std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
    for (int x = 0; x < 256; ++x) {
      const auto grey = static_cast<std::uint8_t>(x);
      // B, G, R, then the unused top byte.
      row[x * 4 + 0] = grey;
      row[x * 4 + 1] = grey;
      row[x * 4 + 2] = grey;
      row[x * 4 + 3] = 0;
    }
  }
  const GraphLoadRequest request = DefaultTextureRequest(1);
  const ObjectHandle graph = Graphics_Graph_LoadFromParamsC(&request, 0, -1, &image, nullptr, 0, 0, 0, 0);
  // Released whether or not the graph could be made; `graph` already holds the result to return.
  BaseImage_Release(&image);
  return graph;
}

}  // namespace RuZiv
