// Loading 200 different 256 x 256 PNGs from a data archive into graphs
// (archive read, decode, graph creation, the kept source) beside libpng's
// simplified reader decoding the same files from memory into BGRA
// buffers. Each run loads all 200 and then releases them. Counters:
// held_bytes is what is held once all 200 are loaded (the layer's heap, or
// libpng's output buffers); peak_rss_bytes is how far the process's
// resident memory rose above its level at the start of a run, at its
// highest (the kernel's high-water mark, reset before each run), so it
// counts the decoders' own buffers too.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/window/RzWindow.h"
#include "library/core/system/RzSystem.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

constexpr int kFiles = 200;
constexpr int kSide = 256;

// File `index`: gradients and noise of its own, so that no two are alike.
test_support::Bytes PngOf(int index) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSide) * kSide * 3);
  std::uint32_t noise = 12345u + static_cast<std::uint32_t>(index);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kSide + x) * 3];
      p[0] = static_cast<std::uint8_t>(x + index);
      p[1] = static_cast<std::uint8_t>(y * 2 + (noise >> 29));
      p[2] = static_cast<std::uint8_t>((x + y) / 2 + index * 3);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  test_support::Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// The process's resident memory in bytes: now (VmRSS) or its high-water
// mark (VmHWM); 0 when /proc does not tell.
double ResidentBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024.0;
  }
  return 0.0;
}

// The highest rise of resident memory over the runs it measured.
class PeakMeter {
 public:
  // Resets the kernel's high-water mark to the current resident size.
  void Start() {
    std::ofstream("/proc/self/clear_refs") << "5";
    base_ = ResidentBytes("VmRSS");
  }
  void Stop() { peak_ = std::max(peak_, ResidentBytes("VmHWM") - base_); }
  double peak() const { return peak_; }

 private:
  double base_ = 0.0;
  double peak_ = 0.0;
};

std::string NameOf(int index) { return "pic" + std::to_string(index) + ".png"; }

struct Files {
  test_support::TempDir dir;
  std::vector<test_support::Bytes> pngs;
  Files() {
    std::vector<test_support::ArchiveFile> members;
    for (int i = 0; i < kFiles; ++i) {
      pngs.push_back(PngOf(i));
      members.push_back({NameOf(i), pngs.back(), test_support::MemberForm::kPlain});
    }
    dir.WriteFile("pics.rza", test_support::WriteArchive(members));
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

void LayerFromArchive(benchmark::State& state) {
  Files& files = TheFiles();
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) paths.push_back(files.dir / ("pics/" + NameOf(i)));
  BaseImage_Initialize();
  g_WindowState.windowMode = 1;
  g_GraphicsScreen.colorBits = 32;
  if (Graphics_Initialize() != 0) {
    state.SkipWithError("the graphics system did not start");
    return;
  }
  FileAccess_SetTable(&FileAccess_ArchiveTable());
  std::vector<ObjectHandle> graphs(kFiles, -1);
  std::uint32_t held = 0;
  PeakMeter meter;
  for (auto _ : state) {
    meter.Start();
    const std::uint32_t before = Memory_GetTotalSize();
    for (int i = 0; i < kFiles; ++i) graphs[i] = Graphics_Graph_LoadFileOptA(paths[i].c_str(), 0, 0, 0);
    held = Memory_GetTotalSize() - before;
    meter.Stop();
    for (ObjectHandle graph : graphs) {
      if (graph < 0) state.SkipWithError("a graph did not load");
      Graphics_Graph_Delete(graph);
    }
  }
  state.counters["held_bytes"] = held;
  state.counters["peak_rss_bytes"] = meter.peak();
  state.SetItemsProcessed(state.iterations() * kFiles);
  FileAccess_SetTable(nullptr);
  Archive_End();
  Graphics_Terminate();
  BaseImage_Terminate();
}
BENCHMARK(LayerFromArchive)->Unit(benchmark::kMillisecond);

void LibpngFromMemory(benchmark::State& state) {
  Files& files = TheFiles();
  std::vector<std::vector<std::uint8_t>> pixels(kFiles);
  std::size_t held = 0;
  PeakMeter meter;
  for (auto _ : state) {
    meter.Start();
    held = 0;
    for (int i = 0; i < kFiles; ++i) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      png_image_begin_read_from_memory(&image, files.pngs[i].data(), files.pngs[i].size());
      image.format = PNG_FORMAT_BGRA;
      pixels[i].resize(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, pixels[i].data(), 0, nullptr);
      held += pixels[i].size();
    }
    meter.Stop();
    benchmark::DoNotOptimize(pixels.data());
    for (auto& buffer : pixels) std::vector<std::uint8_t>().swap(buffer);
  }
  state.counters["held_bytes"] = static_cast<double>(held);
  state.counters["peak_rss_bytes"] = meter.peak();
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(LibpngFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
