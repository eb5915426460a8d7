// A device loss on the recording Direct3D 11 and Direct3D 9 devices: the
// back end's reset makes every graph's textures again, blank, and the
// restore walk brings each kind of graph back to the same texels (compared
// by hash before the loss, inside the restore and after it). Graphs made
// blank stay blank; the built-in graphs are dropped and made again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/gdi/dc.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/movie/theora/theora_test_support.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Direct3D 11 loses its textures in a screen-mode change; a Direct3D 9
// device also reports itself lost, which the next activation finds.
void ChangeScreenMode() { Graphics_Screen_Refresh(); }
void LoseDevice9() {
  d3d9::SetDeviceLost(g_D3D9Device, true);
  Graphics_Hardware_OnActivate();
}

struct LosableDevice {
  const char* name;
  directx::Interface available;
  int selectApi;
  GraphicsHardwareApi active;
  void (*lose)();
  // The Direct3D 9 device that draws with OpenGL instead of a recording one.
  bool drawing9 = false;
};

const LosableDevice kDevices[] = {
    {"Direct3D11", directx::Interface::Direct3D11, 3, kGraphicsApiD3D11, &ChangeScreenMode},
    {"Direct3D9", directx::Interface::Direct3D9, 1, kGraphicsApiD3D9, &ChangeScreenMode},
    {"Direct3D9Lost", directx::Interface::Direct3D9, 1, kGraphicsApiD3D9, &LoseDevice9},
    {"Direct3D9LostOnOpenGL", directx::Interface::Direct3D9, 1, kGraphicsApiD3D9, &LoseDevice9, true},
};

// The top level of a tile's texture on whichever recording device runs.
const std::uint8_t* TileMemory(GraphTextureTile* tile, int* pitch) {
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D11) {
    auto* texture = Graphics_D3D11_TextureDataOf(tile)->texture;
    if (texture == nullptr) return nullptr;
    d3d11::UINT rowPitch = 0;
    const std::uint8_t* memory = d3d11::TextureMemory(texture, &rowPitch);
    *pitch = static_cast<int>(rowPitch);
    return memory;
  }
  auto* texture = *reinterpret_cast<d3d9::IDirect3DTexture9**>(tile->backEnd);
  return texture == nullptr ? nullptr : d3d9::TextureMemory(texture, pitch);
}

// FNV-1a over the 32-bit texels of the graph's rectangle of its original
// (the test graphs fit in one tile).
std::uint64_t TexelHash(ObjectHandle handle) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  EXPECT_NE(graph, nullptr);
  if (graph == nullptr) return 0;
  EXPECT_EQ(graph->original->store.hardware.tileCount, 1);
  int pitch = 0;
  const std::uint8_t* memory = TileMemory(Graph_Tiles(graph->original), &pitch);
  EXPECT_NE(memory, nullptr);
  if (memory == nullptr) return 0;
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = graph->y; y < graph->y + graph->height; ++y) {
    for (int x = graph->x; x < graph->x + graph->width; ++x) {
      std::uint32_t texel = 0;
      std::memcpy(&texel, memory + y * pitch + x * 4, 4);
      hash = (hash ^ texel) * 1099511628211ull;
    }
  }
  return hash;
}

// What the restore handler sees: the graphs' hashes on the new device
// before the library's own walk has written anything.
std::vector<ObjectHandle>* g_watched = nullptr;
std::vector<std::uint64_t> g_seenBlank;
int WatchingRestoreHandler() {
  g_seenBlank.clear();
  if (g_watched != nullptr) {
    for (ObjectHandle graph : *g_watched) g_seenBlank.push_back(TexelHash(graph));
  }
  return Graphics_Restore_AllGraphs();
}

