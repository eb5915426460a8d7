// DirectInput 8 over SDL's virtual joysticks and the pump's keyboard.

#include "platform/dinput/dinput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/threads/sync.h"
#include "tests/platform/win32/input/input_window_fixture.h"
#include "tests/support/virtual_pads.h"

namespace {

using test_support::VirtualPad;

// Each test gets a DirectInput object that is created but not yet initialised, so a test calls
// Initialize itself before it lists or opens devices. That leaves the uninitialised state open to
// testing as well. Pads and OpenPad hold the steps the pad tests share.
class DirectInputTest : public platform_test::InputWindowTest {
 protected:
  // COM has to be running before CoCreateInstance. The checks are EXPECT because gtest's ASSERT
  // returns from the function, which a constructor does not allow.
  DirectInputTest() {
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    void* object = nullptr;
    EXPECT_EQ(win32::CoCreateInstance(dinput::CLSID_DirectInput8, nullptr, win32::CLSCTX_INPROC_SERVER,
                                      dinput::IID_IDirectInput8W, &object),
              win32::S_OK);
    directInput_ = static_cast<dinput::IDirectInput8W*>(object);
  }
  // The interface goes before COM is shut down. This body runs ahead of the base fixture's
  // destructor.
  ~DirectInputTest() override {
    if (directInput_ != nullptr) directInput_->Release();
    win32::CoUninitialize();
  }

  // The enumeration takes a plain function pointer, so the lambda captures nothing and reaches the
  // vector through the context argument. Each instance is copied, since the pointer belongs to the
  // callback. Returning DIENUM_CONTINUE keeps the list going past the first pad.
  std::vector<dinput::DIDEVICEINSTANCEW> Pads() {
    std::vector<dinput::DIDEVICEINSTANCEW> found;
    EXPECT_EQ(directInput_->EnumDevices(
                  dinput::DI8DEVCLASS_GAMECTRL,
                  [](const dinput::DIDEVICEINSTANCEW* instance, void* context) -> win32::BOOL {
                    static_cast<std::vector<dinput::DIDEVICEINSTANCEW>*>(context)->push_back(*instance);
                    return dinput::DIENUM_CONTINUE;
                  },
                  &found, dinput::DIEDFL_ATTACHEDONLY),
              dinput::DI_OK);
    return found;
  }

  // A pad device ready to read, its axes in -1000 to 1000.
  dinput::IDirectInputDevice8W* OpenPad(const win32::GUID& instance, win32::DWORD deadZone) {
    // The caller owns the returned device and must release it; null means that creation failed.
    // Failures of the later steps are recorded, but the device is still returned.
    dinput::IDirectInputDevice8W* device = nullptr;
    EXPECT_EQ(directInput_->CreateDevice(instance, &device, nullptr), dinput::DI_OK);
    if (device == nullptr) return nullptr;
    EXPECT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick), dinput::DI_OK);
    EXPECT_EQ(device->SetCooperativeLevel(window(), dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE),
              dinput::DI_OK);
    // DIPH_BYOFFSET names an axis by its place in the data format, so SetDataFormat has to come
    // before these properties. X and Y are set separately, and the dead zone counts in
    // ten-thousandths of the half travel: 3499 is 34.99%.
    for (win32::DWORD offset : {dinput::DIJOFS_X, dinput::DIJOFS_Y}) {
      dinput::DIPROPRANGE range{
          {sizeof(dinput::DIPROPRANGE), sizeof(dinput::DIPROPHEADER), offset, dinput::DIPH_BYOFFSET},
          -1000,
          1000};
      EXPECT_EQ(device->SetProperty(dinput::DIPROP_RANGE, &range.diph), dinput::DI_OK);
      dinput::DIPROPDWORD zone{
          {sizeof(dinput::DIPROPDWORD), sizeof(dinput::DIPROPHEADER), offset, dinput::DIPH_BYOFFSET},
          deadZone};
      EXPECT_EQ(device->SetProperty(dinput::DIPROP_DEADZONE, &zone.diph), dinput::DI_OK);
    }
    // Acquiring comes last because an acquired device refuses a new data format with
    // DIERR_ACQUIRED.
    EXPECT_EQ(device->Acquire(), dinput::DI_OK);
    return device;
  }

  // One reference, taken in the constructor and released in the destructor.
  dinput::IDirectInput8W* directInput_ = nullptr;
};

