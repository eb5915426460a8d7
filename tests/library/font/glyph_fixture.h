#pragma once
// Helpers of the glyph tests: a font record with a glyph cache but no GDI
// font (for bitmaps made by hand), the cache's pixels read back, the
// graphics system on the recording Direct3D 11 device, and GDI's outline
// service made to fail for one character. Each restores what it changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/cache/RzFontCacheGraph.h"
#include "library/font/glyphs/RzFontGlyphPixels.h"
#include "library/font/RzFont_Internal.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/graph/RzGraphTiling.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/gdi/fonts.h"

namespace font_test {

// The graphics system started on the recording Direct3D 11 device for the
// test's lifetime, so that cache textures are real graphs whose uploads the
// device context records. `largestTextureSide` stands for the device's
// texture limit. Everything it changes is restored.
class RecordingDevice {
 public:
  explicit RecordingDevice(int largestTextureSide = 0)
      : savedWindow_(RuZiv::g_WindowState),
        savedSystem_(RuZiv::g_SystemWin),
        savedScreen_(RuZiv::g_GraphicsScreen),
        savedHardware_(RuZiv::g_GraphicsHardware) {
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::g_SystemWin.started = 0;
    RuZiv::BaseImage_Initialize();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    RuZiv::g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(RuZiv::Graphics_Initialize(), 0);
    EXPECT_EQ(RuZiv::g_GraphicsHardware.activeApi, RuZiv::kGraphicsApiD3D11);
    if (largestTextureSide > 0) RuZiv::g_GraphicsState.textureCaps.maxTextureSize = largestTextureSide;
    uploadsBefore_ = Uploads().size();
  }
  ~RecordingDevice() {
    RuZiv::Graphics_Terminate();
    RuZiv::Graphics_Hardware_Terminate();
    directx::RestoreAvailability();
    RuZiv::BaseImage_Terminate();
    RuZiv::g_GraphicsState = RuZiv::GraphicsState{};
    RuZiv::g_GraphicsHardware = savedHardware_;
    RuZiv::g_GraphicsScreen = savedScreen_;
    RuZiv::g_SystemWin = savedSystem_;
    RuZiv::g_WindowState = savedWindow_;
  }
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  // The texture uploads since the device started.
  std::vector<d3d11::TextureUpload> NewUploads() const {
    std::vector<d3d11::TextureUpload> all = Uploads();
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(uploadsBefore_));
    return all;
  }
  // The (only) texture of a cache graph.
  static d3d11::ID3D11Texture2D* TextureOf(int graph) {
    RuZiv::GraphHandleData* entry = RuZiv::Graphics_Graph_Lookup(graph);
    if (entry == nullptr || entry->original == nullptr) return nullptr;
    RuZiv::GraphTextureTile& tile = RuZiv::Graph_Tiles(entry->original)[0];
    return RuZiv::Graphics_D3D11_TextureDataOf(&tile)->texture;
  }

 private:
  static std::vector<d3d11::TextureUpload> Uploads() {
    return d3d11::RecordOf(RuZiv::g_D3D11DeviceContext).uploads;
  }

  RuZiv::WindowState savedWindow_;
  RuZiv::SystemWinState savedSystem_;
  RuZiv::GraphicsScreenState savedScreen_;
  RuZiv::GraphicsHardwareState savedHardware_;
  std::size_t uploadsBefore_ = 0;
};

// The Direct3D 11 device gone while the front end still draws through
// hardware, as after a lost device: nothing can make textures.
class DeviceGone {
 public:
  DeviceGone() : saved_(RuZiv::g_D3D11Device) { RuZiv::g_D3D11Device = nullptr; }
  ~DeviceGone() { RuZiv::g_D3D11Device = saved_; }
  DeviceGone(const DeviceGone&) = delete;
  DeviceGone& operator=(const DeviceGone&) = delete;

 private:
  d3d11::ID3D11Device* saved_;
};

class OutlineFailure {
 public:
  explicit OutlineFailure(gdi::UINT character) { gdi::SetGlyphOutlineFailure(character); }
  ~OutlineFailure() { gdi::ClearGlyphOutlineFailure(); }
  OutlineFailure(const OutlineFailure&) = delete;
  OutlineFailure& operator=(const OutlineFailure&) = delete;
};

// A font record whose cache is set up from the given metrics, without a
// GDI font: glyphs are stored by hand.
class HandMadeFont {
 public:
  HandMadeFont(RuZiv::FontType type, int edgeSize, int widest, int height, int glyphCount = 0)
      : font_(std::make_unique<RuZiv::FontHandleData>()) {
    RuZiv::Font_BuildLevelTables();
    RuZiv::FontHandleData& f = *font_;
    RuZiv::Font_InitHandleRecord(&f.header);
    f.type = type;
    f.edgeSize = edgeSize;
    f.metrics.cellSize = static_cast<std::uint16_t>(widest);
    f.metrics.height = static_cast<std::uint16_t>(height);
    if (edgeSize > 4) {
      EXPECT_EQ(RuZiv::Font_CreateEdgeBrush(&f), 0);
    }
    const RuZiv::FontCreateSettings settings{0, glyphCount};
    EXPECT_EQ(RuZiv::Font_SetupGlyphCache(&settings, &f, 0), 0);
  }
  ~HandMadeFont() { RuZiv::Font_ReleaseHandleRecord(&font_->header); }
  HandMadeFont(const HandMadeFont&) = delete;
  HandMadeFont& operator=(const HandMadeFont&) = delete;

  RuZiv::FontHandleData* operator->() { return font_.get(); }
  RuZiv::FontHandleData& operator*() { return *font_; }

  // Stores a bitmap into slot 0 with the glyph box at (x, y).
  int Store(RuZiv::GlyphBitmapKind kind, const std::vector<unsigned char>& bits, int width, int height,
            int pitch, int x = 0, int y = 0, int spaceFlag = 0) {
    return RuZiv::Font_StoreGlyphInCache(font_.get(), &font_->slots[0], 'A', 0, spaceFlag, kind,
                                         bits.empty() ? nullptr : bits.data(), width, height, pitch, x, y,
                                         width, 1);
  }

  // A memory cache byte of slot 0's cell, from the cell's top left.
  int MemoryByte(int x, int y) const {
    return font_->memoryCache[static_cast<std::size_t>(y) * font_->memoryCachePitch + x];
  }
  // The texture cache pixel from the cell's top left; `edgePlane` reads
  // the twin pixel on the right.
  std::uint32_t TexturePixel(int x, int y, bool edgePlane = false) const {
    const RuZiv::BaseImage& image = font_->cacheImage;
    const int column = x + (edgePlane ? font_->cacheWidth : 0);
    std::uint32_t value = 0;
    std::memcpy(&value,
                image.pixels + static_cast<std::size_t>(y) * image.pitch +
                    static_cast<std::size_t>(column) * image.format.bytesPerPixel,
                image.format.bytesPerPixel);
    return value;
  }
  int TextureAlpha(int x, int y, bool edgePlane = false) const {
    const RuZiv::ColorFormat& f = font_->cacheImage.format;
    return static_cast<int>((TexturePixel(x, y, edgePlane) & f.alphaMask) >> f.alphaShift);
  }

 private:
  std::unique_ptr<RuZiv::FontHandleData> font_;
};

}  // namespace font_test
