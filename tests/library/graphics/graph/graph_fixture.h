#pragma once
// A started graphics system for the graph tests, with helpers that make
// base images and read pixels back from a graph's memory image.
//
// On the software path graphs are memory images. `PretendHardware` makes
// the front end take the hardware path while no back end runs, so the
// texture tiles and draw tiles can be checked without a device (every
// back-end operation then answers 0 and does nothing).

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/gdi/dc.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {

class GraphTest : public GraphicsTest {
 protected:
  GraphTest() {
    RuZiv::BaseImage_Initialize();
    RuZiv::g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(RuZiv::Graphics_Initialize(), 0);
  }
  ~GraphTest() override {
    RuZiv::g_GraphicsHardware.hardwareUsed = 0;
    RuZiv::Graphics_Terminate();
    RuZiv::BaseImage_Terminate();
  }

  static void PretendHardware(int maxTextureSize, int anySize, int squareOnly = 0) {
    RuZiv::g_GraphicsHardware.hardwareUsed = 1;
    RuZiv::g_GraphicsState.textureCaps = RuZiv::GraphTextureCaps{maxTextureSize, anySize, 0, squareOnly, 0};
  }
};

// Graphs made by loader jobs, with the test's thread as the main thread.
// The workers start with the test unless it asks to start them itself
// (StartWorkers), so that it can see a job still queued.
class AsyncGraphTest : public GraphTest {
 protected:
  explicit AsyncGraphTest(bool startWorkers = true) {
    RuZiv::AsyncJob_SetThreadCount(2);
    EXPECT_EQ(RuZiv::AsyncJob_Start(RuZiv::SysThread_GetCurrentId()), 0);
    if (startWorkers) StartWorkers();
    RuZiv::Library_SetAsyncLoading(1);
  }
  ~AsyncGraphTest() override {
    RuZiv::Library_SetAsyncLoading(0);
    EXPECT_TRUE(core_test::ServeLoaderUntil([] { return RuZiv::AsyncJob_GetCount() == 0; }));
    RuZiv::AsyncJob_StopThreads();
    RuZiv::AsyncJob_Stop();
    RuZiv::AsyncJob_SetThreadCount(0);
  }
  static void StartWorkers() { EXPECT_EQ(RuZiv::AsyncJob_StartThreads(4), 0); }
};

// A base image released at the end of its scope.
struct TestImage {
  RuZiv::BaseImage image{};
  TestImage() = default;
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;
  ~TestImage() { RuZiv::BaseImage_Release(&image); }
  RuZiv::BaseImage* get() { return &image; }
};

// A 16 x 16 DXT1 image whose 4 x 4 blocks each have one colour (index 0 of
// colour0 = `colourStep` x (block number + 1)), and the image library's own
// decode of a copy of it: the reference for what a graph written from it
// shows.
inline void MakeDxt1Blocks(std::uint16_t colourStep, TestImage* dxt, TestImage* decoded) {
  RuZiv::ColorFormat_InitARGB8(&dxt->image.format);
  dxt->image.format.kind = RuZiv::kColorKindDxt1;
  dxt->image.format.colorBits = 4;
  dxt->image.width = dxt->image.height = 16;
  dxt->image.pitch = 32;
  std::vector<std::uint8_t> blocks(16 * 8);
  for (int b = 0; b < 16; ++b) {
    const std::uint16_t colour0 = static_cast<std::uint16_t>(colourStep * (b + 1));
    std::memcpy(&blocks[static_cast<std::size_t>(b) * 8], &colour0, 2);
  }
  dxt->image.pixels = static_cast<std::uint8_t*>(RuZiv::Memory_Alloc(blocks.size(), __FILE__, __LINE__));
  std::memcpy(dxt->image.pixels, blocks.data(), blocks.size());
  decoded->image = dxt->image;
  decoded->image.pixels = static_cast<std::uint8_t*>(RuZiv::Memory_Alloc(blocks.size(), __FILE__, __LINE__));
  std::memcpy(decoded->image.pixels, blocks.data(), blocks.size());
  ASSERT_EQ(RuZiv::BaseImage_DecodeDxt(decoded->get(), 1), 0);
}

// The colour every test image has at (x, y): distinct for each pixel.
inline std::uint32_t PatternColour(int x, int y) {
  return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y * 3) & 0xFF));
}

// An X8R8G8B8 image of the pattern.
inline void MakePattern(TestImage* out, int width, int height) {
  ASSERT_EQ(RuZiv::BaseImage_CreateXRGB8(width, height, out->get()), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = PatternColour(x, y);
      std::memcpy(out->image.pixels + y * out->image.pitch + x * 4, &c, 4);
    }
  }
}

// A 4 x 4 top-down 32-bit DIB section of the pattern from (fromX, fromY)
// on; the caller deletes it.
inline gdi::HBITMAP PatternBitmap(int fromX, int fromY) {
  gdi::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = -4;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  gdi::HBITMAP bitmap = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  if (bitmap == nullptr) return nullptr;
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = PatternColour(i % 4 + fromX, i / 4 + fromY);
    std::memcpy(static_cast<std::uint8_t*>(bits) + 4 * i, &c, 4);
  }
  return bitmap;
}

// A PNG file image of the pattern, encoded by libpng.
inline std::vector<unsigned char> PatternPng(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = PatternColour(x, y);
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(c >> 16);
      p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr), 0);
  std::vector<unsigned char> out(size);
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr), 0);
  out.resize(size);
  return out;
}

// The colour (low 24 bits) of a 32-bit memory image's pixel.
inline std::uint32_t SoftPixel(const RuZiv::MEMIMG* image, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value, image->pixels + y * image->shared->pitch + x * 4, 4);
  return value & 0xFFFFFF;
}

inline RuZiv::MEMIMG* SoftImageOf(RuZiv::ObjectHandle handle) {
  return RuZiv::Graphics_Graph_SoftImage(RuZiv::Graphics_Graph_Lookup(handle));
}

// A graph made from the pattern through the current settings.
inline RuZiv::ObjectHandle PatternGraph(int width, int height) {
  TestImage image;
  MakePattern(&image, width, height);
  return RuZiv::Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
}

// A plain 32-bit graph of nothing.
inline RuZiv::ObjectHandle EmptyGraph(int width, int height) {
  RuZiv::GraphCreateParams params;
  RuZiv::Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  return RuZiv::Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
}

}  // namespace graphics_test