// The steps run on one object in order: creation is refused before Initialize, an older and a
// newer version are each turned down, and the right version still succeeds after those two
// failures. Only then does an unknown GUID get its own error, DIERR_DEVICENOTREG, instead of the
// uninitialised one.
TEST_F(DirectInputTest, OnlyVersion8Initialises) {
  dinput::IDirectInputDevice8W* device = nullptr;
  EXPECT_EQ(directInput_->CreateDevice(dinput::GUID_SysKeyboard, &device, nullptr),
            dinput::DIERR_NOTINITIALIZED);
  EXPECT_EQ(directInput_->Initialize(nullptr, 0x700), dinput::DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(directInput_->Initialize(nullptr, 0x900), dinput::DIERR_BETADIRECTINPUTVERSION);
  EXPECT_EQ(directInput_->Initialize(nullptr, dinput::DIRECTINPUT_VERSION), dinput::DI_OK);
  EXPECT_EQ(directInput_->CreateDevice(win32::GUID{1, 2, 3, {}}, &device, nullptr),
            dinput::DIERR_DEVICENOTREG);
}

TEST_F(DirectInputTest, PadsAreEnumeratedInSdlOrderWithNamesAndProductIds) {
  // Both pads must stay alive through the checks, as only attached devices are listed.
  auto first = VirtualPad::Joystick("First pad", 2, 4, 0, 0x1234, 0x5678);
  auto second = VirtualPad::Controller("Second pad", 0x045E, 0x0ABC);
  ASSERT_EQ(directInput_->Initialize(nullptr, dinput::DIRECTINPUT_VERSION), dinput::DI_OK);
  const std::vector<dinput::DIDEVICEINSTANCEW> pads = Pads();
  ASSERT_EQ(pads.size(), 2u);
  EXPECT_EQ(std::u16string(pads[0].tszInstanceName), u"First pad");
  EXPECT_EQ(std::u16string(pads[1].tszProductName), u"Second pad");
  // The product GUID holds product and vendor id, DirectInput's way.
  EXPECT_EQ(pads[0].guidProduct.Data1, 0x56781234u);
  // Product 0x0ABC fills the high half and vendor 0x045E the low half.
  EXPECT_EQ(pads[1].guidProduct.Data1, 0x0ABC045Eu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pads[0].guidProduct.Data4) + 2, 6), "PIDVID");
  EXPECT_FALSE(pads[0].guidInstance == pads[1].guidInstance);
}

// DirectInput's scaling, written out: the reading as a fraction of the
// half travel, the dead zone cut out and the rest stretched to the ends.
long Expected(Sint16 value, unsigned deadZone) {
  // Maps -32768 to -1 and 32767 to 1. With a dead zone of 5000, a reading of 24576 is about 0.75
  // of the half travel; (0.75 - 0.5) / 0.5 = 0.5, so the result is 500. Movement therefore starts
  // from 0 at the zone's edge instead of jumping to it.
  const double centred = (value + 32768.0) / 65535.0 * 2.0 - 1.0;
  const double zone = deadZone / 10000.0;
  if (centred <= zone && centred >= -zone) return 0;
  const double stretched = centred > 0 ? (centred - zone) / (1 - zone) : (centred + zone) / (1 - zone);
  return std::lround(stretched * 1000);
}

