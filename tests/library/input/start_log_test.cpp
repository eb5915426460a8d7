// What the input start writes to the layer's log, step by step, for no
// pad, one XInput controller, and a controller beside a plain pad.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/modules/modules.h"
#include "tests/library/input/input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;
using test_support::VirtualPad;

using StartLogTest = InputTest;

// The log up to the start of the XInput check, for a start that finds the XInput DLL. The lines
// for each controller number follow directly.
const std::u16string kHead =
    u"DirectInput関係初期化処理\n"
    u"\tXInput DLL の読み込み中... 成功\n"
    u"\tDirectInput8 の取得を試みます...成功\n"
    u"\t\t引き続き初期化処理... 初期化成功\n"
    u"\t\tジョイパッドの初期化... \n"
    u"\t\tXInput 対応コントローラーのチェックを開始します\n";

// Mouse and keyboard are set up after the pads, so this ending is the same whatever pads were
// found.
const std::u16string kTail =
    u"\t\tジョイパッドの初期化は正常に終了しました\n"
    u"\t\tマウスデバイスの初期化... 初期化成功\n"
    u"\t\tキーボードデバイスの初期化... 初期化成功\n"
    u"\tDirectInput 関連の初期化は正常に終了しました\n";

// One digit only: n must be 0 to 9, as 10 would give the character after '9'.
std::u16string Number(int n) { return std::u16string(1, static_cast<char16_t>(u'0' + n)); }

// A pad's instance GUID carries its joystick id, which the joystick layer
// never hands out twice in one process: the text depends on how many pads
// earlier tests attached.
std::u16string InstanceGuidText(const VirtualPad& pad) {
  // The text is 42 characters with its terminator still to add, so 48 is enough as long as the id
  // takes its eight hex digits.
  char text[48];
  std::snprintf(text, sizeof text, "%08x,0000,11f0,80,00,50,41,44,00,00,00", static_cast<unsigned>(pad.id()));
  return std::u16string(text, text + std::strlen(text));
}

// XInput has four controller numbers, 0 to 3. NotConnected(1) writes the two lines for each of 1,
// 2 and 3, and from 4 on the text would be empty.
std::u16string NotConnected(int from) {
  std::u16string text;
  for (int n = from; n < 4; ++n) {
    text += u"\t\tXInput 対応コントローラー No." + Number(n) + u" をチェック\n";
    text += u"\t\tXInput 対応コントローラー No." + Number(n) + u" の接続は確認できませんでした\n";
  }
  return text;
}

const std::u16string kEnumeration =
    u"\t\tXInput 対応コントローラーのチェック完了\n"
    u"\t\tDirectInput 対応ジョイパッドの列挙を開始します\n";

// The lines of one DirectInput device up to its XInput test.
std::u16string Detected(const std::u16string& productGuid, const std::u16string& instanceGuid,
                        const std::u16string& name) {
  // The same name serves as product and instance name. The text stops before the XInput test's
  // line, because its result decides how the log goes on and the callers add it.
  return u"\t\tDirectInput 対応入力装置を検出しました\n"
         u"\t\tDevice Product GUID  : " +
         productGuid +
         u"\n"
         u"\t\tDevice Instance GUID : " +
         instanceGuid +
         u"\n"
         u"\t\tDirectInputDevice8 の作成... 成功\n"
         u"\t\tDirectInputDevice の情報を取得します... 成功\n"
         u"\t\tDevice Product Name  : " +
         name +
         u"\n"
         u"\t\tDevice Instance Name : " +
         name +
         u"\n"
         u"\t\t検出した DirectInput 対応入力装置が Xbox360コントローラーか確認... 不一致\n"
         u"\t\t検出した DirectInput 対応入力装置が XboxOneコントローラーか確認... 不一致\n";
}

// One line for each of the six axes in the order they are set; the argument is the setting's name,
// used for the range and for the dead zone.
std::u16string AxisSteps(const char16_t* what) {
  std::u16string text;
  for (const char16_t* axis : {u"X", u"Y", u"Z", u"Rx", u"Ry", u"Rz"})
    text += u"\t\t" + std::u16string(axis) + u" 軸の" + what + u"を設定... 成功\n";
  return text;
}

// The steps for a pad that is kept, in log order: ranges come before the capabilities are read,
// dead zones after. Both vibration effects fail with 0x80004001 (E_NOTIMPL), and the pad is
// registered all the same. Both arguments go through Number, so they must be single digits.
std::u16string PadSetUp(int buttons, int number) {
  return u"\t\tデータフォーマットの設定... 成功\n"
         u"\t\t協調レベルの設定 (DISCL_FOREGROUND | DISCL_EXCLUSIVE)... 成功\n" +
         AxisSteps(u"範囲") + u"\t\tデバイスの能力を取得します... 成功　ボタンの数は " + Number(buttons) +
         u" 個です\n" + AxisSteps(u"デッドゾーン") +
         u"\t\t振動エフェクト No.0 の作成... 失敗 Error Code :0x80004001\n"
         u"\t\t振動エフェクト No.1 の作成... 失敗 Error Code :0x80004001\n"
         u"\t\tイベントのセットアップ... 成功\n"
         u"\t\tDirectInputDevice の取得... 成功\n"
         u"\t\t検出した DirectInput 対応入力装置を入力ナンバー " +
         Number(number) + u" で登録します\n" +
         u"\t\t検出した DirectInput 対応入力装置の初期化は正常に終了しました\n";
}

