// Graph textures on the OpenGL Direct3D 9 device (llvmpipe): every texture
// format the back end keeps images in comes back byte for byte through each
// way a transfer takes (a locked managed texture, a pooled memory texture,
// a pooled memory surface, a render target's surface); the column and row
// beyond an image part repeat its edge; the pools hand out, refuse and age
// their objects by key, and keep the entries a transfer holds across a
// device change; a managed texture keeps its pixels across a lost device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/log_lines.h"
#include "tests/library/graphics/texture_picture.h"
#include "tests/support/fake_clock.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// A one-tile image record built by hand: the original image with its tile
// and back-end block, and a graph showing all of it.
class D3D9ImageRecord {
 public:
  D3D9ImageRecord(int pixelFormat, int width, int height, bool renderTarget, bool managed, int textureWidth = 0,
                  int textureHeight = 0, int mipLevels = 1)
      : memory_(Graph_OriginalSize(1) / sizeof(std::uint64_t) + 1, 0) {
    original_ = reinterpret_cast<GraphOriginalImage*>(memory_.data());
    original_->referenceCount = 1;
    original_->pixelFormat = pixelFormat;
    original_->request.hardware = 1;
    original_->request.drawable = renderTarget ? 1 : 0;
    original_->request.managed = managed ? 1 : 0;
    original_->request.mipLevels = static_cast<std::uint8_t>(mipLevels);
    original_->width = width;
    original_->height = height;
    original_->movie = -1;
    original_->store.hardware.mipLevels = mipLevels;
    original_->store.hardware.tileCount = 1;
    GraphTextureTile& tile = Graph_Tiles(original_)[0];
    tile.backEnd = Graph_TileBackEnds(original_);
    tile.usedWidth = width;
    tile.usedHeight = height;
    tile.textureWidth = textureWidth != 0 ? textureWidth : width;
    tile.textureHeight = textureHeight != 0 ? textureHeight : height;
    graph_.original = original_;
    graph_.width = width;
    graph_.height = height;
    graph_.widthF = static_cast<float>(width);
    graph_.heightF = static_cast<float>(height);
  }
  ~D3D9ImageRecord() { Graphics_D3D9_ReleaseTexture(original_); }
  D3D9ImageRecord(const D3D9ImageRecord&) = delete;
  D3D9ImageRecord& operator=(const D3D9ImageRecord&) = delete;

  GraphOriginalImage* original() { return original_; }
  GraphHandleData* graph() { return &graph_; }
  GraphTextureTile* tile() { return &Graph_Tiles(original_)[0]; }
  D3D9TextureData* data() { return Graphics_D3D9_TextureDataOf(tile()); }

 private:
  std::vector<std::uint64_t> memory_;
  GraphOriginalImage* original_;
  GraphHandleData graph_{};
};

std::uint32_t NextRandom(std::uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state >> 8;
}

// Pixels in `format`, every byte from the seed; half floats kept finite.
TexturePicture MakeD3D9Picture(const ColorFormat& format, int width, int height, std::uint32_t seed) {
  TexturePicture p{
      format, width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * format.bytesPerPixel)};
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = static_cast<std::uint8_t>(NextRandom(&state));
  if (format.isFloat != 0) {
    // Small finite values: a float's or half's exponent byte kept low.
    const int size = format.bitsPerChannel / 8;
    for (std::size_t i = size - 1; i < p.bytes.size(); i += size) p.bytes[i] &= 0x3B;
  }
  return p;
}

bool SameD3D9Pixel(const std::uint8_t* got, const std::uint8_t* expected, const ColorFormat& f) {
  if (f.channelCount != 0) return std::memcmp(got, expected, f.bytesPerPixel) == 0;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::memcpy(&a, got, f.bytesPerPixel);
  std::memcpy(&b, expected, f.bytesPerPixel);
  return ((a ^ b) & MeaningfulBits(f)) == 0;
}