TEST_F(DirectInputTest, AxesTakeTheirRangeAndDeadZone) {
  auto pad = VirtualPad::Joystick("Stick", 2, 4, 0);
  ASSERT_EQ(directInput_->Initialize(nullptr, dinput::DIRECTINPUT_VERSION), dinput::DI_OK);
  for (const unsigned deadZone : {0u, 3499u, 5000u}) {
    dinput::IDirectInputDevice8W* device = OpenPad(Pads().at(0).guidInstance, deadZone);
    ASSERT_NE(device, nullptr);
    // Both ends, the middle and points between. -11468 and 11469 lie just outside the 3499 zone,
    // at about 0.35 of the half travel, where the stretched result still rounds to 0.
    for (const Sint16 value : {Sint16{-32768}, Sint16{-20000}, Sint16{-11468}, Sint16{0}, Sint16{11469},
                               Sint16{24576}, Sint16{32767}}) {
      SCOPED_TRACE(std::to_string(deadZone) + " " + std::to_string(value));
      pad->SetAxis(0, value);
      // The exact mirror of the X reading: -32768 becomes 32767, where plain negation would give
      // 32768 and not fit a Sint16. X and Y thus exercise both signs in one read.
      pad->SetAxis(1, static_cast<Sint16>(-value - 1));
      dinput::DIJOYSTATE state{};
      ASSERT_EQ(device->GetDeviceState(sizeof state, &state), dinput::DI_OK);
      EXPECT_EQ(state.lX, Expected(value, deadZone));
      EXPECT_EQ(state.lY, Expected(static_cast<Sint16>(-value - 1), deadZone));
      EXPECT_LE(std::abs(state.lX), 1000);
    }
    // Released before the next round opens the same pad with another dead zone.
    device->Release();
  }
}

TEST_F(DirectInputTest, HatsBecomePointsOfViewAndButtonsTheirBytes) {
  auto pad = VirtualPad::Joystick("Stick", 2, 32, 2);
  ASSERT_EQ(directInput_->Initialize(nullptr, dinput::DIRECTINPUT_VERSION), dinput::DI_OK);
  dinput::IDirectInputDevice8W* device = OpenPad(Pads().at(0).guidInstance, 0);
  ASSERT_NE(device, nullptr);
  dinput::DIDEVCAPS caps{};
  // DirectInput takes the structure's version from its size, so this is filled in before the call.
  caps.dwSize = sizeof caps;
  ASSERT_EQ(device->GetCapabilities(&caps), dinput::DI_OK);
  EXPECT_EQ(caps.dwButtons, 32u);
  EXPECT_EQ(caps.dwPOVs, 2u);
  EXPECT_EQ(caps.dwFlags & dinput::DIDC_FORCEFEEDBACK, 0u);
  pad->SetHat(0, SDL_HAT_RIGHTUP);
  pad->SetButton(0, true);
  pad->SetButton(24, true);
  dinput::DIJOYSTATE state{};
  ASSERT_EQ(device->GetDeviceState(sizeof state, &state), dinput::DI_OK);
  // Hundredths of a degree clockwise from up, so up and right together make 4500. The second hat
  // is centred and the third does not exist; both read as all ones.
  EXPECT_EQ(state.rgdwPOV[0], 4500u);
  EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFFu);
  EXPECT_EQ(state.rgdwPOV[2], 0xFFFFFFFFu);
  // A pressed button sets the high bit of its byte. Button 24 shows that the later buttons keep
  // their own index, and button 1 that a neighbour stays clear.
  EXPECT_EQ(state.rgbButtons[0], 0x80);
  EXPECT_EQ(state.rgbButtons[1], 0);
  EXPECT_EQ(state.rgbButtons[24], 0x80);
  // No force feedback.
  dinput::IDirectInputEffect* effect = nullptr;
  EXPECT_EQ(device->CreateEffect(dinput::GUID_ConstantForce, nullptr, &effect, nullptr),
            dinput::DIERR_UNSUPPORTED);
  EXPECT_EQ(effect, nullptr);
  device->Release();
}