class DeviceResetTest : public GraphicsTest, public ::testing::WithParamInterface<LosableDevice> {
 protected:
  DeviceResetTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("graph_device_reset_test_" + std::to_string(::getpid()))) {
    BaseImage_Initialize();
    if (GetParam().drawing9) d3d9::UseRecordingDevices(false);
    directx::SetAvailable(GetParam().available, true);
    Graphics_Hardware_SelectApi(GetParam().selectApi);
    g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, GetParam().active);
    std::filesystem::create_directories(folder_);
    const std::vector<unsigned char> png = PatternPng(24, 16);
    const std::string path = (folder_ / "sheet.png").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
      std::fwrite(png.data(), 1, png.size(), file);
      std::fclose(file);
    }
    name_.assign(path.begin(), path.end());
  }
  ~DeviceResetTest() override {
    Graphics_Restore_SetHandler(nullptr);
    g_watched = nullptr;
    Graphics_Terminate();
    BaseImage_Terminate();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::u16string name_;
};

TEST_P(DeviceResetTest, EveryKindOfGraphShowsTheSameTexelsAfterTheReset) {
  const std::vector<unsigned char> png = PatternPng(20, 10);
  const std::vector<unsigned char> alphaPng = PatternPng(20, 10);
  auto base = std::make_unique<TestImage>();
  MakePattern(base.get(), 9, 7);
  GraphLoadRequest settings;
  Graphics_GraphLoadRequest_Init(&settings);
  GraphCreateParams targetParams;
  Graphics_GraphCreateParams_InitRenderTarget(&targetParams, 32, 1);

  struct Kind {
    const char* name;
    ObjectHandle graph;
  };
  std::vector<Kind> kinds;
  kinds.push_back({"loose file", Graphics_Graph_LoadFileOpt(name_.c_str(), 0, 0, 0)});
  kinds.push_back({"file image with alpha file image",
                   Graphics_Graph_LoadFileImage(png.data(), static_cast<int>(png.size()), alphaPng.data(),
                                                static_cast<int>(alphaPng.size()), 0, 0)});
  kinds.push_back({"mirrored base image",
                   Graphics_Graph_LoadFromParamsC(&settings, 0, -1, base->get(), nullptr, 0, 1, 0, 0)});
  kinds.push_back({"derived", Graphics_Graph_Derive(3, 2, 10, 5, kinds[1].graph)});
  std::vector<ObjectHandle> parts(8, 0);
  ASSERT_EQ(Graphics_Graph_LoadDivided(png.data(), static_cast<int>(png.size()), 8, 4, 2, 5, 5, parts.data(),
                                       0, 0, nullptr, 0),
            0);
  for (ObjectHandle part : parts) kinds.push_back({"divided part", part});
  const ObjectHandle target = Graphics_Graph_MakeEmpty(&targetParams, 12, 6, 0, 0, 0, 0, 0);
  ASSERT_EQ(Graphics_Graph_Clear(target, 10, 20, 30, 255, 0), 0);
  // Both back ends clear a render target on the device and keep no copy of
  // the colour: after a reset the target is as new, transparent black
  // (checked after the reset below).
  const std::uint64_t clearedTarget = TexelHash(target);
  const ObjectHandle fromBitmap = Graphics_Graph_MakeBlank(4, 4, 0);
  gdi::HBITMAP bitmap = PatternBitmap(9, 3);
  ColorFormat bitmapFormat;
  ColorFormat_InitXRGB8(&bitmapFormat);
  ASSERT_EQ(
      Graphics_Graph_TransferBitmap(&bitmapFormat, bitmap, nullptr, 1, nullptr, nullptr, 0, 0, fromBitmap),
      0);
  kinds.push_back({"bitmap transfer", fromBitmap});
  const std::size_t blankFrom = kinds.size();
  kinds.push_back({"made blank", Graphics_Graph_MakeBlank(8, 8, 0)});
  kinds.push_back({"blank draw target", Graphics_Graph_MakeEmpty(&targetParams, 8, 8, 0, 0, 0, 0, 0)});

  std::vector<ObjectHandle> graphs;
  std::vector<std::uint64_t> before;
  for (const Kind& kind : kinds) {
    ASSERT_GE(kind.graph, 0) << kind.name;
    graphs.push_back(kind.graph);
    before.push_back(TexelHash(kind.graph));
  }
  const ObjectHandle white = Graphics_Graph_WhiteTexture();
  ASSERT_GT(white, 0);
  // The kept copies need neither the caller's image nor the bitmap.
  base.reset();
  gdi::DeleteObject(bitmap);

  g_watched = &graphs;
  Graphics_Restore_SetHandler(reinterpret_cast<void*>(&WatchingRestoreHandler));
  d3d9::ClearDeviceLifeLog();
  GetParam().lose();
  if (GetParam().drawing9) {
    // Every texture of the lost device went before it, and the new one's
    // came after it: none outlives its device.
    const std::vector<std::string> life = d3d9::DeviceLifeLog();
    const auto released = std::find(life.begin(), life.end(), "ReleaseDevice");
    const auto created = std::find(life.begin(), life.end(), "CreateDevice");
    ASSERT_NE(released, life.end());
    ASSERT_NE(created, life.end());
    EXPECT_LT(released, created);
    EXPECT_GT(std::count(life.begin(), released, "ReleaseTexture"), 0);
    EXPECT_EQ(std::count(released, life.end(), "ReleaseTexture"), 0);
    EXPECT_EQ(std::count(life.begin(), created, "CreateTexture"), 0);
    EXPECT_GE(std::count(created, life.end(), "CreateTexture"), 1);
  }

  // The restore ran once the new device had its textures.
  ASSERT_EQ(g_seenBlank.size(), graphs.size());
  EXPECT_EQ(Graphics_Hardware_DeviceExists() != 0, true);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    // The new device's textures start blank: everything with content was
    // lost, and the blank graphs are what they were.
    if (i < blankFrom) {
      EXPECT_NE(g_seenBlank[i], before[i]);
    } else {
      EXPECT_EQ(g_seenBlank[i], before[i]);
    }
    EXPECT_EQ(TexelHash(kinds[i].graph), before[i]);
  }
  {
    SCOPED_TRACE("cleared draw target");
    std::uint64_t transparentBlack = 1469598103934665603ull;
    for (int i = 0; i < 12 * 6; ++i) transparentBlack = transparentBlack * 1099511628211ull;
    EXPECT_NE(clearedTarget, transparentBlack);
    EXPECT_EQ(TexelHash(target), transparentBlack);
  }
  // Dropped at the reset, made again on its next use.
  EXPECT_EQ(Graphics_Graph_IsValid(white), 0);
  EXPECT_GT(Graphics_Graph_WhiteTexture(), 0);
}