// A level of a tile's texture as bytes, `pitch` apart (rows of blocks for a
// block format): a managed texture locked, any other copied out through
// system memory.
std::vector<std::uint8_t> ReadBackLevel(D3D9ImageRecord* record, int* pitch, int level = 0) {
  std::vector<std::uint8_t> out;
  const int width = std::max(1, record->tile()->textureWidth >> level);
  const int height = std::max(1, record->tile()->textureHeight >> level);
  const int format = Graphics_D3D9_FormatOf(record->original());
  const int rows = format >= d3d9::D3DFMT_DXT1 && format <= d3d9::D3DFMT_DXT5 ? (height + 3) / 4 : height;
  d3d9::D3DLOCKED_RECT locked{};
  d3d9::IDirect3DSurface9* copy = nullptr;
  d3d9::IDirect3DSurface9* levelSurface = nullptr;
  auto* texture = Graphics_D3D9_PlainTexture(record->data());
  if (Graphics_D3D9_IsManaged(record->original())) {
    if (GraphicsApi_IDirect3DTexture9_LockRect_ASync(texture, level, &locked, nullptr, d3d9::D3DLOCK_READONLY, 0) < 0)
      return out;
  } else {
    if (GraphicsApi_IDirect3DTexture9_GetSurfaceLevel(texture, level, &levelSurface) < 0 ||
        GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(width, height, format, d3d9::D3DPOOL_SYSTEMMEM,
                                                                 &copy, nullptr) < 0 ||
        GraphicsApi_IDirect3DDevice9_GetRenderTargetData(levelSurface, copy) < 0 ||
        GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) < 0) {
      if (copy != nullptr) GraphicsApi_IUnknown_Release(copy);
      if (levelSurface != nullptr) GraphicsApi_IUnknown_Release(levelSurface);
      return out;
    }
  }
  *pitch = locked.Pitch;
  const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
  out.assign(bits, bits + static_cast<std::size_t>(locked.Pitch) * rows);
  if (copy != nullptr) {
    GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
    GraphicsApi_IUnknown_Release(copy);
    GraphicsApi_IUnknown_Release(levelSurface);
  } else {
    GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(texture, level, 0);
  }
  return out;
}

GraphImageTransfer D3D9TransferOf(D3D9ImageRecord* record, const BaseImage* image, win32::RECT source, int x,
                                  int y) {
  GraphImageTransfer t{};
  t.source = source;
  t.destX = x;
  t.destY = y;
  t.handle = -1;
  t.graph = record->graph();
  t.image = image;
  return t;
}

// How many pixels of the read-back rectangle at (x, y) differ from the
// picture's rectangle `from`.
int WrongPixels(const std::vector<std::uint8_t>& back, int pitch, const TexturePicture& picture,
                win32::RECT from, int x, int y) {
  const int bytes = picture.format.bytesPerPixel;
  int wrong = 0;
  for (int row = from.top; row < from.bottom; ++row) {
    for (int col = from.left; col < from.right; ++col) {
      const std::uint8_t* got = &back[static_cast<std::size_t>(y + row - from.top) * pitch +
                                      static_cast<std::size_t>(x + col - from.left) * bytes];
      wrong += SameD3D9Pixel(got, picture.At(col, row), picture.format) ? 0 : 1;
    }
  }
  return wrong;
}

class D3D9TextureTest : public GraphicsTest {
 protected:
  D3D9TextureTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    BaseImage_Initialize();
  }
  ~D3D9TextureTest() override {
    Graphics_D3D9_ReleaseGraphCaches();
    BaseImage_Terminate();
  }
  // A plain Direct3D 9 object unless `ex`: a 9Ex device has no managed pool.
  void Start(bool ex = false) {
    ASSERT_EQ(Graphics_Hardware_SelectApi(ex ? 2 : 1), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_NE(g_D3D9Device, nullptr) << d3d9::LastDeviceFailure();
    ASSERT_EQ(g_Direct3D9ExInUse, ex ? 1 : 0);
  }
};

// The pixel formats whose Direct3D format has a pixel layout, one per
// (format, drawable).
std::vector<std::pair<int, bool>> D3D9FormatsInUse() {
  std::vector<std::pair<int, bool>> formats;
  std::set<std::pair<int, bool>> seen;
  for (int index = 0; index < 49; ++index) {
    const int format = g_D3D9TextureFormatTable[index];
    if (format == 0 || Graphics_D3D9_GetColorDataFromD3DFormat(format) == nullptr) continue;
    const bool drawable = index >= 35;
    if (seen.insert({format, drawable}).second) formats.push_back({index, drawable});
  }
  return formats;
}

