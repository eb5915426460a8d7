// Graph textures on the recording Direct3D 11 device: one texture per
// texture tile, and every write arriving as uploads clipped to the tiles.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphTiling.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Images are written into graphs through the public transfer, clear and fill calls, and the
// recording device is then asked which rectangles arrived and what its textures hold. Graphics
// must be started before a graph is made, because the textures are created on the active device.
// The records gather over a whole test, so a second write is found behind the first. The Direct3D
// 11 tests look at upload boxes, while the Direct3D 9 tests further down look at locks and
// texture-to-texture updates.
class GraphUploadTest : public GraphicsTest {
 protected:
  // The interface and the colour depth are chosen before the start. The check of activeApi makes
  // sure the tests look at the device that is really in use.
  GraphUploadTest() {
    BaseImage_Initialize();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
  }
  // The reverse of the start: graphics stop before the image library they were started on.
  ~GraphUploadTest() override {
    Graphics_Terminate();
    BaseImage_Terminate();
  }

  // With maxTile 0 only the device's own limit splits the graph.
  static ObjectHandle Graph(int width, int height, int maxTile = 0) {
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
    params.maxTileSize = maxTile;
    return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  }
  // Goes through the original image, so a derived graph gives the textures of the graph it came
  // from. No reference is added; the pointer is good only while the graph exists.
  static d3d11::ID3D11Texture2D* TextureOf(ObjectHandle graph, int tile) {
    GraphTextureTile& t = Graph_Tiles(Graphics_Graph_Lookup(graph)->original)[tile];
    return Graphics_D3D11_TextureDataOf(&t)->texture;
  }
  // The colour (low 24 bits) of a texel of a 32-bit texture.
  static std::uint32_t Texel(d3d11::ID3D11Texture2D* texture, int x, int y) {
    // A row may be longer than width * 4, so rows are found by the pitch.
    d3d11::UINT pitch = 0;
    const std::uint8_t* memory = d3d11::TextureMemory(texture, &pitch);
    std::uint32_t value = 0;
    std::memcpy(&value, memory + y * pitch + x * 4, 4);
    return value & 0xFFFFFF;
  }
  // The graphs' uploads: the start-up's own, into the full-brightness
  // volume, left out.
  static std::vector<d3d11::TextureUpload> Uploads() {
    // A copy in order of arrival. Later writes do not show in it, so fetch it again after each
    // one.
    std::vector<d3d11::TextureUpload> graphs;
    for (const d3d11::TextureUpload& u : d3d11::RecordOf(g_D3D11DeviceContext).uploads)
      if (u.texture != g_D3D11RGBToMaxBrightnessVolume) graphs.push_back(u);
    return graphs;
  }
  static void ExpectBox(const d3d11::TextureUpload& u, const void* texture, int left, int top, int right, int bottom) {
    EXPECT_EQ(u.texture, texture);
    // Without a box the box fields say nothing, so the check stops here. Right and bottom are one
    // past the last texel.
    ASSERT_TRUE(u.hasBox);
    EXPECT_EQ(u.box.left, static_cast<d3d11::UINT>(left));
    EXPECT_EQ(u.box.top, static_cast<d3d11::UINT>(top));
    EXPECT_EQ(u.box.right, static_cast<d3d11::UINT>(right));
    EXPECT_EQ(u.box.bottom, static_cast<d3d11::UINT>(bottom));
  }
};

TEST_F(GraphUploadTest, EachTileGetsATextureAndItsPartOfTheImage) {
  // Columns of 64, 32 and 4 pixels for a 100-pixel side with 64 at most.
  const ObjectHandle graph = Graph(100, 50, 64);
  ASSERT_GE(graph, 0);
  const GraphOriginalImage* original = Graphics_Graph_Lookup(graph)->original;
  ASSERT_EQ(original->store.hardware.tileCount, 3);
  EXPECT_EQ(original->pixelFormat, kGraphFormatX8R8G8B8);
  const int widths[3] = {64, 32, 4};
  for (int i = 0; i < 3; ++i) {
    d3d11::D3D11_TEXTURE2D_DESC desc{};
    TextureOf(graph, i)->GetDesc(&desc);
    EXPECT_EQ(desc.Width, static_cast<d3d11::UINT>(widths[i]));
    EXPECT_EQ(desc.Height, 50u);
    EXPECT_EQ(desc.Format, dxgi::DXGI_FORMAT_B8G8R8X8_UNORM);
  }
  TestImage image;
  MakePattern(&image, 100, 50);
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 0, 0, graph, 0, 0), 0);
  const std::vector<d3d11::TextureUpload> uploads = Uploads();
  // Exactly one upload for each tile: none left out and none sent twice.
  ASSERT_EQ(uploads.size(), 3u);
  int x0 = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectBox(uploads[i], TextureOf(graph, i), 0, 0, widths[i], 50);
    for (int y = 0; y < 50; ++y) {
      // x0 is the image column where the tile starts, so column 0 of the second texture must show
      // image column 64.
      for (int x = 0; x < widths[i]; ++x) ASSERT_EQ(Texel(TextureOf(graph, i), x, y), PatternColour(x0 + x, y));
    }
    x0 += widths[i];
  }
}

