/*
 * Builds, without the front end's graph creation, a graph record that the Direct3D 11 draws can
 * take, backed by real textures of a known pattern. Make lays out one zeroed block for the
 * original image, its tiles and their back-end records, then gives each tile a texture, a view and
 * a matching draw tile in the handle entry. A test calls Make once the device and its context
 * exist, passes get() to a draw, and can reach a tile's texture through Texture. The object must
 * outlive the draws that use its entry, since the entry points into memory held here.
 */
#pragma once
// A graph record made by hand for the Direct3D 11 draws: tiles side by side
// (each textureWidth x textureHeight, holding the pattern of d3d11_picture.h
// at the tile's place), each with its texture record (multisample texture,
// texture, view) as the texture code fills it. The objects are released
// with the graph.

#include <gtest/gtest.h>

#include <vector>

#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"

namespace graphics_test {

class HandMadeGraph {
 public:
  HandMadeGraph() = default;
  // A copy would release the same textures and views a second time, and its entry would still
  // point into the first object's block.
  HandMadeGraph(const HandMadeGraph&) = delete;
  HandMadeGraph& operator=(const HandMadeGraph&) = delete;
  ~HandMadeGraph() {
    for (d3d11::ID3D11ShaderResourceView* view : views_) view->Release();
    for (d3d11::ID3D11Texture2D* texture : textures_) texture->Release();
  }

  // `tiles` tiles of tileWidth used columns each (the last one takes the
  // rest), in textures of textureWidth x textureHeight.
  void Make(int width, int height, int textureWidth, int textureHeight, int tiles = 1, int tileWidth = 0,
            bool alphaChannel = false) {
    if (tileWidth <= 0) tileWidth = width;
    // The zero fill matters: fields not set below, such as the other pointers in each tile's
    // texture record, stay null or 0.
    original_.assign(RuZiv::Graph_OriginalSize(tiles), 0);
    auto* original = reinterpret_cast<RuZiv::GraphOriginalImage*>(original_.data());
    original->referenceCount = 1;
    original->width = width;
    original->height = height;
    original->request.hardware = 1;
    original->request.alphaChannel = alphaChannel ? 1 : 0;
    original->store.hardware.tileCount = tiles;
    entry_.original = original;
    entry_.width = width;
    entry_.height = height;
    entry_.widthF = static_cast<float>(width);
    entry_.heightF = static_cast<float>(height);
    entry_.image.hardware.drawTileCount = tiles;
    for (int i = 0; i < tiles; ++i) {
      const int x0 = i * tileWidth;
      // With width 100, three tiles and tileWidth 40, the tiles start at 0, 40 and 80 and use 40,
      // 40 and 20 columns.
      const int used = i == tiles - 1 ? width - x0 : tileWidth;
      RuZiv::GraphTextureTile* tile = &RuZiv::Graph_Tiles(original)[i];
      tile->backEnd = &RuZiv::Graph_TileBackEnds(original)[i];
      tile->x = x0;
      tile->usedWidth = used;
      tile->usedHeight = height;
      tile->textureWidth = textureWidth;
      tile->textureHeight = textureHeight;
      auto* objects = reinterpret_cast<RuZiv::D3D11TextureData*>(tile->backEnd);
      objects->texture = PatternTexture(x0, textureWidth, textureHeight);
      // A failed assertion returns from Make alone, leaving the record partly filled, so the view
      // is listed for release only after this succeeds.
      ASSERT_EQ(RuZiv::GraphicsApi_ID3D11Device_CreateShaderResourceView(objects->texture, nullptr,
                                                                        &objects->resourceView),
                win32::S_OK);
      views_.push_back(objects->resourceView);

      RuZiv::GraphDrawTile& d = entry_.image.hardware.drawTiles[i];
      d.drawX = x0;
      d.drawXF = static_cast<float>(x0);
      d.width = used;
      d.height = height;
      d.widthF = static_cast<float>(used);
      d.heightF = static_cast<float>(height);
      const float left = static_cast<float>(x0);
      const float right = static_cast<float>(x0 + used);
      // Texture coordinates stop at the used part: 20 used columns in a texture 64 wide give u =
      // 0.3125.
      const float u = static_cast<float>(used) / static_cast<float>(textureWidth);
      const float v = static_cast<float>(height) / static_cast<float>(textureHeight);
      // Corners are x, y, u, v in the order top left, top right, bottom left, bottom right, with x
      // counted from the whole image's left edge, not the tile's.
      d.vertices[0] = {left, 0, 0, 0};
      d.vertices[1] = {right, 0, u, 0};
      d.vertices[2] = {left, entry_.heightF, 0, v};
      d.vertices[3] = {right, entry_.heightF, u, v};
      for (int k = 0; k < 4; ++k) d.cornerFlags[k] = k == 3 ? 0 : 1;
      d.tile = tile;
    }
  }

  RuZiv::GraphHandleData* get() { return &entry_; }
  // Valid only after Make and for a tile below its count; the pointer is borrowed, with no
  // reference added for the caller.
  d3d11::ID3D11Texture2D* Texture(int tile) {
    return reinterpret_cast<RuZiv::D3D11TextureData*>(entry_.image.hardware.drawTiles[tile].tile->backEnd)->texture;
  }

 private:
  // A texture holding the pattern from image column x0 on.
  d3d11::ID3D11Texture2D* PatternTexture(int x0, int width, int height) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = {static_cast<unsigned>(width),
                                              static_cast<unsigned>(height),
                                              1,
                                              1,
                                              dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
                                              {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_SHADER_RESOURCE,
                                              0,
                                              0};
    d3d11::ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(RuZiv::GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &texture), win32::S_OK);
    textures_.push_back(texture);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    // The whole texture is filled, beyond the used columns too, so there the pattern runs on into
    // the next tile's columns.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t rgb = PatternRgb(x0 + x, y);
        std::uint8_t* t = &texels[(static_cast<std::size_t>(y) * width + x) * 4];
        // Bytes go red, green, blue, alpha to suit the R8G8B8A8 format, and alpha is full whatever
        // alphaChannel says.
        t[0] = static_cast<std::uint8_t>(rgb >> 16);
        t[1] = static_cast<std::uint8_t>(rgb >> 8);
        t[2] = static_cast<std::uint8_t>(rgb);
        t[3] = 0xFF;
      }
    RuZiv::g_D3D11DeviceContext->UpdateSubresource(texture, 0, nullptr, texels.data(),
                                                   static_cast<unsigned>(width) * 4, 0);
    return texture;
  }

  // The entry and its tiles keep raw pointers into this block, so it must not be resized while
  // they are in use.
  std::vector<unsigned char> original_;
  RuZiv::GraphHandleData entry_{};
  std::vector<d3d11::ID3D11Texture2D*> textures_;
  std::vector<d3d11::ID3D11ShaderResourceView*> views_;
};

}  // namespace graphics_test