// Each way into a texture, for every format: the whole picture, and a
// rectangle of a second picture at an offset (inside: the second picture;
// outside: the first).
TEST_F(D3D9TextureTest, EveryFormatComesBackPixelForPixelThroughEachWayIn) {
  Start();
  const std::vector<std::pair<int, bool>> formats = D3D9FormatsInUse();
  ASSERT_GE(formats.size(), 8u);
  constexpr int kWidth = 13;
  constexpr int kHeight = 7;
  const win32::RECT part{2, 1, 9, 5};
  constexpr int kPartX = 4;
  constexpr int kPartY = 2;
  for (const auto& [index, drawable] : formats) {
    const int format = g_D3D9TextureFormatTable[index];
    for (const bool managed : {false, true}) {
      if (drawable && managed) continue;
      SCOPED_TRACE("pixel format " + std::to_string(index) + ", D3D format " + std::to_string(format) +
                   (drawable ? ", render target" : managed ? ", managed" : ", default pool"));
      D3D9ImageRecord record(index, kWidth, kHeight, drawable, managed);
      ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
      ASSERT_NE(record.data()->texture, nullptr);
      ASSERT_NE(record.data()->surfaces[0], nullptr);
      const ColorFormat& colours = *Graphics_D3D9_GetColorDataFromD3DFormat(format);
      TexturePicture first = MakeD3D9Picture(colours, kWidth, kHeight, 7u + index);
      TexturePicture second = MakeD3D9Picture(colours, kWidth, kHeight, 91u + index);
      const BaseImage firstImage = first.image();
      const BaseImage secondImage = second.image();
      const GraphImageTransfer whole = D3D9TransferOf(&record, &firstImage, {0, 0, kWidth, kHeight}, 0, 0);
      ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&whole), 0);
      int pitch = 0;
      std::vector<std::uint8_t> back = ReadBackLevel(&record, &pitch);
      ASSERT_FALSE(back.empty());
      EXPECT_EQ(WrongPixels(back, pitch, first, {0, 0, kWidth, kHeight}, 0, 0), 0);

      const GraphImageTransfer piece = D3D9TransferOf(&record, &secondImage, part, kPartX, kPartY);
      ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&piece), 0);
      back = ReadBackLevel(&record, &pitch);
      ASSERT_FALSE(back.empty());
      EXPECT_EQ(WrongPixels(back, pitch, second, part, kPartX, kPartY), 0);
      EXPECT_EQ(WrongPixels(back, pitch, first, {0, 0, kWidth, kPartY}, 0, 0), 0);
      EXPECT_EQ(WrongPixels(back, pitch, first, {0, kPartY, kPartX, kHeight}, 0, kPartY), 0);
    }
  }
}

// An image part smaller than its texture: the next column repeats the
// part's last column, the next row its last row (corner included); both
// through a managed lock and through a memory surface.
TEST_F(D3D9TextureTest, TheColumnAndRowBeyondAnImagePartRepeatItsEdge) {
  Start();
  const int index = 9;  // 32-bit colour with alpha
  const int format = g_D3D9TextureFormatTable[index];
  ASSERT_NE(format, 0);
  const ColorFormat& colours = *Graphics_D3D9_GetColorDataFromD3DFormat(format);
  for (const bool managed : {true, false}) {
    SCOPED_TRACE(managed ? "managed" : "default pool");
    D3D9ImageRecord record(index, 5, 3, false, managed, 8, 4);
    ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
    TexturePicture picture = MakeD3D9Picture(colours, 5, 3, 3u);
    const BaseImage image = picture.image();
    const GraphImageTransfer t = D3D9TransferOf(&record, &image, {0, 0, 5, 3}, 0, 0);
    ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&t), 0);
    int pitch = 0;
    const std::vector<std::uint8_t> back = ReadBackLevel(&record, &pitch);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(WrongPixels(back, pitch, picture, {0, 0, 5, 3}, 0, 0), 0);
    EXPECT_EQ(WrongPixels(back, pitch, picture, {4, 0, 5, 3}, 5, 0), 0) << "column 5 repeats column 4";
    EXPECT_EQ(WrongPixels(back, pitch, picture, {0, 2, 5, 3}, 0, 3), 0) << "row 3 repeats row 2";
    EXPECT_EQ(WrongPixels(back, pitch, picture, {4, 2, 5, 3}, 5, 3), 0) << "the corner repeats its diagonal";
  }
}

