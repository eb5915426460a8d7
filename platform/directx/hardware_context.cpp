#include "platform/directx/hardware_context.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/opengl/context.h"

namespace directx {
namespace {

std::mutex g_declinedMutex;
std::string g_declinedByDirect3D11;
std::string g_declinedByDirect3D9;

std::string& DeclinedSlotOf(Interface which) {
  return which == Interface::Direct3D9 ? g_declinedByDirect3D9 : g_declinedByDirect3D11;
}

void RememberDeclined(Interface which, std::string renderer) {
  std::lock_guard<std::mutex> lock(g_declinedMutex);
  DeclinedSlotOf(which) = std::move(renderer);
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower;
}

}  // namespace

bool IsProcessorRasteriser(std::string_view renderer) {
  // Mesa's rasterisers (llvmpipe, softpipe, the old swrast; the Vulkan one,
  // lavapipe, under zink), Google's SwiftShader and the Direct3D 12 layer
  // on Windows's own Basic Render Driver, each named in its GL_RENDERER.
  static constexpr std::string_view kProcessorRasterisers[] = {"llvmpipe",   "softpipe",     "swrast",
                                                                "lavapipe",   "swiftshader",  "basic render driver"};
  const std::string lower = LowerCase(renderer);
  return std::any_of(std::begin(kProcessorRasterisers), std::end(kProcessorRasterisers),
                     [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool DrawsOnRenderer(Interface which, std::string_view renderer) {
  return !IsProcessorRasteriser(renderer) || HardwareAskedFor(which);
}

std::shared_ptr<opengl::Context> CreateHardwareContext(Interface which, std::string* whyNot) {
  std::shared_ptr<opengl::Context> context = opengl::CreateDeviceContext(whyNot);
  if (context == nullptr) {
    RememberDeclined(which, "");
    return nullptr;
  }
  const std::string renderer = context->Renderer();
  if (DrawsOnRenderer(which, renderer)) {
    RememberDeclined(which, "");
    return context;
  }
  if (whyNot != nullptr) {
    *whyNot = "OpenGL draws on the processor (" + renderer + "), slower than the software screens; " +
              kDrawingPathVariable + "=hardware draws on it all the same";
  }
  RememberDeclined(which, renderer);
  return nullptr;
}

std::string DeclinedRenderer(Interface which) {
  std::lock_guard<std::mutex> lock(g_declinedMutex);
  return DeclinedSlotOf(which);
}

}  // namespace directx
