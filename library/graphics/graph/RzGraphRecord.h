#pragma once
// The graph records shared by the whole front end and both back ends: the
// handle entry of a graph, the reference-counted image store that several
// graphs can show rectangles of, the texture request the back ends read,
// the texture tiles and draw tiles, and the creation parameter block.
//
// Field order and meaning are fixed: the back ends, the loading and the
// restore code read these records directly. Pointer fields are
// pointer-sized; everything else is 32-bit unless said otherwise.

#include <cstddef>
#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

struct GraphKeptSource;

// What the back ends' texture creation reads (19 one-byte fields).
struct GraphTextureRequest {
  std::uint8_t hardware;
  std::uint8_t cubeMap;
  std::uint8_t alphaChannel;
  std::uint8_t drawable;
  std::uint8_t software;
  std::uint8_t managed;
  std::uint8_t movieTexture;
  std::uint8_t option7;
  // 0 none; 1-11 as the kinds of ColorFormat.
  std::uint8_t blockKind;
  std::uint8_t mipLevels;
  std::uint8_t alphaTest;
  std::uint8_t floatChannels;
  // 16 or 32; 4 or 8 for palettes; 64 or 128 for drawable float channels.
  std::uint8_t colorBits;
  std::uint8_t channelCount;
  std::uint8_t channelBits;
  std::uint8_t blendGraph;
  std::uint8_t palette;
  std::uint8_t multisampleCount;
  std::uint8_t multisampleQuality;
};
static_assert(sizeof(GraphTextureRequest) == 19);

// The per-tile block the back end owns and fills (its textures and views).
struct GraphTileBackEnd {
  std::uintptr_t words[9];
};

// One texture of an original image.
struct GraphTextureTile {
  GraphTileBackEnd* backEnd;
  // Position in the original image.
  std::int32_t x;
  std::int32_t y;
  // Pixels of the image the tile holds.
  std::int32_t usedWidth;
  std::int32_t usedHeight;
  // At least the used size.
  std::int32_t textureWidth;
  std::int32_t textureHeight;
};

struct GraphDrawVertex {
  float x;
  float y;
  float u;
  float v;
};

// One texture tile as one graph sees it; coordinates relative to the graph.
struct GraphDrawTile {
  std::int32_t drawX;
  std::int32_t drawY;
  float drawXF;
  float drawYF;
  std::int32_t texX;
  std::int32_t texY;
  float texXF;
  float texYF;
  std::int32_t width;
  std::int32_t height;
  float widthF;
  float heightF;
  // Top-left, top-right, bottom-left, bottom-right.
  GraphDrawVertex vertices[4];
  // Per corner: 1 when it lies on or above the graph's rising diagonal.
  std::uint8_t cornerFlags[4];
  GraphTextureTile* tile;
};

// Software pixel formats of an original image.
inline constexpr int kGraphSoftFormat16 = 51;
inline constexpr int kGraphSoftFormat16Alpha = 52;
inline constexpr int kGraphSoftFormat32 = 53;
inline constexpr int kGraphSoftFormat32Alpha = 54;

// The store of one or more graphs. One zero-filled allocation; on the
// hardware path the tiles and then one back-end block per tile follow it.
struct GraphOriginalImage {
  std::int32_t referenceCount;
  // GraphPixelFormat on hardware, kGraphSoftFormat* on the software path.
  std::int32_t pixelFormat;
  GraphTextureRequest request;
  // 0x00RRGGBB.
  std::uint32_t transparentColor;
  std::int32_t width;
  std::int32_t height;
  std::int32_t hasDepthBuffer;
  // 0 16 bits, 1 24 bits, 2 32 bits.
  std::int32_t depthBufferKind;
  std::int32_t restored;
  void* userPixels;
  ObjectHandle movie;
  union {
    struct {
      std::int32_t mipLevels;
      std::int32_t tileCount;
      // The tileCount records and then tileCount GraphTileBackEnd blocks
      // follow the record in its allocation (Graph_Tiles).
    } hardware;
    MEMIMG software;
  } store;
};