// A whole-tile write into a default-pool texture borrows a memory texture
// of the tile's key and gives it back; a second write reuses it.
TEST_F(D3D9TextureTest, AWholeTileWriteBorrowsOneMemoryTextureAndGivesItBack) {
  Start();
  const int index = 9;
  D3D9ImageRecord record(index, 16, 8, false, false);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
  TexturePicture picture =
      MakeD3D9Picture(*Graphics_D3D9_GetColorDataFromD3DFormat(g_D3D9TextureFormatTable[index]), 16, 8, 5u);
  const BaseImage image = picture.image();
  const GraphImageTransfer t = D3D9TransferOf(&record, &image, {0, 0, 16, 8}, 0, 0);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&t), 0);
    EXPECT_EQ(g_D3D9MemoryTextures.validCount, 1);
    EXPECT_EQ(g_D3D9MemoryTextures.entries[0].busy, 0);
    EXPECT_EQ(g_D3D9MemoryTextures.entries[0].useCount, static_cast<std::uint32_t>(round + 1));
  }
  EXPECT_EQ(g_D3D9MemorySurfaces.validCount, 0);
}

// 16 busy entries of one key are the most: the 17th request fails; another
// key still gets one; an entry given back is handed out again.
TEST_F(D3D9TextureTest, TheSeventeenthBusyRequestOfAKeyFails) {
  Start();
  const int format = d3d9::D3DFMT_A8R8G8B8;
  std::vector<int> taken;
  for (int i = 0; i < 16; ++i) taken.push_back(Graphics_D3D9_MemorySurface_Get(8, 8, format, 0));
  EXPECT_EQ(std::set<int>(taken.begin(), taken.end()).size(), 16u);
  EXPECT_EQ(Graphics_D3D9_MemorySurface_Get(8, 8, format, 0), -1);
  EXPECT_GE(Graphics_D3D9_MemorySurface_Get(8, 4, format, 0), 0);
  Graphics_D3D9_MemorySurface_Unuse(taken[3], 0);
  EXPECT_EQ(Graphics_D3D9_MemorySurface_Get(8, 8, format, 0), taken[3]);

  for (int i = 0; i < 16; ++i) EXPECT_GE(Graphics_D3D9_MemoryTexture_Get(0, 8, 8, 1, format, 0), 0);
  EXPECT_EQ(Graphics_D3D9_MemoryTexture_Get(0, 8, 8, 1, format, 0), -1);
}

// A full table makes room by releasing the idle entry used least (the last
// of equals); with every entry busy a new key gets nothing.
TEST_F(D3D9TextureTest, AFullPoolReplacesItsLeastUsedIdleEntry) {
  Start();
  const int format = d3d9::D3DFMT_A8R8G8B8;
  for (int i = 0; i < kD3D9MemoryPoolSize; ++i) ASSERT_EQ(Graphics_D3D9_MemorySurface_Get(i + 1, 1, format, 0), i);
  ASSERT_EQ(g_D3D9MemorySurfaces.validCount, kD3D9MemoryPoolSize);
  EXPECT_EQ(Graphics_D3D9_MemorySurface_Get(1, 2, format, 0), -1) << "all busy";
  for (int i = 0; i < kD3D9MemoryPoolSize; ++i) Graphics_D3D9_MemorySurface_Unuse(i, 0);
  // The last slot is used once more: slot 2046 is the last least used.
  ASSERT_EQ(Graphics_D3D9_MemorySurface_Get(kD3D9MemoryPoolSize, 1, format, 0), kD3D9MemoryPoolSize - 1);
  Graphics_D3D9_MemorySurface_Unuse(kD3D9MemoryPoolSize - 1, 0);
  EXPECT_EQ(Graphics_D3D9_MemorySurface_Get(1, 2, format, 0), kD3D9MemoryPoolSize - 2);
  const D3D9MemorySurface& replaced = g_D3D9MemorySurfaces.entries[kD3D9MemoryPoolSize - 2];
  EXPECT_EQ(replaced.width, 1);
  EXPECT_EQ(replaced.height, 2);
  EXPECT_EQ(replaced.useCount, 1u);
  EXPECT_EQ(g_D3D9MemorySurfaces.validCount, kD3D9MemoryPoolSize);
}

