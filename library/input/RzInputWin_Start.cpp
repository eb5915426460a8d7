// The back end's start and end: XInput, the DirectInput object with mouse,
// keyboard and pads, or the joystick functions when DirectInput is off.

#include <cstring>

#include "library/core/system/RzClock.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiCom.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInputWin.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

namespace {

// Starts and ends the input back end, whose whole state lives in g_InputDeviceState.
// InputWin_Start resets that state and tries DirectInput with its pads, mouse and keyboard; if
// that is switched off or cannot be had, it falls back to the joystick functions. One of
// directInput and joystickMarker is set afterwards, and this tells the update and end code which
// route is in use. InputWin_End undoes the start and allows another one.
constexpr int kMaxJoysticks = 16;
constexpr win32::DWORD kKeyboardBufferSize = 100;
// Tried in this order; the first library that loads is used.
constexpr const char* kXInputLibraries[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};

void LoadXInput() {
  InputDeviceState& s = g_InputDeviceState;
  Log_Add(u"XInput DLL の読み込み中... ");
  for (const char* name : kXInputLibraries) {
    s.xinputLibrary = win32::LoadLibraryA(name);
    if (s.xinputLibrary != nullptr) break;
  }
  if (s.xinputLibrary == nullptr) {
    Log_Add(u"失敗、XInputは使用しません\n");
    return;
  }
  Log_Add(u"成功\n");
  // A missing export leaves the pointer null, so callers test it before use.
  s.xinputGetState =
      reinterpret_cast<XInputGetStateFunction>(win32::GetProcAddress(s.xinputLibrary, "XInputGetState"));
  s.xinputSetState =
      reinterpret_cast<XInputSetStateFunction>(win32::GetProcAddress(s.xinputLibrary, "XInputSetState"));
}

void UnloadXInput() {
  InputDeviceState& s = g_InputDeviceState;
  // Also works when nothing was loaded. The function pointers are cleared with the library because
  // they would otherwise point into unloaded code.
  if (s.xinputLibrary != nullptr) win32::FreeLibrary(s.xinputLibrary);
  s.xinputLibrary = nullptr;
  s.xinputGetState = nullptr;
  s.xinputSetState = nullptr;
}

// The DirectInput 8 object, initialised; null (logged) when it cannot be had.
dinput::IDirectInput8W* CreateDirectInput() {
  Log_Add(u"DirectInput8 の取得を試みます...");
  void* object = nullptr;
  const win32::HRESULT created =
      WinApi_CoCreateInstance(dinput::CLSID_DirectInput8, nullptr, win32::CLSCTX_INPROC_SERVER,
                              dinput::IID_IDirectInput8W, &object, 0);
  if (win32::FAILED(created) || object == nullptr) {
    Log_Add(u"取得に失敗。");
    return nullptr;
  }
  auto* directInput = static_cast<dinput::IDirectInput8W*>(object);
  Log_Add(u"成功\n");
  // On success this indent is left open, and StartDirectInput closes it with its second
  // Log_IndentOut. The failure path below closes it here.
  Log_IndentIn();
  Log_Add(u"引き続き初期化処理... ");
  // An object made through CoCreateInstance has to be initialised before any other use.
  if (win32::FAILED(
          directInput->Initialize(g_WinApi.GetModuleHandleA(nullptr), dinput::DIRECTINPUT_VERSION))) {
    Log_Add(u"初期化に失敗。");
    Log_IndentOut();
    directInput->Release();
    return nullptr;
  }
  Log_Add(u"初期化成功\n");
  return directInput;
}

void CreateMouse() {
  InputDeviceState& s = g_InputDeviceState;
  Log_Add(u"マウスデバイスの初期化... ");
  dinput::IDirectInputDevice8W* mouse = nullptr;
  if (win32::SUCCEEDED(s.directInput->CreateDevice(dinput::GUID_SysMouse, &mouse, nullptr))) {
    if (win32::SUCCEEDED(mouse->SetDataFormat(&dinput::c_dfDIMouse2)) &&
        win32::SUCCEEDED(mouse->SetCooperativeLevel(Window_GetHwnd(),
                                                    dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE))) {
      // Stored only once both steps have worked, so a non-null s.mouse is fully configured. On
      // failure the local pointer is released instead.
      s.mouse = mouse;
      Log_Add(u"初期化成功\n");
      return;
    }
    mouse->Release();
  }
  Log_Add(u"マウスデバイスの取得に失敗しました\n");
}

void ReleaseKeyboard() {
  InputDeviceState& s = g_InputDeviceState;
  // Used both at the end and after a failed set-up, so either the device or the event may be
  // missing.
  if (s.keyboardDevice != nullptr) {
    s.keyboardDevice->SetEventNotification(nullptr);
    s.keyboardDevice->Unacquire();
    s.keyboardDevice->Release();
    s.keyboardDevice = nullptr;
  }
  if (s.keyboardEvent != nullptr) g_WinApi.CloseHandle(s.keyboardEvent);
  s.keyboardEvent = nullptr;
}

// The keyboard's event is set whenever a key changes. 0 when every step
// worked.
int SetUpKeyboard(dinput::IDirectInputDevice8W* keyboard) {
  InputDeviceState& s = g_InputDeviceState;
  // Failures return without cleaning up; CreateKeyboard then calls ReleaseKeyboard, which gives
  // back the device and the event.
  if (win32::FAILED(keyboard->SetDataFormat(&dinput::c_dfDIKeyboard))) return -1;
  if (win32::FAILED(keyboard->SetCooperativeLevel(Window_GetHwnd(),
                                                  dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE)))
    return -1;
  // DIPH_DEVICE with object 0 applies the property to the whole device. A failure is logged but
  // does not stop the set-up.
  dinput::DIPROPDWORD buffer{
      {sizeof(dinput::DIPROPDWORD), sizeof(dinput::DIPROPHEADER), 0, dinput::DIPH_DEVICE},
      kKeyboardBufferSize};
  if (win32::FAILED(keyboard->SetProperty(dinput::DIPROP_BUFFERSIZE, &buffer.diph)))
    Log_Add(u"キーボードのプロパティ設定に失敗しました\n");
  // Manual-reset, so a key change stays signalled until UpdateFromDirectInput has read the
  // keyboard and resets it.
  s.keyboardEvent = g_WinApi.CreateEventA(nullptr, win32::TRUE, win32::FALSE, nullptr);
  const win32::HRESULT notified = keyboard->SetEventNotification(s.keyboardEvent);
  if (s.keyboardEvent == nullptr || (notified != dinput::DI_OK && notified != dinput::DI_POLLEDDEVICE)) {
    Log_Add(u"キーボードイベントのセットアップが失敗しました\n");
    return -1;
  }
  // Acquisition gets a second try before the keyboard is given up.
  if (win32::FAILED(keyboard->Acquire()) && win32::FAILED(keyboard->Acquire())) return -1;
  return 0;
}

void CreateKeyboard() {
  InputDeviceState& s = g_InputDeviceState;
  Log_Add(u"キーボードデバイスの初期化... ");
  // The device goes straight into the shared state, which lets ReleaseKeyboard undo a
  // half-finished set-up.
  if (win32::SUCCEEDED(s.directInput->CreateDevice(dinput::GUID_SysKeyboard, &s.keyboardDevice, nullptr)) &&
      SetUpKeyboard(s.keyboardDevice) == 0) {
    Log_Add(u"初期化成功\n");
    return;
  }
  ReleaseKeyboard();
  Log_Add(u"キーボードデバイスの取得に失敗しました\n");
}

// Without DirectInput: the joysticks that answer, from id 0 until the
// first that does not.
void StartJoysticks() {
  InputDeviceState& s = g_InputDeviceState;
  for (int id = 0; id < kMaxJoysticks && g_WinApi.joyGetDevCapsW != nullptr; ++id) {
    win32::JOYCAPSW caps{};
    if (g_WinApi.joyGetDevCapsW(id, &caps, sizeof caps) != win32::JOYERR_NOERROR) break;
    // The slot index equals the joystick id, because padCount starts at 0 and the loop stops at
    // the first id that fails. UpdateJoystick relies on this when it passes its index to
    // joyGetPosEx.
    PadState& pad = s.pads[s.padCount++];
    pad.deadZone = kDefaultDeadZone;
    pad.requestedDeadZone = kDefaultRequestedDeadZone;
    // Kept so that updates know which optional axes and hat the joystick has.
    pad.capabilityFlags = static_cast<int>(caps.wCaps);
    pad.buttonCount = static_cast<int>(caps.wNumButtons);
    pad.xinputNumber = -1;
    pad.raw = Input_ClearedRawState();
  }
  Log_Printf(u"パッドの数は %d 個です", s.padCount);
  // Set even when no joystick answers, so the back end counts as started.
  s.joystickMarker = 1;
  Log_Add(u"入力関連の初期化をしました\n");
}

// Starts DirectInput with its devices; false when it cannot be had.
bool StartDirectInput() {
  InputDeviceState& s = g_InputDeviceState;
  Log_Add(u"DirectInput関係初期化処理\n");
  Log_IndentIn();
  // Has to precede Input_SetupPads, whose controller check calls through xinputGetState.
  LoadXInput();
  s.directInput = CreateDirectInput();
  if (s.directInput == nullptr) {
    Log_Add(u"DirectInput を使用しません。\n");
    UnloadXInput();
    Log_IndentOut();
    // InputWin_Start carries this flag over, so a later restart goes straight to the joysticks.
    s.directInputOff = 1;
    return false;
  }
  Library_PumpMessages();
  Input_SetupPads();
  // A failed mouse or keyboard is only logged; the start still counts as successful.
  CreateMouse();
  CreateKeyboard();
  s.keyboardReadTime = Clock_GetMilliseconds();
  Log_IndentOut();
  Log_Add(u"DirectInput 関連の初期化は正常に終了しました\n");
  Log_IndentOut();
  return true;
}

}  // namespace

