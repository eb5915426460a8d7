#pragma once
// WMI, as far as the input layer asks it: the locator (CLSID_WbemLocator)
// connects to "\\.\root\cimv2", whose only class is Win32_PNPEntity, one
// instance per attached game pad (platform/win32/sdl_pads.h) with the
// property DeviceID: "HID\VID_vvvv&PID_pppp&IG_00\..." for the pads SDL
// knows as game controllers (XInput controllers), "HID\VID_vvvv&PID_pppp\..."
// for the others.

#include "platform/win32/modules/com.h"
#include "platform/win32/modules/oleaut.h"

namespace wmi {

using win32::BSTR;
using win32::DWORD;
using win32::HRESULT;
using win32::ULONG;

inline constexpr win32::CLSID CLSID_WbemLocator = {
    0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
inline constexpr win32::IID IID_IWbemLocator = {
    0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
inline constexpr win32::IID IID_IWbemServices = {
    0x9556DC99, 0x828C, 0x11CF, {0xA3, 0x7E, 0x00, 0xAA, 0x00, 0x32, 0x40, 0xC7}};
inline constexpr win32::IID IID_IEnumWbemClassObject = {
    0x027947E1, 0xD731, 0x11CE, {0xA3, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr win32::IID IID_IWbemClassObject = {
    0xDC12A681, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

inline constexpr HRESULT WBEM_S_NO_ERROR = 0;
inline constexpr HRESULT WBEM_S_FALSE = 1;
inline constexpr HRESULT WBEM_E_NOT_FOUND = win32::MakeHresult(0x80041002u);
inline constexpr HRESULT WBEM_E_INVALID_PARAMETER = win32::MakeHresult(0x80041008u);
inline constexpr HRESULT WBEM_E_INVALID_NAMESPACE = win32::MakeHresult(0x8004100Eu);
inline constexpr HRESULT WBEM_E_INVALID_CLASS = win32::MakeHresult(0x80041010u);

using CIMTYPE = long;

class IWbemClassObject : public win32::IUnknown {
 public:
  // The property's value: DeviceID as a VT_BSTR the caller clears.
  virtual HRESULT Get(const win32::WCHAR* name, long flags, win32::VARIANT* value, CIMTYPE* type,
                      long* flavor) = 0;

 protected:
  ~IWbemClassObject() = default;
};

class IEnumWbemClassObject : public win32::IUnknown {
 public:
  // Up to `count` objects; WBEM_S_FALSE when fewer were left.
  virtual HRESULT Next(long timeout, ULONG count, IWbemClassObject** objects, ULONG* returned) = 0;

 protected:
  ~IEnumWbemClassObject() = default;
};

class IWbemServices : public win32::IUnknown {
 public:
  virtual HRESULT CreateInstanceEnum(BSTR className, long flags, win32::IUnknown* context,
                                     IEnumWbemClassObject** enumerator) = 0;

 protected:
  ~IWbemServices() = default;
};

class IWbemLocator : public win32::IUnknown {
 public:
  virtual HRESULT ConnectServer(BSTR networkResource, BSTR user, BSTR password, BSTR locale,
                                long securityFlags, BSTR authority, win32::IUnknown* context,
                                IWbemServices** services) = 0;

 protected:
  ~IWbemLocator() = default;
};

// The class factory's work for CLSID_WbemLocator (com_classes.cpp).
HRESULT CreateWbemLocator(const win32::IID& iid, void** object);

}  // namespace wmi