// Given back at t, an entry goes at t + 2000 ms, not at t + 1999 ms; a busy
// one never goes by age.
TEST_F(D3D9TextureTest, AnEntryGivenBackIsReleasedTwoSecondsLater) {
  test_support::FakeClock clock{10000};
  Start();
  const int format = d3d9::D3DFMT_A8R8G8B8;
  const int idle = Graphics_D3D9_MemoryTexture_Get(0, 8, 8, 1, format, 0);
  const int busy = Graphics_D3D9_MemoryTexture_Get(0, 8, 8, 1, format, 0);
  const int surface = Graphics_D3D9_MemorySurface_Get(8, 8, format, 0);
  ASSERT_GE(idle, 0);
  ASSERT_GE(busy, 0);
  ASSERT_GE(surface, 0);
  Graphics_D3D9_MemoryTexture_Unuse(idle, 0);
  Graphics_D3D9_MemorySurface_Unuse(surface, 0);
  clock.AdvanceMilliseconds(1999);
  EXPECT_EQ(Graphics_D3D9_MemoryTexture_ReleaseUnused(), 0);
  EXPECT_EQ(Graphics_D3D9_MemorySurface_ReleaseUnused(), 0);
  EXPECT_EQ(g_D3D9MemoryTextures.validCount, 2);
  EXPECT_EQ(g_D3D9MemorySurfaces.validCount, 1);
  clock.AdvanceMilliseconds(1);
  Graphics_D3D9_MemoryTexture_ReleaseUnused();
  Graphics_D3D9_MemorySurface_ReleaseUnused();
  EXPECT_EQ(g_D3D9MemoryTextures.validCount, 1);
  EXPECT_EQ(g_D3D9MemoryTextures.entries[idle].valid, 0);
  EXPECT_EQ(g_D3D9MemoryTextures.entries[busy].valid, 1);
  EXPECT_EQ(g_D3D9MemorySurfaces.validCount, 0);
}

// A managed texture is the runtime's to keep: its pixels are still there
// while the device is lost and after it was replaced.
TEST_F(D3D9TextureTest, AManagedTextureKeepsItsPixelsAcrossALostDevice) {
  Start();
  const int index = 9;
  D3D9ImageRecord record(index, 12, 6, false, true);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
  ASSERT_TRUE(Graphics_D3D9_IsManaged(record.original()));
  TexturePicture picture =
      MakeD3D9Picture(*Graphics_D3D9_GetColorDataFromD3DFormat(g_D3D9TextureFormatTable[index]), 12, 6, 11u);
  const BaseImage image = picture.image();
  const GraphImageTransfer t = D3D9TransferOf(&record, &image, {0, 0, 12, 6}, 0, 0);
  ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&t), 0);

  d3d9::SetDeviceLost(g_D3D9Device, true);
  int pitch = 0;
  std::vector<std::uint8_t> back = ReadBackLevel(&record, &pitch);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(WrongPixels(back, pitch, picture, {0, 0, 12, 6}, 0, 0), 0);
  ASSERT_EQ(Graphics_D3D9_OnActivate(), 0);
  ASSERT_NE(record.data()->texture, nullptr);
  back = ReadBackLevel(&record, &pitch);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(WrongPixels(back, pitch, picture, {0, 0, 12, 6}, 0, 0), 0);
}

