#include "platform/win32/modules/com.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using win32::HRESULT;
using win32::IID;

constexpr win32::CLSID kWidgetClass = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr IID kWidgetInterface = {0x87654321, 0x4321, 0x8765, {8, 7, 6, 5, 4, 3, 2, 1}};

// Must be back at 0 once a test has released its objects, since later checks compare exact values.
int g_liveWidgets = 0;

class IWidget : public win32::IUnknown {
 public:
  virtual int Answer() = 0;

 protected:
  // Protected and not virtual: nobody can delete through the interface, so Release is the way an
  // object ends.
  ~IWidget() = default;
};

class Widget final : public win32::ComObject<IWidget, kWidgetInterface> {
 public:
  Widget() { ++g_liveWidgets; }
  ~Widget() override { --g_liveWidgets; }
  int Answer() override { return 42; }
};

class WidgetFactory final : public win32::ComObject<win32::IClassFactory, win32::IID_IClassFactory> {
 public:
  // The new widget starts with one reference and QueryInterface adds the caller's. Releasing the
  // first leaves the caller as sole owner, or destroys the widget at once when the interface was
  // refused.
  HRESULT CreateInstance(win32::IUnknown* outer, const IID& iid, void** object) override {
    if (outer != nullptr) return win32::CLASS_E_NOAGGREGATION;
    Widget* widget = new Widget;
    HRESULT result = widget->QueryInterface(iid, object);
    widget->Release();
    return result;
  }
  HRESULT LockServer(win32::BOOL) override { return win32::S_OK; }
};

TEST(Com, InitialisationIsCountedPerThread) {
  EXPECT_EQ(win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED), win32::S_OK);
  EXPECT_EQ(win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED), win32::S_FALSE);
  // A refused change of model adds nothing to the count, so two CoUninitialize calls are enough
  // below.
  EXPECT_EQ(win32::CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED), win32::RPC_E_CHANGED_MODE);
  std::thread other(
      [] { EXPECT_EQ(win32::CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED), win32::S_OK); });
  other.join();
  win32::CoUninitialize();
  win32::CoUninitialize();
  // Succeeds only because the count fell to zero; otherwise the thread would still be apartment
  // threaded and refuse this model.
  EXPECT_EQ(win32::CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED), win32::S_OK);
  win32::CoUninitialize();
}

TEST(Com, ClassesWithoutAFactoryAreNotRegistered) {
  // Starts as a non-null pointer, so the null check below proves that a failed call clears the
  // output.
  void* object = &object;
  EXPECT_EQ(win32::CoCreateInstance(kWidgetClass, nullptr, win32::CLSCTX_ALL, kWidgetInterface, &object),
            win32::CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  EXPECT_EQ(win32::CoCreateInstance(kWidgetClass, nullptr, win32::CLSCTX_ALL, kWidgetInterface, &object),
            win32::REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  win32::CoUninitialize();
}

TEST(Com, RegisteredFactoryCreatesReferenceCountedObjects) {
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  auto* factory = new WidgetFactory;
  win32::DWORD cookie = 0;
  ASSERT_EQ(win32::CoRegisterClassObject(kWidgetClass, factory, win32::CLSCTX_INPROC_SERVER,
                                         win32::REGCLS_MULTIPLEUSE, &cookie),
            win32::S_OK);
  factory->Release();  // the table holds its own reference

  void* object = nullptr;
  ASSERT_EQ(win32::CoCreateInstance(kWidgetClass, nullptr, win32::CLSCTX_ALL, kWidgetInterface, &object),
            win32::S_OK);
  auto* widget = static_cast<IWidget*>(object);
  EXPECT_EQ(widget->Answer(), 42);
  EXPECT_EQ(g_liveWidgets, 1);

  void* unknown = nullptr;
  EXPECT_EQ(widget->QueryInterface(win32::IID_IUnknown, &unknown), win32::S_OK);
  // CoCreateInstance gave one reference and QueryInterface a second. The first Release leaves 1,
  // and the one through the other interface reaches 0 and destroys the widget.
  EXPECT_EQ(widget->Release(), 1u);
  EXPECT_EQ(g_liveWidgets, 1);
  EXPECT_EQ(static_cast<win32::IUnknown*>(unknown)->Release(), 0u);
  EXPECT_EQ(g_liveWidgets, 0);

  void* other = nullptr;
  EXPECT_EQ(
      win32::CoCreateInstance(kWidgetClass, nullptr, win32::CLSCTX_ALL, win32::IID_IClassFactory, &other),
      win32::E_NOINTERFACE);
  // The factory did make a widget for this request, but its own Release destroyed it after
  // QueryInterface refused the interface.
  EXPECT_EQ(g_liveWidgets, 0);
  // Registered for in-process use only.
  EXPECT_EQ(
      win32::CoCreateInstance(kWidgetClass, nullptr, win32::CLSCTX_LOCAL_SERVER, kWidgetInterface, &other),
      win32::REGDB_E_CLASSNOTREG);

  EXPECT_EQ(win32::CoRevokeClassObject(cookie), win32::S_OK);
  EXPECT_EQ(win32::CoRevokeClassObject(cookie), win32::E_INVALIDARG);
  EXPECT_EQ(win32::CoCreateInstance(kWidgetClass, nullptr, win32::CLSCTX_ALL, kWidgetInterface, &object),
            win32::REGDB_E_CLASSNOTREG);
  win32::CoUninitialize();
}

}  // namespace