// Walks one device through its states, so the order of the steps matters: no format, format set,
// window behind, acquired, and finally unplugged. Each error belongs to the state reached just
// before it.
TEST_F(DirectInputTest, ReadsWantAnAcquiredDeviceStillAttached) {
  auto pad = VirtualPad::Joystick("Stick", 2, 4, 0);
  ASSERT_EQ(directInput_->Initialize(nullptr, dinput::DIRECTINPUT_VERSION), dinput::DI_OK);
  const win32::GUID instance = Pads().at(0).guidInstance;
  dinput::IDirectInputDevice8W* device = nullptr;
  ASSERT_EQ(directInput_->CreateDevice(instance, &device, nullptr), dinput::DI_OK);
  dinput::DIJOYSTATE state{};
  EXPECT_EQ(device->Acquire(), dinput::DIERR_INVALIDPARAM);  // no data format yet
  ASSERT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick), dinput::DI_OK);
  // A pad refuses the keyboard's layout, and the joystick format set above remains in use for the
  // reads below.
  EXPECT_EQ(device->SetDataFormat(&dinput::c_dfDIKeyboard), dinput::DIERR_INVALIDPARAM);
  ASSERT_EQ(device->SetCooperativeLevel(window(), dinput::DISCL_FOREGROUND | dinput::DISCL_EXCLUSIVE),
            dinput::DI_OK);
  EXPECT_EQ(device->GetDeviceState(sizeof state, &state), dinput::DIERR_NOTACQUIRED);
  // Foreground access needs the window in front.
  const win32::HWND other = CreateOtherWindow();
  win32::SetForegroundWindow(other);
  EXPECT_EQ(device->Acquire(), dinput::DIERR_OTHERAPPHASPRIO);
  // The front window has to be this one again before the retry; cooperative level and format carry
  // over from the refused attempt.
  win32::SetForegroundWindow(window());
  win32::DestroyWindow(other);
  ASSERT_EQ(device->Acquire(), dinput::DI_OK);
  // DI_NOEFFECT is a success code: the device was already acquired and stays so.
  EXPECT_EQ(device->Acquire(), dinput::DI_NOEFFECT);
  EXPECT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick), dinput::DIERR_ACQUIRED);
  // The size must match the data format's, which is sizeof(DIJOYSTATE), not 40.
  EXPECT_EQ(device->GetDeviceState(40, &state), dinput::DIERR_INVALIDPARAM);
  EXPECT_EQ(device->GetDeviceState(sizeof state, &state), dinput::DI_OK);
  // Destroying the virtual pad detaches it while the device is still acquired. Reading then
  // reports the loss, and acquiring again cannot bring it back.
  pad.reset();
  EXPECT_EQ(device->GetDeviceState(sizeof state, &state), dinput::DIERR_INPUTLOST);
  EXPECT_EQ(device->Acquire(), dinput::DIERR_INPUTLOST);
  device->Release();
}

TEST_F(DirectInputTest, TheKeyboardShowsThePumpsKeysAndSignalsChanges) {
  ASSERT_EQ(directInput_->Initialize(nullptr, dinput::DIRECTINPUT_VERSION), dinput::DI_OK);
  dinput::IDirectInputDevice8W* keyboard = nullptr;
  ASSERT_EQ(directInput_->CreateDevice(dinput::GUID_SysKeyboard, &keyboard, nullptr), dinput::DI_OK);
  ASSERT_EQ(keyboard->SetDataFormat(&dinput::c_dfDIKeyboard), dinput::DI_OK);
  ASSERT_EQ(keyboard->SetCooperativeLevel(window(), dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE),
            dinput::DI_OK);
  // Manual reset and initially unsignalled, so the zero-length waits below poll it without
  // clearing it.
  const win32::HANDLE event = win32::CreateEventA(nullptr, win32::TRUE, win32::FALSE, nullptr);
  // Set before Acquire, as DirectInput does not accept a new event on an acquired device.
  ASSERT_EQ(keyboard->SetEventNotification(event), dinput::DI_OK);
  ASSERT_EQ(keyboard->Acquire(), dinput::DI_OK);
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_TIMEOUT);
  PushKey(SDL_SCANCODE_X, true);
  PushKey(SDL_SCANCODE_RIGHT, true);
  // The pushed keys are pumped as window messages before the event and the key state are checked.
  Pump(win32::WM_KEYDOWN);
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_OBJECT_0);
  win32::BYTE keys[256] = {};
  ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), dinput::DI_OK);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    // X is scan code 0x2D. The right arrow is an extended key, so its code 0x4D gains 0x80 and
    // becomes 0xCD. Going through all 256 codes also catches a key that lands on a wrong index.
    EXPECT_EQ(keys[code], code == 0x2D || code == 0xCD ? 0x80 : 0);
  }
  // The device lets go of the event before the handle is closed, so it never holds a closed one.
  keyboard->Unacquire();
  keyboard->SetEventNotification(nullptr);
  keyboard->Release();
  win32::CloseHandle(event);
}

}  // namespace