// A transfer holds its memory texture and memory surface while the device
// is replaced under it (a message pumped while it waits): it finds both
// again afterwards, the same entries still handed out, each with an object
// of the new device through which its pixels reach a graph's texture. The
// idle entries are gone.
TEST_F(D3D9TextureTest, MemoryTexturesAndSurfacesInUseSurviveADeviceChange) {
  Start();
  const int index = 9;
  const int format = g_D3D9TextureFormatTable[index];
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  const int heldTexture = Graphics_D3D9_MemoryTexture_Get(0, kWidth, kHeight, 1, format, 0);
  const int idleTexture = Graphics_D3D9_MemoryTexture_Get(0, kWidth, kHeight, 1, format, 0);
  const int heldSurface = Graphics_D3D9_MemorySurface_Get(kWidth, kHeight, format, 0);
  const int idleSurface = Graphics_D3D9_MemorySurface_Get(kWidth, kHeight, format, 0);
  ASSERT_GE(heldTexture, 0);
  ASSERT_GE(idleTexture, 0);
  ASSERT_GE(heldSurface, 0);
  ASSERT_GE(idleSurface, 0);
  Graphics_D3D9_MemoryTexture_Unuse(idleTexture, 0);
  Graphics_D3D9_MemorySurface_Unuse(idleSurface, 0);

  d3d9::SetDeviceLost(g_D3D9Device, true);
  ASSERT_EQ(Graphics_D3D9_OnActivate(), 0);

  const D3D9MemoryTexture& texture = g_D3D9MemoryTextures.entries[heldTexture];
  const D3D9MemorySurface& surface = g_D3D9MemorySurfaces.entries[heldSurface];
  EXPECT_EQ(g_D3D9MemoryTextures.validCount, 1);
  EXPECT_EQ(texture.valid, 1);
  EXPECT_EQ(texture.busy, 1);
  ASSERT_NE(texture.texture, nullptr);
  EXPECT_EQ(g_D3D9MemoryTextures.entries[idleTexture].valid, 0);
  EXPECT_EQ(g_D3D9MemorySurfaces.validCount, 1);
  EXPECT_EQ(surface.valid, 1);
  EXPECT_EQ(surface.busy, 1);
  ASSERT_NE(surface.surface, nullptr);
  EXPECT_EQ(g_D3D9MemorySurfaces.entries[idleSurface].valid, 0);

  // The holder goes on: a picture through the memory texture into one
  // graph, another through the memory surface into a second.
  const ColorFormat& colours = *Graphics_D3D9_GetColorDataFromD3DFormat(format);
  const TexturePicture viaTexture = MakeD3D9Picture(colours, kWidth, kHeight, 21u);
  const TexturePicture viaSurface = MakeD3D9Picture(colours, kWidth, kHeight, 57u);
  const auto rowBytes = static_cast<std::size_t>(kWidth * colours.bytesPerPixel);
  auto* memoryTexture = static_cast<d3d9::IDirect3DTexture9*>(texture.texture);
  d3d9::D3DLOCKED_RECT locked{};
  ASSERT_EQ(GraphicsApi_IDirect3DTexture9_LockRect_ASync(memoryTexture, 0, &locked, nullptr, 0, 0),
            win32::S_OK);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                viaTexture.At(0, y), rowBytes);
  GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(memoryTexture, 0, 0);
  ASSERT_EQ(GraphicsApi_IDirect3DSurface9_LockRect(surface.surface, &locked, nullptr, 0), win32::S_OK);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                viaSurface.At(0, y), rowBytes);
  GraphicsApi_IDirect3DSurface9_UnlockRect(surface.surface);

  D3D9ImageRecord first(index, kWidth, kHeight, false, false);
  D3D9ImageRecord second(index, kWidth, kHeight, false, false);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(first.original(), nullptr), 0);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(second.original(), nullptr), 0);
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_UpdateTexture_ASync(texture.texture, first.data()->texture, 0),
            win32::S_OK);
  const win32::POINT origin{0, 0};
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(surface.surface, nullptr,
                                                             second.data()->surfaces[0], &origin, 0),
            win32::S_OK);
  int pitch = 0;
  std::vector<std::uint8_t> back = ReadBackLevel(&first, &pitch);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(WrongPixels(back, pitch, viaTexture, {0, 0, kWidth, kHeight}, 0, 0), 0);
  back = ReadBackLevel(&second, &pitch);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(WrongPixels(back, pitch, viaSurface, {0, 0, kWidth, kHeight}, 0, 0), 0);

  // Given back, they age out as any other entry.
  Graphics_D3D9_MemoryTexture_Unuse(heldTexture, 0);
  Graphics_D3D9_MemorySurface_Unuse(heldSurface, 0);
  EXPECT_EQ(texture.busy, 0);
  EXPECT_EQ(surface.busy, 0);
}