TEST_F(GraphUploadTest, WritesIntoADerivedGraphLandInItsRectangle) {
  const ObjectHandle whole = Graph(100, 50, 64);
  // Columns 60 to 79 of the original cross the border at 64: four columns fall in the first
  // texture and sixteen in the second.
  const ObjectHandle part = Graphics_Graph_Derive(60, 10, 20, 5, whole);
  ASSERT_GE(part, 0);
  TestImage image;
  MakePattern(&image, 20, 5);
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 0, 0, part, 0, 0), 0);
  const std::vector<d3d11::TextureUpload> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 2u);
  ExpectBox(uploads[0], TextureOf(whole, 0), 60, 10, 64, 15);
  ExpectBox(uploads[1], TextureOf(whole, 1), 0, 10, 16, 15);
  // The first four pattern columns went to the texture before, so this one begins with column 4.
  EXPECT_EQ(Texel(TextureOf(whole, 1), 0, 10), PatternColour(4, 0));
}

TEST_F(GraphUploadTest, BlockCompressedWriteUploadsTheRoundedRectangle) {
  TestImage dxt, decoded;
  // An ASSERT inside the helper ends only the helper; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(MakeDxt1Blocks(0x1082, &dxt, &decoded));

  const ObjectHandle graph = Graph(16, 16);
  // The start of 1 rounds up to 4 and the end to 8, so one 4 x 4 block at (4, 4) is left. It lands
  // at the unrounded target (2, 3), and its decoded colours are what the texture must hold.
  ASSERT_EQ(Graphics_Graph_WriteImageRect(1, 1, 6, 6, 2, 3, graph, dxt.get(), nullptr, 0, 0, 0, 0), 0);
  const std::vector<d3d11::TextureUpload> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  ExpectBox(uploads[0], TextureOf(graph, 0), 2, 3, 6, 7);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(Texel(TextureOf(graph, 0), 2 + x, 3 + y), BaseImage_GetPixelPacked(decoded.get(), 4 + x, 4 + y) & 0xFFFFFF);
    }
  }
}

TEST_F(GraphUploadTest, ClearOfAPartUploadsOnlyThatPart) {
  const ObjectHandle whole = Graph(20, 20);
  const ObjectHandle part = Graphics_Graph_Derive(5, 6, 10, 8, whole);
  ASSERT_EQ(Graphics_Graph_Clear(part, 255, 0, 0, 255, 0), 0);
  std::vector<d3d11::TextureUpload> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  ExpectBox(uploads[0], TextureOf(whole, 0), 5, 6, 15, 14);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 6 && y < 14;
      // Outside the part the texels still hold the 0 of the new texture, which shows that the
      // clear did not spill over.
      ASSERT_EQ(Texel(TextureOf(whole, 0), x, y), inside ? 0xFF0000u : 0u) << x << "," << y;
    }
  }
  // A whole graph: the back end cannot clear it, so the colour is uploaded.
  ASSERT_EQ(Graphics_Graph_Clear(whole, 0, 0, 255, 255, 0), 0);
  uploads = Uploads();
  // The first clear is still in the record, so the new upload is at index 1.
  ASSERT_EQ(uploads.size(), 2u);
  ExpectBox(uploads[1], TextureOf(whole, 0), 0, 0, 20, 20);
  EXPECT_EQ(Texel(TextureOf(whole, 0), 0, 0), 0x0000FFu);
}

TEST_F(GraphUploadTest, TransferFromASourceOffsetWritesTheRestOfTheImage) {
  const ObjectHandle graph = Graph(8, 8);
  TestImage image;
  MakePattern(&image, 20, 10);
  // From row 2 the image has exactly the eight rows the graph needs. From row 3 only seven are
  // left, and the same call is refused.
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 5, 2, graph, 0, 0), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Texel(TextureOf(graph, 0), x, y), PatternColour(5 + x, 2 + y)) << x << "," << y;
  }
  // Past the image's bottom: refused, as on the software path.
  EXPECT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 5, 3, graph, 0, 0), -1);
}

