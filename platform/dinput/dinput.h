#pragma once
// DirectInput 8 (wide interfaces), as far as the input layer uses it: the
// DirectInput object made through COM (CLSID_DirectInput8), the system
// keyboard and mouse, and game pads.
//
// Pads are SDL's joysticks (platform/win32/sdl_pads.h), enumerated in SDL's
// order: SDL axes 0-5 are X, Y, Z, Rx, Ry, Rz and 6-7 the sliders, hats
// 0-3 the points of view, buttons 0-31 the buttons. The keyboard and the
// mouse show what the window stand-ins' message pump last saw (SDL's key
// and mouse events): keyboard bytes are indexed by DirectInput key code.
// No device has force feedback: CreateEffect fails with DIERR_UNSUPPORTED.
// Notification events are set when the pump or a read sees the device's
// state change.

#include <cstddef>
#include <cstdint>

#include "platform/win32/modules/com.h"
#include "platform/win32/windows/window_types.h"

namespace dinput {

using win32::BOOL;
using win32::BYTE;
using win32::DWORD;
using win32::GUID;
using win32::HANDLE;
using win32::HRESULT;
using win32::HWND;
using win32::LONG;
using win32::WCHAR;
using win32::WORD;

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

inline constexpr GUID CLSID_DirectInput8 = {
    0x25E609E4, 0xB259, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID IID_IDirectInput8W = {
    0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
inline constexpr GUID IID_IDirectInputDevice8W = {
    0x54D41081, 0xDC15, 0x4833, {0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79}};
inline constexpr GUID GUID_SysMouse = {
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_ConstantForce = {
    0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Sine = {
    0x13541C23, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};

inline constexpr HRESULT DI_OK = win32::S_OK;
inline constexpr HRESULT DI_NOEFFECT = win32::S_FALSE;
inline constexpr HRESULT DI_POLLEDDEVICE = 2;
inline constexpr HRESULT DIERR_INVALIDPARAM = win32::E_INVALIDARG;
inline constexpr HRESULT DIERR_UNSUPPORTED = win32::E_NOTIMPL;
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = win32::E_ACCESSDENIED;
inline constexpr HRESULT DIERR_NOTINITIALIZED = win32::MakeHresult(0x80070015u);
inline constexpr HRESULT DIERR_NOTACQUIRED = win32::MakeHresult(0x8007000Cu);
inline constexpr HRESULT DIERR_INPUTLOST = win32::MakeHresult(0x8007001Eu);
inline constexpr HRESULT DIERR_ACQUIRED = win32::MakeHresult(0x800700AAu);
inline constexpr HRESULT DIERR_DEVICENOTREG = win32::REGDB_E_CLASSNOTREG;
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = win32::MakeHresult(0x8007047Eu);
inline constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = win32::MakeHresult(0x80070481u);

inline constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
inline constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;
inline constexpr BOOL DIENUM_STOP = 0;
inline constexpr BOOL DIENUM_CONTINUE = 1;

inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;
inline constexpr DWORD DISCL_BACKGROUND = 0x8;

inline constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
inline constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
inline constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
inline constexpr DWORD DIDC_ATTACHED = 0x1;
inline constexpr DWORD DIDC_FORCEFEEDBACK = 0x100;

// The data formats: each device takes its own.
struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const void* rgodf;
};
extern const DIDATAFORMAT c_dfDIKeyboard;  // 256 bytes
extern const DIDATAFORMAT c_dfDIMouse2;    // DIMOUSESTATE2
extern const DIDATAFORMAT c_dfDIJoystick;  // DIJOYSTATE

struct DIMOUSESTATE2 {
  LONG lX;
  LONG lY;
  LONG lZ;
  BYTE rgbButtons[8];
};

struct DIJOYSTATE {
  LONG lX;
  LONG lY;
  LONG lZ;
  LONG lRx;
  LONG lRy;
  LONG lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);

inline constexpr DWORD DIJOFS_X = offsetof(DIJOYSTATE, lX);
inline constexpr DWORD DIJOFS_Y = offsetof(DIJOYSTATE, lY);
inline constexpr DWORD DIJOFS_Z = offsetof(DIJOYSTATE, lZ);
inline constexpr DWORD DIJOFS_RX = offsetof(DIJOYSTATE, lRx);
inline constexpr DWORD DIJOFS_RY = offsetof(DIJOYSTATE, lRy);
inline constexpr DWORD DIJOFS_RZ = offsetof(DIJOYSTATE, lRz);

// Properties: DirectInput names them by small numbers in place of a GUID.
using DIPROPERTY = std::uintptr_t;
inline constexpr DIPROPERTY DIPROP_BUFFERSIZE = 1;
inline constexpr DIPROPERTY DIPROP_RANGE = 4;
inline constexpr DIPROPERTY DIPROP_DEADZONE = 5;
inline constexpr DWORD DIPH_DEVICE = 0;
inline constexpr DWORD DIPH_BYOFFSET = 1;

struct DIPROPHEADER {
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj;
  DWORD dwHow;
};
struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};
struct DIPROPRANGE {
  DIPROPHEADER diph;
  LONG lMin;
  LONG lMax;
};

struct DIDEVCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwDevType;
  DWORD dwAxes;
  DWORD dwButtons;
  DWORD dwPOVs;
  DWORD dwFFSamplePeriod;
  DWORD dwFFMinTimeResolution;
  DWORD dwFirmwareRevision;
  DWORD dwHardwareRevision;
  DWORD dwFFDriverVersion;
};

struct DIDEVICEINSTANCEW {
  DWORD dwSize;
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType;
  WCHAR tszInstanceName[260];
  WCHAR tszProductName[260];
  GUID guidFFDriver;
  WORD wUsagePage;
  WORD wUsage;
};

// Effects: declared for CreateEffect's signature; no device makes one.
struct DIEFFECT;
class IDirectInputEffect : public win32::IUnknown {
 public:
  virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
  virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Unload() = 0;

 protected:
  ~IDirectInputEffect() = default;
};

class IDirectInputDevice8W : public win32::IUnknown {
 public:
  virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
  virtual HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
  virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
  virtual HRESULT SetEventNotification(HANDLE event) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEW* instance) = 0;
  virtual HRESULT CreateEffect(const GUID& effectGuid, const DIEFFECT* effect, IDirectInputEffect** out,
                               win32::IUnknown* outer) = 0;
  virtual HRESULT Poll() = 0;

 protected:
  ~IDirectInputDevice8W() = default;
};

using LPDIENUMDEVICESCALLBACKW = BOOL (*)(const DIDEVICEINSTANCEW* instance, void* context);

class IDirectInput8W : public win32::IUnknown {
 public:
  virtual HRESULT CreateDevice(const GUID& guid, IDirectInputDevice8W** device, win32::IUnknown* outer) = 0;
  virtual HRESULT EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKW callback, void* context,
                              DWORD flags) = 0;
  virtual HRESULT Initialize(win32::HINSTANCE instance, DWORD version) = 0;

 protected:
  ~IDirectInput8W() = default;
};

// The class factory's work for CLSID_DirectInput8 (com_classes.cpp).
HRESULT CreateDirectInput8(const win32::IID& iid, void** object);

}  // namespace dinput