// Further mip levels are the 2x2 averages (each channel rounded down) of
// the level above, computed here pixel by pixel; they reach the texture
// through a memory texture (default pool) or a lock per level (managed).
TEST_F(D3D9TextureTest, MipLevelsAreTheAveragesOfTheLevelAbove) {
  Start();
  const int index = 9;
  const int format = g_D3D9TextureFormatTable[index];
  ASSERT_EQ(format, d3d9::D3DFMT_A8R8G8B8);
  const ColorFormat& colours = *Graphics_D3D9_GetColorDataFromD3DFormat(format);
  constexpr int kSize = 8;
  constexpr int kLevels = 4;
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "managed" : "default pool");
    D3D9ImageRecord record(index, kSize, kSize, false, managed, 0, 0, kLevels);
    ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
    TexturePicture picture = MakeD3D9Picture(colours, kSize, kSize, 21u);
    const BaseImage image = picture.image();
    const GraphImageTransfer t = D3D9TransferOf(&record, &image, {0, 0, kSize, kSize}, 0, 0);
    ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&t), 0);
    std::vector<std::uint32_t> expected(picture.bytes.size() / 4);
    std::memcpy(expected.data(), picture.bytes.data(), picture.bytes.size());
    int size = kSize;
    for (int level = 0; level < kLevels; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      int pitch = 0;
      const std::vector<std::uint8_t> back = ReadBackLevel(&record, &pitch, level);
      ASSERT_FALSE(back.empty());
      int wrong = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          std::uint32_t got = 0;
          std::memcpy(&got, &back[static_cast<std::size_t>(y) * pitch + x * 4], 4);
          wrong += got == expected[static_cast<std::size_t>(y) * size + x] ? 0 : 1;
        }
      }
      EXPECT_EQ(wrong, 0);
      const int next = std::max(1, size / 2);
      std::vector<std::uint32_t> smaller(static_cast<std::size_t>(next) * next);
      for (int y = 0; y < next; ++y) {
        for (int x = 0; x < next; ++x) {
          std::uint32_t value = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            std::uint32_t sum = 0;
            for (int dy = 0; dy < 2; ++dy) {
              for (int dx = 0; dx < 2; ++dx)
                sum += (expected[static_cast<std::size_t>(2 * y + dy) * size + 2 * x + dx] >> shift) & 0xFF;
            }
            value |= (sum / 4) << shift;
          }
          smaller[static_cast<std::size_t>(y) * next + x] = value;
        }
      }
      expected = smaller;
      size = next;
    }
  }
}

// A block-compressed source whose format the texture has goes in as it is;
// a plain image sent into a block texture is refused with the log line and
// leaves the texture as it was.
TEST_F(D3D9TextureTest, BlocksGoInAsTheyAreAndPlainPixelsNeverIntoABlockTexture) {
  Start();
  const int index = 12;
  ASSERT_EQ(g_D3D9TextureFormatTable[index], d3d9::D3DFMT_DXT1);
  constexpr int kSize = 8;
  D3D9ImageRecord record(index, kSize, kSize, false, true);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
  // DXT1: 8 bytes per 4x4 block, 4 blocks.
  std::vector<std::uint8_t> blocks(32);
  std::uint32_t state = 5;
  for (std::uint8_t& b : blocks) b = static_cast<std::uint8_t>(NextRandom(&state));
  BaseImage compressed{};
  compressed.format.kind = kColorKindDxt1;
  compressed.format.colorBits = 4;
  compressed.width = kSize;
  compressed.height = kSize;
  compressed.pitch = 16;
  compressed.pixels = blocks.data();
  const GraphImageTransfer whole = D3D9TransferOf(&record, &compressed, {0, 0, kSize, kSize}, 0, 0);
  ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&whole), 0);
  int pitch = 0;
  std::vector<std::uint8_t> back = ReadBackLevel(&record, &pitch);
  ASSERT_EQ(back.size(), static_cast<std::size_t>(pitch) * 2);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(std::memcmp(&back[static_cast<std::size_t>(row) * pitch], &blocks[static_cast<std::size_t>(row) * 16], 16), 0)
        << "block row " << row;
  }

  const int before = CountInLog("DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません");
  TexturePicture picture =
      MakeD3D9Picture(*Graphics_D3D9_GetColorDataFromD3DFormat(d3d9::D3DFMT_A8R8G8B8), kSize, kSize, 9u);
  const BaseImage plain = picture.image();
  const GraphImageTransfer refused = D3D9TransferOf(&record, &plain, {0, 0, kSize, kSize}, 0, 0);
  EXPECT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&refused), 0);
  EXPECT_EQ(CountInLog("DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません"), before + 1);
  EXPECT_EQ(ReadBackLevel(&record, &pitch), back);
}

