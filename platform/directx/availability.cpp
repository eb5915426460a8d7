#include "platform/directx/availability.h"

#include <atomic>

namespace directx {
namespace {

std::atomic<bool> g_direct3d11{false};
std::atomic<bool> g_direct3d9{false};
std::atomic<bool> g_directDraw{true};

std::atomic<bool>& FlagOf(Interface which) {
  switch (which) {
    case Interface::Direct3D11:
      return g_direct3d11;
    case Interface::Direct3D9:
      return g_direct3d9;
    case Interface::DirectDraw:
      break;
  }
  return g_directDraw;
}

}  // namespace

void SetAvailable(Interface which, bool available) { FlagOf(which) = available; }

bool IsAvailable(Interface which) { return FlagOf(which); }

void RestoreAvailability() {
  g_direct3d11 = false;
  g_direct3d9 = false;
  g_directDraw = true;
}

}  // namespace directx
