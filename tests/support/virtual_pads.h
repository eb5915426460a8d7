#pragma once
// Game pads for tests: SDL's virtual joysticks, attached for the life of the
// object and detached afterwards. A controller is a virtual joystick of
// SDL's game-controller type with 6 axes (left x, left y, right x, right y,
// left and right trigger) and 15 buttons in SDL's controller order (A, B,
// X, Y, Back, Guide, Start, left stick, right stick, left shoulder, right
// shoulder, D-pad up, down, left, right), which SDL maps as a game
// controller by itself. Values set here show at the next read of SDL's
// state. The rumble a controller was last asked for is kept.

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

namespace test_support {

class VirtualPad {
 public:
  struct Rumble {
    int calls = 0;
    Uint16 low = 0;
    Uint16 high = 0;
  };

  static std::unique_ptr<VirtualPad> Joystick(const char* name, int axes, int buttons, int hats,
                                              Uint16 vendor = 0x1234, Uint16 product = 0x0001) {
    return Attach(SDL_JOYSTICK_TYPE_UNKNOWN, name, axes, buttons, hats, vendor, product);
  }
  static std::unique_ptr<VirtualPad> Controller(const char* name, Uint16 vendor = 0x1234,
                                                Uint16 product = 0x0002) {
    return Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, name, 6, 15, 0, vendor, product);
  }

  ~VirtualPad() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }

  void SetAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
  void SetHat(int hat, Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, hat, value); }
  const Rumble& LastRumble() const { return rumble_; }
  SDL_JoystickID id() const { return id_; }

 private:
  VirtualPad() = default;

  static std::unique_ptr<VirtualPad> Attach(SDL_JoystickType type, const char* name, int axes, int buttons,
                                            int hats, Uint16 vendor, Uint16 product) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
      ADD_FAILURE() << SDL_GetError();
      return nullptr;
    }
    std::unique_ptr<VirtualPad> pad(new VirtualPad);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    desc.userdata = &pad->rumble_;
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
      auto* rumble = static_cast<Rumble*>(userdata);
      ++rumble->calls;
      rumble->low = low;
      rumble->high = high;
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
      ADD_FAILURE() << SDL_GetError();
      return nullptr;
    }
    pad->id_ = SDL_JoystickGetDeviceInstanceID(index);
    pad->joystick_ = SDL_JoystickOpen(index);
    return pad;
  }

  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
  Rumble rumble_;
};

}  // namespace test_support