// A 9Ex device has no managed pool: the request is dropped and the image
// goes through the default pool (and a memory texture).
TEST_F(D3D9TextureTest, OnA9ExDeviceAManagedImageGoesToTheDefaultPool) {
  Start(true);
  D3D9ImageRecord record(9, 8, 8, false, true);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(record.original(), nullptr), 0);
  EXPECT_EQ(record.original()->request.managed, 0);
  TexturePicture picture =
      MakeD3D9Picture(*Graphics_D3D9_GetColorDataFromD3DFormat(g_D3D9TextureFormatTable[9]), 8, 8, 4u);
  const BaseImage image = picture.image();
  const GraphImageTransfer t = D3D9TransferOf(&record, &image, {0, 0, 8, 8}, 0, 0);
  ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&t), 0);
  EXPECT_EQ(g_D3D9MemoryTextures.validCount, 1);
  int pitch = 0;
  const std::vector<std::uint8_t> back = ReadBackLevel(&record, &pitch);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(WrongPixels(back, pitch, picture, {0, 0, 8, 8}, 0, 0), 0);
}

// Clearing fills a render-target graph's image part with the colour
// (alpha, red, green, blue); a graph that is not drawn into is left alone
// with the answer 2.
TEST_F(D3D9TextureTest, ClearingFillsARenderTargetAndRefusesOtherGraphs) {
  Start();
  const int index = 40;
  ASSERT_NE(g_D3D9TextureFormatTable[index], 0);
  const int format = g_D3D9TextureFormatTable[index];
  D3D9ImageRecord target(index, 6, 4, true, false);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(target.original(), nullptr), 0);
  ASSERT_EQ(Graphics_D3D9_ClearGraph(target.graph(), 0x12, 0x34, 0x56, 0x78, 0), 0);
  int pitch = 0;
  const std::vector<std::uint8_t> back = ReadBackLevel(&target, &pitch);
  ASSERT_FALSE(back.empty());
  const ColorFormat& colours = *Graphics_D3D9_GetColorDataFromD3DFormat(format);
  if (colours.bytesPerPixel == 4 && colours.channelCount == 0) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, &back[static_cast<std::size_t>(pitch) * 3 + 5 * 4], 4);
    EXPECT_EQ(pixel & MeaningfulBits(colours), 0x78123456u & MeaningfulBits(colours));
  }

  D3D9ImageRecord plain(9, 6, 4, false, true);
  ASSERT_EQ(Graphics_D3D9_CreateTexture(plain.original(), nullptr), 0);
  TexturePicture picture =
      MakeD3D9Picture(*Graphics_D3D9_GetColorDataFromD3DFormat(g_D3D9TextureFormatTable[9]), 6, 4, 2u);
  const BaseImage image = picture.image();
  const GraphImageTransfer t = D3D9TransferOf(&plain, &image, {0, 0, 6, 4}, 0, 0);
  ASSERT_EQ(Graphics_D3D9_BltBmpOrBaseImageToGraph3(&t), 0);
  EXPECT_EQ(Graphics_D3D9_ClearGraph(plain.graph(), 1, 2, 3, 4, 0), 2);
  const std::vector<std::uint8_t> unchanged = ReadBackLevel(&plain, &pitch);
  EXPECT_EQ(WrongPixels(unchanged, pitch, picture, {0, 0, 6, 4}, 0, 0), 0);
}

}  // namespace
}  // namespace graphics_test