TEST_F(GraphUploadTest, TransferOfARectangleOutsideTheImageIsRefused) {
  const ObjectHandle graph = Graph(16, 16);
  TestImage image;
  MakePattern(&image, 8, 8);
  EXPECT_EQ(Graphics_Graph_TransferBaseImageRect(image.get(), nullptr, 4, 4, 12, 12, 0, 0, graph, 0, 0), -1);
  // The rectangle reaches 12 in an image of 8 x 8. It is refused before anything is sent, so no
  // part of it is written.
  EXPECT_TRUE(Uploads().empty());
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

using namespace RuZiv;

// On the recording devices, which keep every lock.
class GraphUploadD3D9Test : public D3D9StartedTest {
 protected:
  GraphUploadD3D9Test() : D3D9StartedTest(640, 480, /*drawing=*/false) {}

  // The texture pointer is the first thing in the back-end data, and the cast reads it from there.
  // A member placed before it would break this helper.
  static d3d9::IDirect3DTexture9* TextureOf(ObjectHandle graph, int tile) {
    GraphTextureTile& t = Graph_Tiles(Graphics_Graph_Lookup(graph)->original)[tile];
    return *reinterpret_cast<d3d9::IDirect3DTexture9**>(t.backEnd);
  }
  static std::uint32_t Texel(d3d9::IDirect3DTexture9* texture, int x, int y) {
    int pitch = 0;
    const std::uint8_t* memory = d3d9::TextureMemory(texture, &pitch);
    std::uint32_t value = 0;
    std::memcpy(&value, memory + y * pitch + x * 4, 4);
    return value & 0xFFFFFF;
  }
  // Returned by value: a snapshot of the device at the time of the call, so take it after the
  // writes under test.
  static d3d9::DeviceRecord Record() { return d3d9::RecordOf(g_D3D9Device); }
};

TEST_F(GraphUploadD3D9Test, ManagedTexturesAreWrittenByLockingEachTile) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  params.maxTileSize = 64;
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 100, 50, 0, 0, 0, 0, 0);
  ASSERT_GE(graph, 0);
  TestImage image;
  MakePattern(&image, 100, 50);
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 0, 0, graph, 0, 0), 0);
  const std::vector<d3d9::TextureLock> locks = Record().textureLocks;
  ASSERT_EQ(locks.size(), 3u);
  const int widths[3] = {64, 32, 4};
  int x0 = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Starts at a value that is no pool, so a pool that was not filled in fails the check.
    int pool = -1;
    d3d9::TextureMemory(TextureOf(graph, i), nullptr, &pool);
    EXPECT_EQ(pool, d3d9::D3DPOOL_MANAGED);
    EXPECT_EQ(locks[i].texture, TextureOf(graph, i));
    EXPECT_EQ(locks[i].rect.right, widths[i]);
    // The 50 rows of the image part: the device takes textures of any
    // size, so the texture is no higher and has no row below to fill.
    EXPECT_EQ(locks[i].rect.bottom, 50);
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < widths[i]; ++x) ASSERT_EQ(Texel(TextureOf(graph, i), x, y), PatternColour(x0 + x, y));
    }
    x0 += widths[i];
  }
  // Managed textures can be locked directly, so no copy from a second texture is needed.
  EXPECT_TRUE(Record().textureUpdates.empty());
}

TEST_F(GraphUploadD3D9Test, DrawableTexturesAreFilledThroughSystemMemory) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 32, 32, 0, 0, 0, 0, 0);
  ASSERT_GE(graph, 0);
  int pool = -1;
  d3d9::TextureMemory(TextureOf(graph, 0), nullptr, &pool);
  // Direct3D 9 allows render targets only in the default pool, where a texture like this cannot be
  // locked. Writes therefore go through another texture.
  EXPECT_EQ(pool, d3d9::D3DPOOL_DEFAULT);
  ASSERT_EQ(Graphics_Graph_Clear(graph, 0, 0, 255, 255, 0), 0);
  // The clear is a colour fill on the device; the rectangle goes through a
  // system-memory texture (this device makes no system-memory surfaces).
  ASSERT_EQ(Graphics_Graph_FillRect(graph, 2, 3, 4, 5, 255, 0, 0, 255), 0);
  const d3d9::DeviceRecord record = Record();
  ASSERT_EQ(record.textureUpdates.size(), 1u);
  // The second of the pair is the texture copied to; the one lock recorded is on the system-memory
  // side.
  EXPECT_EQ(record.textureUpdates[0].second, TextureOf(graph, 0));
  ASSERT_EQ(record.textureLocks.size(), 1u);
  EXPECT_EQ(record.textureLocks[0].rect.left, 2);
  // The fill starts at row 3 and is 5 high, so it ends at 8. Only the filled rectangle is locked,
  // not the whole texture.
  EXPECT_EQ(record.textureLocks[0].rect.bottom, 8);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
      // The blue around the rectangle comes from the clear, so the update must have copied the
      // filled part alone.
      ASSERT_EQ(Texel(TextureOf(graph, 0), x, y), inside ? 0xFF0000u : 0x0000FFu) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace graphics_test
