// Whether a DirectInput product is an XInput controller, asked of WMI: the
// plug-and-play device ids of XInput controllers contain "IG_", and their
// vendor and product ids make up the first field of the product GUID.

#include <string_view>

#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiCom.h"
#include "library/input/RzInputWin.h"
#include "platform/wmi/wbem.h"

namespace RuZiv {

namespace {

// The limit holds for each Next call, not for the whole enumeration.
constexpr long kBatchTimeoutMs = 10000;
constexpr win32::ULONG kBatchSize = 20;

// Up to four hexadecimal digits after `tag` ("VID_%4X"); false when none.
bool ReadHexAfter(std::u16string_view text, std::u16string_view tag, unsigned* value) {
  // The first occurrence of the tag counts, and `value` is written only on success, so a caller's
  // initial value survives a failure.
  const std::size_t at = text.find(tag);
  if (at == std::u16string_view::npos) return false;
  unsigned result = 0;
  int digits = 0;
  // Stops at the fourth digit or at the first character that is not a hexadecimal digit:
  // "VID_12AB&PID_34CD" read after "VID_" gives 0x12AB.
  for (std::size_t i = at + tag.size(); i < text.size() && digits < 4; ++i, ++digits) {
    const char16_t c = text[i];
    unsigned digit = 0;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      break;
    }
    result = result * 16 + digit;
  }
  if (digits == 0) return false;
  *value = result;
  return true;
}

bool DeviceMatches(wmi::IWbemClassObject* device, const win32::BSTR property, win32::DWORD productField) {
  win32::VARIANT value;
  // VariantClear below runs even when Get fails, so the variant has to be a valid empty one from
  // the start.
  g_WinApi.VariantInit(&value);
  bool match = false;
  if (win32::SUCCEEDED(device->Get(property, 0, &value, nullptr, nullptr)) && value.vt == win32::VT_BSTR &&
      value.bstrVal != nullptr) {
    // The view points into the variant's own string and must not be used after VariantClear frees
    // it.
    const std::u16string_view id(value.bstrVal);
    unsigned vendor = 0;
    unsigned product = 0;
    // The product id goes in the upper half: VID_12AB with PID_34CD gives 0x34CD12AB, the layout
    // of the GUID's first field. An id without "IG_" is rejected before any digits are read.
    if (id.find(u"IG_") != std::u16string_view::npos && ReadHexAfter(id, u"VID_", &vendor) &&
        ReadHexAfter(id, u"PID_", &product))
      match = (product << 16 | vendor) == productField;
  }
  g_WinApi.VariantClear(&value);
  return match;
}

bool AnyDeviceMatches(wmi::IEnumWbemClassObject* devices, const win32::BSTR property,
                      win32::DWORD productField) {
  bool found = false;
  while (!found) {
    wmi::IWbemClassObject* batch[kBatchSize] = {};
    win32::ULONG returned = 0;
    // A last batch of fewer than 20 objects still counts as success, so the loop goes by
    // `returned`; an empty batch, at the end or after a timeout, stops it.
    if (win32::FAILED(devices->Next(kBatchTimeoutMs, kBatchSize, batch, &returned)) || returned == 0) break;
    for (win32::ULONG i = 0; i < returned; ++i) {
      // After a match the rest of the batch is no longer queried, but every object in it still has
      // to be released.
      if (!found && DeviceMatches(batch[i], property, productField)) found = true;
      batch[i]->Release();
    }
  }
  return found;
}

}  // namespace

int InputWin_IsXInputDeviceByWmi(const win32::GUID& productGuid) {
  if (g_WinApi.SysAllocString == nullptr || g_WinApi.CoInitializeEx == nullptr) return 0;
  // A thread that already has COM in the same mode also reports success and needs its matching
  // CoUninitialize. A failure, such as a thread already in another apartment mode, must not be
  // balanced, and the query still goes ahead.
  const bool initialised =
      win32::SUCCEEDED(g_WinApi.CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED));
  void* object = nullptr;
  int result = 0;
  const win32::BSTR space = g_WinApi.SysAllocString(u"\\\\.\\root\\cimv2");
  const win32::BSTR className = g_WinApi.SysAllocString(u"Win32_PNPEntity");
  const win32::BSTR property = g_WinApi.SysAllocString(u"DeviceID");
  if (space != nullptr && className != nullptr && property != nullptr &&
      win32::SUCCEEDED(WinApi_CoCreateInstance(wmi::CLSID_WbemLocator, nullptr, win32::CLSCTX_INPROC_SERVER,
                                               wmi::IID_IWbemLocator, &object, 0))) {
    auto* locator = static_cast<wmi::IWbemLocator*>(object);
    wmi::IWbemServices* services = nullptr;
    if (win32::SUCCEEDED(
            locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services))) {
      // Sets the security of calls made through this proxy, letting WMI act under the caller's
      // identity, so it has to come before the enumeration is asked for.
      g_WinApi.CoSetProxyBlanket(services, win32::RPC_C_AUTHN_WINNT, win32::RPC_C_AUTHZ_NONE, nullptr,
                                 win32::RPC_C_AUTHN_LEVEL_CALL, win32::RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                 win32::EOAC_NONE);
      wmi::IEnumWbemClassObject* devices = nullptr;
      if (win32::SUCCEEDED(services->CreateInstanceEnum(className, 0, nullptr, &devices))) {
        result = AnyDeviceMatches(devices, property, productGuid.Data1) ? 1 : 0;
        devices->Release();
      }
      services->Release();
    }
    locator->Release();
  }
  // SysFreeString accepts null, so a string that could not be allocated needs no test here.
  g_WinApi.SysFreeString(space);
  g_WinApi.SysFreeString(className);
  g_WinApi.SysFreeString(property);
  // Comes last, once the enumerator, services and locator have all been released, since no COM
  // object may be used after it.
  if (initialised) g_WinApi.CoUninitialize();
  return result;
}

}  // namespace RuZiv
