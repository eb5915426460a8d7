// Registering the pads: XInput controllers first, then the DirectInput
// game controllers, each set up axis by axis with its steps logged.

#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystemInfo.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

// Fills the pad table in g_InputDeviceState and empties it again. InputWin_SetupPads registers the
// connected XInput controllers first, then lets DirectInput enumerate game controllers through
// InputWin_OnDirectInputDevice. That order matters: a DirectInput device recognised as an XInput
// controller is dropped only if an XInput pad is already in the table. A pad is built in the slot
// at padCount, and the count grows only once it is complete, so an aborted set-up leaves the slot
// free for the next device.
constexpr int kXInputControllers = 4;
constexpr int kXInputButtons = 16;
constexpr char16_t kXInputName[] = u"Controller (XBOX 360 For Windows)";
constexpr win32::DWORD kAxisOffsets[] = {dinput::DIJOFS_X,  dinput::DIJOFS_Y,  dinput::DIJOFS_Z,
                                         dinput::DIJOFS_RX, dinput::DIJOFS_RY, dinput::DIJOFS_RZ};
constexpr const char16_t* kAxisNames[] = {u"X", u"Y", u"Z", u"Rx", u"Ry", u"Rz"};
constexpr win32::LONG kAxisRange = 1000;

// Cuts the name at 259 characters so that the terminator always fits.
void CopyName(char16_t (&to)[260], const char16_t* from) {
  int i = 0;
  for (; i < 259 && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

void RegisterXInputController(int number) {
  InputDeviceState& s = g_InputDeviceState;
  PadState& pad = s.pads[s.padCount];
  // The slot may hold data from an earlier use, so it is reset before the fields are filled.
  pad = PadState{};
  pad.deadZone = kDefaultDeadZone;
  pad.requestedDeadZone = kDefaultRequestedDeadZone;
  pad.xinputNumber = number;
  pad.buttonCount = kXInputButtons;
  pad.raw = Input_ClearedRawState();
  CopyName(pad.instanceName, kXInputName);
  CopyName(pad.productName, kXInputName);
  Log_Printf(u"XInput 対応コントローラー No.%d を入力ナンバー %d で登録します", number, s.padCount);
  ++s.padCount;
}

void CheckXInputControllers() {
  InputDeviceState& s = g_InputDeviceState;
  Log_Printf(u"XInput 対応コントローラーのチェックを開始します");
  // The pointer is null when no XInput library was loaded or it lacks the function; then only the
  // start and end lines are logged.
  if (s.xinputGetState != nullptr) {
    for (int number = 0; number < kXInputControllers; ++number) {
      Log_Printf(u"XInput 対応コントローラー No.%d をチェック", number);
      // The state read here is thrown away; only the result matters, as it tells whether a
      // controller is connected under that number.
      xinput::XINPUT_STATE state{};
      if (s.xinputGetState(number, &state) != win32::ERROR_SUCCESS) {
        Log_Printf(u"XInput 対応コントローラー No.%d の接続は確認できませんでした", number);
        continue;
      }
      Log_Printf(u"XInput 対応コントローラー No.%d の接続を確認しました", number);
      RegisterXInputController(number);
    }
  }
  Log_Printf(u"XInput 対応コントローラーのチェック完了");
}

void LogGuid(const char16_t* label, const win32::GUID& guid) {
  Log_Printf(u"%s: %08x,%04x,%04x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x", label, guid.Data1, guid.Data2,
             guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
             guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

// A step's result on its log line; true when it worked.
bool LogStep(win32::HRESULT result) {
  if (win32::SUCCEEDED(result)) {
    Log_Add(u"成功\n");
    return true;
  }
  Log_Printf(u"失敗 Error Code :0x%08x", static_cast<unsigned>(result));
  return false;
}

// Only ASCII letters are folded to capitals, so part must already be in capitals. "Controller
// (XBOX 360 For Windows)" then contains "XBOX 360 FOR WINDOWS".
bool NameContains(const char16_t* name, std::u16string_view part) {
  std::u16string upper(name);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return upper.find(part) != std::u16string::npos;
}

// The match is worked out by the caller before the question is logged, so a slow test shows its
// log line only after it has finished.
bool LogMatch(const char16_t* question, bool match) {
  Log_Add(question);
  Log_Add(match ? u"一致\n" : u"不一致\n");
  return match;
}

// The two name tests come first, and the WMI query is reached only when both fail and the system
// is Windows 10 or later.
bool IsXInputController(const dinput::DIDEVICEINSTANCEW& instance) {
  if (LogMatch(u"検出した DirectInput 対応入力装置が Xbox360コントローラーか確認... ",
               NameContains(instance.tszInstanceName, u"XBOX 360 FOR WINDOWS")))
    return true;
  if (LogMatch(u"検出した DirectInput 対応入力装置が XboxOneコントローラーか確認... ",
               NameContains(instance.tszInstanceName, u"XBOX ONE FOR WINDOWS")))
    return true;
  if (g_WindowState.osVersionCode < kOsWin10) return false;
  return LogMatch(u"検出した DirectInput 対応入力装置が XInput 対応コントローラーか確認... ",
                  InputWin_IsXInputDeviceByWmi(instance.guidProduct) != 0);
}

// The pad being set up is not counted in padCount yet, so this looks only at finished pads.
bool AnyXInputPad() {
  const InputDeviceState& s = g_InputDeviceState;
  for (int i = 0; i < s.padCount; ++i) {
    if (s.pads[i].xinputNumber >= 0) return true;
  }
  return false;
}

win32::HRESULT SetCooperation(dinput::IDirectInputDevice8W* device, win32::DWORD level) {
  return device->SetCooperativeLevel(Window_GetHwnd(), level);
}

constexpr win32::DWORD kBackground = dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE;
// DirectInput needs exclusive access to play force feedback effects, which is why this level is
// tried first and why effects are made only when background input is off.
constexpr win32::DWORD kForeground = dinput::DISCL_FOREGROUND | dinput::DISCL_EXCLUSIVE;

// Foreground and exclusive unless input runs in the background, and
// background when that cannot be had.
void SetCooperativeLevel(dinput::IDirectInputDevice8W* device) {
  if (g_InputDeviceState.backgroundInput != 0) {
    Log_Add(u"協調レベルの設定 (DISCL_BACKGROUND | DISCL_NONEXCLUSIVE)... ");
    LogStep(SetCooperation(device, kBackground));
    return;
  }
  Log_Add(u"協調レベルの設定 (DISCL_FOREGROUND | DISCL_EXCLUSIVE)... ");
  if (LogStep(SetCooperation(device, kForeground))) return;
  Log_Add(u"協調レベルの設定 (DISCL_BACKGROUND | DISCL_NONEXCLUSIVE)... ");
  // The result is only logged; set-up carries on even if this level is refused as well.
  LogStep(SetCooperation(device, kBackground));
}

// One call sets either the range or the dead zone on all six axes, and deadZone is ignored when
// rangeToo is true. Failures are only logged, so a pad that lacks one of the axes still gets
// through.
void SetAxisProperties(dinput::IDirectInputDevice8W* device, int deadZone, bool rangeToo) {
  for (int axis = 0; axis < 6; ++axis) {
    const dinput::DIPROPHEADER header{0, sizeof(dinput::DIPROPHEADER), kAxisOffsets[axis],
                                      dinput::DIPH_BYOFFSET};
    if (rangeToo) {
      dinput::DIPROPRANGE range{header, -kAxisRange, kAxisRange};
      // DirectInput expects dwSize to be the size of the whole property structure, which the
      // shared header cannot know, so it is filled in here and again for the dead zone.
      range.diph.dwSize = sizeof range;
      Log_Add((std::u16string(kAxisNames[axis]) + u" 軸の範囲を設定... ").c_str());
      LogStep(device->SetProperty(dinput::DIPROP_RANGE, &range.diph));
    } else {
      // Converts 65536ths to DirectInput's ten-thousandths: 16384 becomes 2500, a quarter of the
      // travel.
      dinput::DIPROPDWORD zone{header, static_cast<win32::DWORD>(deadZone * 10000 / 65536)};
      zone.diph.dwSize = sizeof zone;
      Log_Add((std::u16string(kAxisNames[axis]) + u" 軸のデッドゾーンを設定... ").c_str());
      LogStep(device->SetProperty(dinput::DIPROP_DEADZONE, &zone.diph));
    }
  }
}

// "No.0", a sine effect, drives motor 1; "No.1", a constant force, motor 0.
void CreateEffects(PadState& pad) {
  const win32::GUID* kinds[2] = {&dinput::GUID_Sine, &dinput::GUID_ConstantForce};
  const char16_t* names[2] = {u"振動エフェクト No.0 の作成... ", u"振動エフェクト No.1 の作成... "};
  const int motors[2] = {1, 0};
  for (int number = 0; number < 2; ++number) {
    Log_Add(names[number]);
    dinput::IDirectInputEffect* effect = nullptr;
    // The null argument creates the effect without parameters, so they must be set before it can
    // play. If creation fails the motor's effect stays null, which the release code checks for.
    if (LogStep(pad.device->CreateEffect(*kinds[number], nullptr, &effect, nullptr)))
      pad.motors[motors[number]].effect = effect;
  }
  for (MotorRequest& motor : pad.motors) {
    motor.on = 0;
    motor.power = kFullPower;
    motor.sentOn = 0;
    motor.sentPower = 0;
  }
}

// The device's event and acquisition; false to abort.
bool Acquire(PadState& pad) {
  Log_Add(u"イベントのセットアップ... ");
  // Manual-reset and initially unset: once signalled, it stays set until the reader resets it. It
  // is attached before acquiring because DirectInput refuses to change the notification of an
  // acquired device.
  pad.event = g_WinApi.CreateEventA(nullptr, win32::TRUE, win32::FALSE, nullptr);
  const win32::HRESULT notified =
      pad.event != nullptr ? pad.device->SetEventNotification(pad.event) : win32::E_FAIL;
  // A polled device signals its event only when polled. That counts as success, since
  // UpdateDirectInputPad calls Poll before each read.
  if (!LogStep(notified == dinput::DI_POLLEDDEVICE ? dinput::DI_OK : notified)) return false;
  Log_Add(u"DirectInputDevice の取得... ");
  if (LogStep(pad.device->Acquire())) return true;
  // Acquiring at foreground level fails while the window is not in front, so a second try is made
  // at background level.
  Log_Add(u"DirectInputDevice の協調レベルを DISCL_BACKGROUND | DISCL_NONEXCLUSIVE に変更... ");
  if (!LogStep(SetCooperation(pad.device, kBackground))) return false;
  Log_Add(u"DirectInputDevice の取得... ");
  return LogStep(pad.device->Acquire());
}

// Gives back what an aborted set-up made.
void Abort(PadState& pad) {
  Log_Printf(u"検出した DirectInput 対応入力装置の初期化を中断します");
  // Copes with a set-up stopped at any step, so each pointer is tested. Effects go before the
  // device that made them, and the event is detached before its handle is closed. No Unacquire is
  // needed, because a successful acquisition is the last step and never leads here.
  for (MotorRequest& motor : pad.motors) {
    if (motor.effect != nullptr) motor.effect->Release();
  }
  if (pad.device != nullptr) {
    pad.device->SetEventNotification(nullptr);
    pad.device->Release();
  }
  if (pad.event != nullptr) g_WinApi.CloseHandle(pad.event);
  // Clears the freed pointers, as the next device found will use this same slot.
  pad = PadState{};
}

// The set-up after creation; false to abort.
bool SetUpPad(PadState& pad, const dinput::DIDEVICEINSTANCEW& found) {
  InputDeviceState& s = g_InputDeviceState;
  pad.instanceGuid = found.guidInstance;
  pad.productGuid = found.guidProduct;
  Log_Add(u"DirectInputDevice の情報を取得します... ");
  dinput::DIDEVICEINSTANCEW info{};
  // DirectInput rejects the call unless the structure's size is set first; the same holds for the
  // capabilities below.
  info.dwSize = sizeof info;
  const win32::HRESULT described = pad.device->GetDeviceInfo(&info);
  if (win32::FAILED(described)) {
    Log_Printf(u"失敗 ErrorCode :%08x", static_cast<unsigned>(described));
    return false;
  }
  Log_Add(u"成功\n");
  CopyName(pad.instanceName, info.tszInstanceName);
  CopyName(pad.productName, info.tszProductName);
  Log_Printf(u"Device Product Name  : %s", pad.productName);
  Log_Printf(u"Device Instance Name : %s", pad.instanceName);

  // Avoids listing one controller twice. If no XInput pad was registered, for instance because the
  // library is missing, the device stays in use through DirectInput.
  if (IsXInputController(info) && AnyXInputPad()) return false;

  Log_Add(u"データフォーマットの設定... ");
  // The format must be set before the axis properties and the acquisition, and it has to match the
  // DIJOYSTATE that the update reads.
  if (!LogStep(pad.device->SetDataFormat(&dinput::c_dfDIJoystick))) return false;
  SetCooperativeLevel(pad.device);
  SetAxisProperties(pad.device, 0, true);
  pad.deadZone = kDefaultDeadZone;
  pad.requestedDeadZone = kDefaultRequestedDeadZone;
  Log_Add(u"デバイスの能力を取得します... ");
  dinput::DIDEVCAPS caps{};
  caps.dwSize = sizeof caps;
  const win32::HRESULT measured = pad.device->GetCapabilities(&caps);
  if (win32::FAILED(measured)) {
    LogStep(measured);
    return false;
  }
  pad.buttonCount = static_cast<int>(caps.dwButtons);
  Log_Printf(u"成功　ボタンの数は %d 個です", pad.buttonCount);
  SetAxisProperties(pad.device, pad.deadZone, false);
  if (s.backgroundInput == 0) CreateEffects(pad);
  return Acquire(pad);
}

}  // namespace

// Returns 0 even when no pad is found; -1 means only that DirectInput is absent.
int InputWin_SetupPads() {
  InputDeviceState& s = g_InputDeviceState;
  if (!InputWin_HasDirectInput()) return -1;
  Input_ReleasePads();
  Log_Add(u"ジョイパッドの初期化... \n");
  s.padCount = 0;
  CheckXInputControllers();
  Log_Printf(u"DirectInput 対応ジョイパッドの列挙を開始します");
  // The callback runs inside this call, once for each attached game controller until it asks to
  // stop, so padCount is final on return.
  s.directInput->EnumDevices(dinput::DI8DEVCLASS_GAMECTRL, InputWin_OnDirectInputDevice, nullptr,
                             dinput::DIEDFL_ATTACHEDONLY);
  Log_Printf(u"DirectInput 対応ジョイパッドの列挙終了");
  return 0;
}

win32::BOOL InputWin_OnDirectInputDevice(const dinput::DIDEVICEINSTANCEW* instance, void* /*context*/) {
  InputDeviceState& s = g_InputDeviceState;
  // Needed before the slot is touched, because the table may already be full and padCount would
  // then index past its end.
  if (s.padCount >= kMaxPads) return dinput::DIENUM_STOP;
  PadState& pad = s.pads[s.padCount];
  pad = PadState{};
  Log_Printf(u"DirectInput 対応入力装置を検出しました");
  LogGuid(u"Device Product GUID  ", instance->guidProduct);
  LogGuid(u"Device Instance GUID ", instance->guidInstance);
  // Marks the pad as a DirectInput one; any value from 0 up would send its updates to XInput.
  pad.xinputNumber = -1;
  Log_Add(u"DirectInputDevice8 の作成... ");
  // If creation fails, set-up is skipped and Abort runs with a null device. Enumeration continues
  // either way, so one bad device does not hide the rest.
  if (!LogStep(s.directInput->CreateDevice(instance->guidInstance, &pad.device, nullptr)) ||
      !SetUpPad(pad, *instance)) {
    Abort(pad);
    return dinput::DIENUM_CONTINUE;
  }
  pad.raw = Input_ClearedRawState();
  Log_Printf(u"検出した DirectInput 対応入力装置を入力ナンバー %d で登録します", s.padCount);
  ++s.padCount;
  Log_Add(u"検出した DirectInput 対応入力装置の初期化は正常に終了しました\n");
  return s.padCount >= kMaxPads ? dinput::DIENUM_STOP : dinput::DIENUM_CONTINUE;
}

int InputWin_ReleasePads() {
  InputDeviceState& s = g_InputDeviceState;
  if (!InputWin_HasDirectInput()) return -1;
  for (int i = 0; i < s.padCount; ++i) {
    PadState& pad = s.pads[i];
    // XInput pads own no device, effects or event, so there is nothing to give back.
    if (pad.device == nullptr) continue;
    // The device is unacquired first, since its event notification cannot be changed while it is
    // acquired.
    pad.device->Unacquire();
    pad.device->SetEventNotification(nullptr);
    for (MotorRequest& motor : pad.motors) {
      if (motor.effect == nullptr) continue;
      motor.effect->Stop();
      motor.effect->Unload();
      motor.effect->Release();
    }
    pad.device->Release();
    if (pad.event != nullptr) g_WinApi.CloseHandle(pad.event);
  }
  // Resets every slot, not just the counted ones, so no released pointer remains.
  for (PadState& pad : s.pads) pad = PadState{};
  s.padCount = 0;
  return 0;
}

}  // namespace RuZiv