int InputWin_Start() {
  WinApi_EnsureBound();
  InputDeviceState& s = g_InputDeviceState;
  // Does nothing if a route is already active. startRunning covers the time in between, when the
  // message pump in StartDirectInput could lead back here.
  if (s.directInput != nullptr || s.joystickMarker != 0 || s.startRunning != 0) return 0;

  // A restart keeps the choices made before the start and the key table.
  InputDeviceState kept = s;
  s = InputDeviceState{};
  s.started = kept.started;
  s.directInputOff = kept.directInputOff;
  s.directInputForKeyboardAndMouse = kept.directInputForKeyboardAndMouse;
  s.keyTableReady = kept.keyTableReady;
  std::memcpy(s.padKeyTable, kept.padKeyTable, sizeof s.padKeyTable);

  s.startRunning = 1;
  if (s.directInputOff != 0 || !StartDirectInput()) StartJoysticks();
  // A key table that was already set up is kept; the default is made only when there is none.
  if (s.keyTableReady == 0) Input_SetDefaultKeyTable();
  s.startRunning = 0;
  return 0;
}

int InputWin_End() {
  WinApi_EnsureBound();
  InputDeviceState& s = g_InputDeviceState;
  if (s.joystickMarker != 0) {
    Log_Add(u"入力関連の終了処理... 完了\n");
    // The joystick functions hold no handles here, so clearing the marker is enough. The pad slots
    // keep their contents until the next start.
    s.joystickMarker = 0;
    return 0;
  }
  if (s.directInput == nullptr) return 0;
  Log_Add(u"DirectInput 関連の終了処理... 完了\n");
  // Pads, keyboard and mouse are released before the DirectInput object that created them.
  // InputWin_ReleasePads also returns early without DirectInput, so it cannot be moved below that
  // release.
  InputWin_ReleasePads();
  ReleaseKeyboard();
  if (s.mouse != nullptr) {
    s.mouse->Unacquire();
    s.mouse->Release();
    s.mouse = nullptr;
  }
  s.directInput->Release();
  // A null pointer lets InputWin_Start run again and makes a second call to this function return
  // at once.
  s.directInput = nullptr;
  UnloadXInput();
  return 0;
}

}  // namespace RuZiv
