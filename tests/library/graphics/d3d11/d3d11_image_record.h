#pragma once
// A one-tile image record built by hand for the Direct3D 11 texture code:
// the original image with its tile and back-end block, and a graph that
// shows all of it, without the front end's handles.

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/graph/RzGraphRecord.h"

namespace graphics_test {

class ImageRecord {
 public:
  ImageRecord(int pixelFormat, int width, int height, bool renderTarget, int mipLevels = 1)
      : memory_(RuZiv::Graph_OriginalSize(1) / sizeof(std::uint64_t) + 1, 0) {
    original_ = reinterpret_cast<RuZiv::GraphOriginalImage*>(memory_.data());
    original_->referenceCount = 1;
    original_->pixelFormat = pixelFormat;
    original_->request.hardware = 1;
    original_->request.drawable = renderTarget ? 1 : 0;
    original_->request.mipLevels = static_cast<std::uint8_t>(mipLevels);
    original_->width = width;
    original_->height = height;
    original_->movie = -1;
    original_->store.hardware.mipLevels = mipLevels;
    original_->store.hardware.tileCount = 1;
    RuZiv::GraphTextureTile& tile = RuZiv::Graph_Tiles(original_)[0];
    tile.backEnd = RuZiv::Graph_TileBackEnds(original_);
    tile.usedWidth = tile.textureWidth = width;
    tile.usedHeight = tile.textureHeight = height;
    graph_.original = original_;
    graph_.width = width;
    graph_.height = height;
    graph_.widthF = static_cast<float>(width);
    graph_.heightF = static_cast<float>(height);
  }
  ImageRecord(const ImageRecord&) = delete;
  ImageRecord& operator=(const ImageRecord&) = delete;

  RuZiv::GraphOriginalImage* original() { return original_; }
  RuZiv::GraphHandleData* graph() { return &graph_; }
  RuZiv::D3D11TextureData* data() { return RuZiv::Graphics_D3D11_TextureDataOf(&RuZiv::Graph_Tiles(original_)[0]); }

 private:
  std::vector<std::uint64_t> memory_;
  RuZiv::GraphOriginalImage* original_;
  RuZiv::GraphHandleData graph_{};
};

}  // namespace graphics_test
