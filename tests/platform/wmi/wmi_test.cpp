// The WMI locator's plug-and-play entities over SDL's virtual pads.

#include "platform/wmi/wbem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/virtual_pads.h"

namespace {

using test_support::VirtualPad;

// Walks the COM path a client takes to list devices: create the locator, connect to a namespace,
// enumerate a class, and read DeviceID from each object. DeviceIds does the whole walk and returns
// plain strings, so a test only attaches pads and compares. COM is initialised by the fixture for
// each test, and every interface has to be released before it is uninitialised.
class WmiTest : public ::testing::Test {
 protected:
  WmiTest() { win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED); }
  ~WmiTest() override { win32::CoUninitialize(); }

  // Every DeviceID, read as a client would.
  static std::vector<std::u16string> DeviceIds() {
    std::vector<std::u16string> ids;
    void* object = nullptr;
    EXPECT_EQ(win32::CoCreateInstance(wmi::CLSID_WbemLocator, nullptr, win32::CLSCTX_INPROC_SERVER,
                                      wmi::IID_IWbemLocator, &object),
              win32::S_OK);
    auto* locator = static_cast<wmi::IWbemLocator*>(object);
    if (locator == nullptr) return ids;
    const win32::BSTR space = win32::SysAllocString(u"\\\\.\\root\\cimv2");
    const win32::BSTR className = win32::SysAllocString(u"Win32_PNPEntity");
    wmi::IWbemServices* services = nullptr;
    EXPECT_EQ(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services),
              wmi::WBEM_S_NO_ERROR);
    wmi::IEnumWbemClassObject* devices = nullptr;
    EXPECT_EQ(services->CreateInstanceEnum(className, 0, nullptr, &devices), wmi::WBEM_S_NO_ERROR);
    for (;;) {
      // The batch is smaller than the three pads of the test below, so the list arrives as two,
      // then one, then none. The loop ends on the count and not on the result code, since a short
      // batch is still valid.
      wmi::IWbemClassObject* batch[2] = {};
      win32::ULONG returned = 0;
      devices->Next(10000, 2, batch, &returned);
      if (returned == 0) break;
      for (win32::ULONG i = 0; i < returned; ++i) {
        win32::VARIANT value;
        win32::VariantInit(&value);
        EXPECT_EQ(batch[i]->Get(u"DeviceID", 0, &value, nullptr, nullptr), wmi::WBEM_S_NO_ERROR);
        EXPECT_EQ(value.vt, win32::VT_BSTR);
        // The string is copied here because VariantClear frees the BSTR.
        ids.emplace_back(value.bstrVal);
        win32::VariantClear(&value);
        batch[i]->Release();
      }
    }
    devices->Release();
    services->Release();
    locator->Release();
    win32::SysFreeString(space);
    win32::SysFreeString(className);
    return ids;
  }
};

TEST_F(WmiTest, GameControllersCarryTheXInputMark) {
  // The plain joystick comes first, so the test also shows that it is listed, but without the IG_
  // part.
  auto plain = VirtualPad::Joystick("Plain", 2, 2, 0, 0x1234, 0x00AB);
  auto first = VirtualPad::Controller("First", 0x045E, 0x028E);
  auto second = VirtualPad::Controller("Second", 0x00FF, 0xBEEF);
  const std::vector<std::u16string> ids = DeviceIds();
  ASSERT_EQ(ids.size(), 3u);
  // rfind from position 0 tests for a prefix; what follows it is left open. Ids are four
  // upper-case hex digits, so 0x00AB must read 00AB.
  EXPECT_EQ(ids[0].rfind(u"HID\\VID_1234&PID_00AB\\", 0), 0u);
  EXPECT_EQ(ids[1].rfind(u"HID\\VID_045E&PID_028E&IG_00\\", 0), 0u);
  EXPECT_EQ(ids[2].rfind(u"HID\\VID_00FF&PID_BEEF&IG_00\\", 0), 0u);
}

TEST_F(WmiTest, OnlyTheOneNamespaceAndClassExist) {
  void* object = nullptr;
  ASSERT_EQ(win32::CoCreateInstance(wmi::CLSID_WbemLocator, nullptr, win32::CLSCTX_INPROC_SERVER,
                                    wmi::IID_IWbemLocator, &object),
            win32::S_OK);
  auto* locator = static_cast<wmi::IWbemLocator*>(object);
  const win32::BSTR other = win32::SysAllocString(u"\\\\.\\root\\default");
  wmi::IWbemServices* services = nullptr;
  EXPECT_EQ(locator->ConnectServer(other, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services),
            wmi::WBEM_E_INVALID_NAMESPACE);
  // A refused connection leaves the output pointer null, so there is no services object to
  // release.
  EXPECT_EQ(services, nullptr);
  // The caller still owns the string after the failed call: 16 characters, counting each escaped
  // backslash once.
  EXPECT_EQ(win32::SysStringLen(other), 16u);
  win32::SysFreeString(other);
  locator->Release();
}

}  // namespace
