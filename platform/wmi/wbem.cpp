/*
 * Answers one WMI query, the device IDs of the attached game pads, through the usual chain of COM
 * objects. A caller gets a locator, connects to the cimv2 namespace, enumerates Win32_PNPEntity
 * and reads DeviceID from each object. The pad list is read once, when the enumerator is made, and
 * each object carries its own copy of its ID. Other namespaces, classes and properties are refused
 * with the matching WBEM error.
 */
#include "platform/wmi/wbem.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/input/sdl_pads.h"

namespace wmi {
namespace {

// The null test comes first because a string view cannot be built from a null pointer. The
// comparison is exact, case included.
bool SameText(const win32::WCHAR* text, std::u16string_view expected) {
  if (text == nullptr) return false;
  return std::u16string_view(text) == expected;
}

// With vendor 0x1234, product 0x00AB, id 3, number 0 and controller set, this gives
// HID\VID_1234&PID_00AB&IG_00\7&3&0&0000. Windows programs commonly search for "IG_" to recognise
// XInput devices. The text is plain ASCII, so widening it char by char is enough.
std::u16string DeviceIdOf(const win32::sdl_pads::PadInfo& pad, int number) {
  char id[96];
  std::snprintf(id, sizeof id, "HID\\VID_%04X&PID_%04X%s\\7&%X&0&%04d", pad.vendor, pad.product,
                pad.controller ? "&IG_00" : "", static_cast<unsigned>(pad.id) & 0xFFFF, number);
  return std::u16string(id, id + std::char_traits<char>::length(id));
}

class ClassObject final : public win32::ComObject<IWbemClassObject, IID_IWbemClassObject> {
 public:
  explicit ClassObject(std::u16string deviceId) : deviceId_(std::move(deviceId)) {}
  HRESULT Get(const win32::WCHAR* name, long, win32::VARIANT* value, CIMTYPE*, long*) override {
    if (value == nullptr) return WBEM_E_INVALID_PARAMETER;
    // Initialised before the name is tested, so an unknown property leaves the caller an empty
    // variant.
    win32::VariantInit(value);
    if (!SameText(name, u"DeviceID")) return WBEM_E_NOT_FOUND;
    value->vt = win32::VT_BSTR;
    // The caller owns this string and frees it with the variant.
    value->bstrVal = win32::SysAllocString(deviceId_.c_str());
    return WBEM_S_NO_ERROR;
  }

 private:
  std::u16string deviceId_;
};

class Enumerator final : public win32::ComObject<IEnumWbemClassObject, IID_IEnumWbemClassObject> {
 public:
  Enumerator() {
    int number = 0;
    for (const auto& pad : win32::sdl_pads::Attached()) deviceIds_.push_back(DeviceIdOf(pad, number++));
  }
  HRESULT Next(long, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
    if (objects == nullptr || returned == nullptr) return WBEM_E_INVALID_PARAMETER;
    *returned = 0;
    // Continues where the last call stopped. With two pads and a count of 3, it returns two
    // objects and WBEM_S_FALSE; the next call returns none, again with WBEM_S_FALSE.
    while (*returned < count && next_ < deviceIds_.size())
      objects[(*returned)++] = new ClassObject(deviceIds_[next_++]);
    return *returned == count ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
  }

 private:
  std::vector<std::u16string> deviceIds_;
  std::size_t next_ = 0;
};

class Services final : public win32::ComObject<IWbemServices, IID_IWbemServices> {
 public:
  HRESULT CreateInstanceEnum(BSTR className, long, win32::IUnknown*,
                             IEnumWbemClassObject** enumerator) override {
    if (enumerator == nullptr) return WBEM_E_INVALID_PARAMETER;
    *enumerator = nullptr;
    if (!SameText(className, u"Win32_PNPEntity")) return WBEM_E_INVALID_CLASS;
    *enumerator = new Enumerator;
    return WBEM_S_NO_ERROR;
  }
};

class Locator final : public win32::ComObject<IWbemLocator, IID_IWbemLocator> {
 public:
  HRESULT ConnectServer(BSTR networkResource, BSTR, BSTR, BSTR, long, BSTR, win32::IUnknown*,
                        IWbemServices** services) override {
    if (services == nullptr) return WBEM_E_INVALID_PARAMETER;
    *services = nullptr;
    // The user, password and other connection arguments are ignored; the namespace alone decides.
    if (!SameText(networkResource, u"\\\\.\\root\\cimv2")) return WBEM_E_INVALID_NAMESPACE;
    *services = new Services;
    return WBEM_S_NO_ERROR;
  }
};

}  // namespace

HRESULT CreateWbemLocator(const win32::IID& iid, void** object) {
  auto* locator = new Locator;
  const HRESULT result = locator->QueryInterface(iid, object);
  // Gives up the reference held here, so the one QueryInterface handed out is what keeps the
  // locator alive.
  locator->Release();
  return result;
}

}  // namespace wmi