// Where an original image's tiles and back-end blocks lie.
inline GraphTextureTile* Graph_Tiles(GraphOriginalImage* original) {
  return reinterpret_cast<GraphTextureTile*>(reinterpret_cast<unsigned char*>(original) + sizeof(GraphOriginalImage));
}
inline GraphTileBackEnd* Graph_TileBackEnds(GraphOriginalImage* original) {
  return reinterpret_cast<GraphTileBackEnd*>(Graph_Tiles(original) + original->store.hardware.tileCount);
}
// The allocation size of an original image with `tiles` tiles.
inline std::size_t Graph_OriginalSize(int tiles) {
  return sizeof(GraphOriginalImage) + (sizeof(GraphTextureTile) + sizeof(GraphTileBackEnd)) * static_cast<std::size_t>(tiles);
}
static_assert(sizeof(GraphOriginalImage) % alignof(GraphTextureTile) == 0);
static_assert(sizeof(GraphTextureTile) % alignof(GraphTileBackEnd) == 0);

// The handle entry of a graph.
struct GraphHandleData {
  HandleEntryHeader header;
  // Set to 1 when the graph is deleted; null when none.
  std::int32_t* deleteNotify;
  GraphKeptSource* keptSource;
  std::int32_t sourceOffsetX;
  std::int32_t sourceOffsetY;
  float sourceOffsetXF;
  float sourceOffsetYF;
  GraphOriginalImage* original;
  // The graph's rectangle inside the original image.
  std::int32_t x;
  std::int32_t y;
  float xF;
  float yF;
  std::int32_t width;
  std::int32_t height;
  float widthF;
  float heightF;
  std::int32_t keepOnDeleteAll;
  std::int32_t keepUntilEnd;
  std::int32_t deleteOnReset;
  union {
    // Software path: a view of the graph's rectangle of the original.
    MEMIMG software;
    struct {
      std::int32_t drawTileCount;
      // drawTileCount records; the entry is enlarged past four.
      GraphDrawTile drawTiles[4];
    } hardware;
  } image;
};

inline constexpr int kGraphEntryDrawTiles = 4;

// The draw tiles of a hardware graph (drawTileCount of them).
inline GraphDrawTile* Graph_DrawTiles(GraphHandleData* graph) { return &graph->image.hardware.drawTiles[0]; }

// The entry size that holds `drawTiles` draw tiles (at least four).
inline int Graph_EntrySize(int drawTiles) {
  const int extra = drawTiles > kGraphEntryDrawTiles ? drawTiles - kGraphEntryDrawTiles : 0;
  return static_cast<int>(sizeof(GraphHandleData) + sizeof(GraphDrawTile) * static_cast<unsigned>(extra));
}

// The parameter block of graph creation (all fields 32-bit).
struct GraphCreateParams {
  std::uint32_t transparentColor;
  // 16 or 32; 0 = the screen's colour bits.
  std::int32_t colorBits;
  std::int32_t floatChannels;
  std::int32_t channelCount;
  std::int32_t channelBits;
  std::int32_t alphaTest;
  std::int32_t alphaChannel;
  std::int32_t cubeMap;
  std::int32_t blendGraph;
  std::int32_t managed;
  std::int32_t movieTexture;
  std::int32_t option7;
  std::int32_t drawable;
  std::int32_t drawableAlpha;
  std::int32_t drawableFloat;
  std::int32_t depthBuffer;
  // 0 or less = 1.
  std::int32_t drawableMipLevels;
  std::int32_t drawableChannelCount;
  // 24 or 32; anything else = 16.
  std::int32_t depthBits;
  std::int32_t multisampleCount;
  std::int32_t multisampleQuality;
  // -1 = full chain down to 1 x 1; 0 = 1.
  std::int32_t mipLevels;
  // 0 = the device maximum.
  std::int32_t maxTileSize;
  std::int32_t reserved92;
  std::int32_t noAlphaFile;
  std::int32_t noPaletteTexture;
  std::int32_t keepOnDeleteAll;
  std::int32_t keepUntilEnd;
  // Caller-supplied pixel memory: one texture, no splitting.
  void* userPixels;
};

}  // namespace RuZiv