// A movie decoding into a surface of its own loses it with the device and
// must upload its frame again; a still graph beside it changes nothing.
TEST_P(DeviceResetTest, AMovieGraphIsToldItsSurfaceWentWithTheDevice) {
  ASSERT_EQ(Movie_InitializeSystem(), 0);
  const std::vector<std::uint8_t> file = movie_test::MakeTheoraFile({});
  GraphLoadRequest settings;
  Graphics_GraphLoadRequest_Init(&settings);
  const ObjectHandle graph = Graphics_Graph_LoadFromParamsB(
      &settings, 0, -1, file.data(), static_cast<int>(file.size()), nullptr, 0, 0, 0, 0);
  ASSERT_GE(graph, 0);
  ASSERT_NE(Graphics_Graph_Lookup(graph)->original->request.hardware, 0);
  MovieHandleData* movie = Movie_GetHandleRecord(Graphics_Graph_Lookup(graph)->original->movie);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->Decoder, nullptr);
  EXPECT_EQ(movie->Decoder->SurfaceLost, 0);

  GetParam().lose();

  EXPECT_EQ(movie->Decoder->SurfaceLost, 1);
  Graphics_Graph_DeleteAll();
  Movie_TerminateSystem();
}

INSTANTIATE_TEST_SUITE_P(RecordingDevices, DeviceResetTest, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<LosableDevice>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace graphics_test