const std::u16string kEnumerationEnd = u"\t\tDirectInput 対応ジョイパッドの列挙終了\n";

// With nothing attached, all four controller numbers are reported as not connected and the
// enumeration's end follows its beginning directly.
TEST_F(StartLogTest, NoPad) {
  StartInput();
  EXPECT_EQ(Log_GetMemoryText(), kHead + NotConnected(0) + kEnumeration + kEnumerationEnd + kTail);
}

// The controller is met twice: XInput registers it as number 0, then the DirectInput enumeration
// finds the same device, recognises it and breaks off. Hence one pad and not two.
TEST_F(StartLogTest, OneXInputController) {
  auto controller = VirtualPad::Controller("Pad", 0x045E, 0x028E);
  StartInput();
  // The product GUID's first field holds the product id above the vendor id, so vendor 0x045E and
  // product 0x028E read 028e045e.
  const std::u16string expected =
      kHead +
      u"\t\tXInput 対応コントローラー No.0 をチェック\n"
      u"\t\tXInput 対応コントローラー No.0 の接続を確認しました\n"
      u"\t\tXInput 対応コントローラー No.0 を入力ナンバー 0 で登録します\n" +
      NotConnected(1) + kEnumeration +
      Detected(u"028e045e,0000,0000,00,00,50,49,44,56,49,44", InstanceGuidText(*controller), u"Pad") +
      u"\t\t検出した DirectInput 対応入力装置が XInput 対応コントローラーか確認... 一致\n"
      u"\t\t検出した DirectInput 対応入力装置の初期化を中断します\n" +
      kEnumerationEnd + kTail;
  EXPECT_EQ(Log_GetMemoryText(), expected);
  EXPECT_EQ(g_InputDeviceState.padCount, 1);
}

// The plain pad is attached and enumerated first, yet it gets number 1, because XInput controllers
// are registered before the DirectInput enumeration begins.
TEST_F(StartLogTest, AControllerBesideAPlainPad) {
  auto plain = VirtualPad::Joystick("Plain", 2, 6, 1, 0x1234, 0x00AB);
  auto controller = VirtualPad::Controller("Pad", 0x045E, 0x028E);
  StartInput();
  const std::u16string expected =
      kHead +
      u"\t\tXInput 対応コントローラー No.0 をチェック\n"
      u"\t\tXInput 対応コントローラー No.0 の接続を確認しました\n"
      u"\t\tXInput 対応コントローラー No.0 を入力ナンバー 0 で登録します\n" +
      NotConnected(1) + kEnumeration +
      Detected(u"00ab1234,0000,0000,00,00,50,49,44,56,49,44", InstanceGuidText(*plain), u"Plain") +
      u"\t\t検出した DirectInput 対応入力装置が XInput 対応コントローラーか確認... 不一致\n" +
      PadSetUp(6, 1) +
      Detected(u"028e045e,0000,0000,00,00,50,49,44,56,49,44", InstanceGuidText(*controller), u"Pad") +
      u"\t\t検出した DirectInput 対応入力装置が XInput 対応コントローラーか確認... 一致\n"
      u"\t\t検出した DirectInput 対応入力装置の初期化を中断します\n" +
      kEnumerationEnd + kTail;
  EXPECT_EQ(Log_GetMemoryText(), expected);
  EXPECT_EQ(g_InputDeviceState.padCount, 2);
}

// All three XInput DLL names have to be gone before the start, or the next one would be loaded
// instead.
TEST_F(StartLogTest, WithoutXInputTheControllerIsADirectInputPad) {
  win32::RemoveModule("xinput1_4.dll");
  win32::RemoveModule("xinput1_3.dll");
  win32::RemoveModule("xinput9_1_0.dll");
  auto controller = VirtualPad::Controller("Pad", 0x045E, 0x028E);
  StartInput();
  // Restored before the first check, since a failing ASSERT leaves the test at once and later
  // tests would run without the DLLs.
  win32::RestoreModuleExports();
  const std::u16string log = Log_GetMemoryText();
  EXPECT_NE(log.find(u"XInput DLL の読み込み中... 失敗、XInputは使用しません\n"), std::u16string::npos);
  // The search text spans two lines to show that setup goes on right after the match, where with
  // XInput it would break off. The space before the result keeps the word for a mismatch, which
  // ends in the same characters, from being found.
  EXPECT_NE(log.find(u"XInput 対応コントローラーか確認... 一致\n\t\tデータフォーマットの設定"),
            std::u16string::npos);
  ASSERT_EQ(g_InputDeviceState.padCount, 1);
  EXPECT_EQ(Input_IsXInputPad(1), 0);
}

// Without DirectInput the start logs only the number of pads and one closing line, with none of
// the steps for single devices.
TEST_F(StartLogTest, WithoutDirectInputTheJoystickFunctionsAreCounted) {
  auto first = VirtualPad::Joystick("One", 2, 4, 0);
  auto second = VirtualPad::Joystick("Two", 2, 4, 0);
  Input_EnableDirectInput(0);
  ASSERT_EQ(Input_Start(), 0);
  EXPECT_EQ(Log_GetMemoryText(), u"パッドの数は 2 個です\n入力関連の初期化をしました\n");
  ASSERT_EQ(Input_End(), 0);
  // The log in memory grows, so the line written by Input_End comes after those of the start.
  EXPECT_EQ(Log_GetMemoryText(),
            u"パッドの数は 2 個です\n入力関連の初期化をしました\n入力関連の終了処理... 完了\n");
}

}  // namespace
}  // namespace input_test
