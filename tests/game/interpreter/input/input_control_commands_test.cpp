// The automatic key input and the input control commands as the interpreter
// runs them: each form's effect on the game input's automatic-input fields
// and permissions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "tests/game/interpreter/input/input_command_kit.h"

namespace interpreter_test {
namespace {

// The form number sits in the top four bits of the command word, clear of the key and switch bits
// in the low part. Form(1) | 3 | 0x100 is 0x10000103.
constexpr std::int32_t Form(std::int32_t form) { return form << 28; }

// What the automatic input of one command leaves for the next poll.
struct AutoInput {
  // In the order decision, cancel, sub, matching word bits 0x1, 0x2 and 0x4.
  std::array<std::uint8_t, 3> buttons{};
  // By Direction.
  std::array<std::uint8_t, kDirectionCount> directions{};
  // The one keyboard key pressed, -1 none.
  std::int32_t key = -1;
  // As kept: left, middle, right.
  std::array<std::uint8_t, 3> mouse{};
  // The unset value is kNoAutomaticValue, so a default AutoInput equals what a command leaves when
  // it gives no mouse position or wheel.
  std::int32_t mouseX = kNoAutomaticValue;
  std::int32_t mouseY = kNoAutomaticValue;
  std::int32_t wheel = kNoAutomaticValue;
  std::uint8_t wheelGiven = 0;
  bool operator==(const AutoInput&) const = default;
};

// The bytes pass through int because a stream writes a uint8_t as a character, which would make a
// failed comparison unreadable.
std::ostream& operator<<(std::ostream& out, const AutoInput& a) {
  out << "buttons";
  for (int b : a.buttons) out << ' ' << b;
  out << " directions";
  for (int d : a.directions) out << ' ' << d;
  out << " key " << a.key << " mouse";
  for (int m : a.mouse) out << ' ' << m;
  return out << " at " << a.mouseX << ',' << a.mouseY << " wheel " << a.wheel << '/' << int{a.wheelGiven};
}

// Snapshot of the automatic-input fields in AutoInput's member order. The key starts at -1 and is
// filled in from the scan below.
AutoInput AutoInputNow() {
  const GameInput& in = g_GameInput;
  AutoInput a{in.autoButton, in.autoDir,    -1,           in.autoMouse,
              in.autoMouseX, in.autoMouseY, in.autoWheel, in.autoWheelGiven};
  // AutoInput can name one key only, so a second pressed key is reported here instead of being
  // lost. The check does not end the function, and the lowest pressed key is still returned.
  const std::size_t pressed = static_cast<std::size_t>(std::ranges::count(in.autoKeys, 1));
  EXPECT_LE(pressed, 1U);
  const auto key = std::ranges::find(in.autoKeys, 1);
  if (key != in.autoKeys.end()) a.key = static_cast<std::int32_t>(key - in.autoKeys.begin());
  return a;
}

// `first` and `second` are the command's second and third arguments. Depending on the form they
// hold a key code, a wheel amount or the two mouse coordinates, each given as a plain number or as
// a variable's id.
struct AutoCase {
  const char* name;
  std::int32_t word;
  std::int32_t first;
  std::int32_t second;
  AutoInput expected;
};

using AutoKeyInputTest = InputCommandTest;

TEST_F(AutoKeyInputTest, EachFormPressesWhatItNamesForOneFrame) {
  // These values reach the command through variable ids. MousePosition passes kSource and gets x
  // 77 beside the literal y -5, and KeyCodeFromAVariable passes kSecondResult and gets 131 - 100 =
  // key 31.
  g_VariableStore.SetVar(kSource, 77);
  g_VariableStore.SetVar(kSecondResult, 131);
  AutoInput basic;
  basic.buttons = {1, 0, 1};
  basic.directions[kDirUp] = basic.directions[kDirLeft] = 1;
  AutoInput downRight;
  downRight.directions[kDirDown] = downRight.directions[kDirRight] = 1;
  AutoInput cancelOnly;
  cancelOnly.buttons = {0, 1, 0};
  // Takes the index into autoKeys, which is the command's key code less 100 and kept within 0 to
  // 255. So 130 gives 30, 50 gives 0 and 500 gives 255, and the lowest integer must give 0 without
  // wrapping round to the top.
  const auto key = [](std::int32_t k) {
    AutoInput a;
    a.key = k;
    return a;
  };
  AutoInput rightAndMiddle;
  rightAndMiddle.mouse = {0, 1, 1};
  AutoInput left;
  left.mouse = {1, 0, 0};
  AutoInput moved;
  moved.mouseX = 77;
  moved.mouseY = -5;
  AutoInput wheel;
  wheel.wheel = -3;
  wheel.wheelGiven = 1;
  const AutoCase cases[] = {
      {"DecisionSubUpLeft", Form(0) | 0x1 | 0x4 | 0x80 | 0x20, 0, 0, basic},
      {"DownRight", Form(0) | 0x10 | 0x40, 0, 0, downRight},
      {"BitThreeIsNoKey", Form(0) | 0x8 | 0x2, 0, 0, cancelOnly},
      {"KeyCode", Form(1), 130, 0, key(30)},
      {"KeyCodeBelowTheKeys", Form(1), 50, 0, key(0)},
      {"KeyCodeAboveTheKeys", Form(1), 500, 0, key(255)},
      {"KeyCodeAtTheLowestInteger", Form(1), -2147483647 - 1, 0, key(0)},
      {"KeyCodeFromAVariable", Form(1), kSecondResult, 0, key(31)},
      {"RightAndMiddleButtons", Form(2) | 0x2 | 0x4, 0, 0, rightAndMiddle},
      {"LeftButton", Form(2) | 0x1, 0, 0, left},
      {"MousePosition", Form(2) | 0x8, kSource, -5, moved},
      {"Wheel", Form(2) | 0x10, -3, 0, wheel},
      {"UnknownForm", Form(5) | 0xFF, 130, 0, AutoInput{}},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh input, or the keys of the case before would show up in this
    // one's snapshot.
    g_GameInput = GameInput();
    Start({Command(CmdAutoKeyInput, {c.word, c.first, c.second})});
    EXPECT_EQ(AutoInputNow(), c.expected);
    // The given mark is expected for every case, even the unknown form that presses nothing.
    EXPECT_EQ(g_GameInput.autoGiven, 1);
  }
}

// The permissions one command leaves: the seven basic keys for the game and
// for the hero, then the keyboard keys, the mouse and the pad.
struct Permissions {
  // 1 allows a key and 0 blocks it, in the order decision, cancel, sub, up, down, left, right.
  // Both rows start at 0, so expected values go through Basic or Devices, which fill them.
  std::array<std::uint8_t, 7> game{};
  std::array<std::uint8_t, 7> hero{};
  // Keys off, as a count, and the first of them (-1 none).
  std::int32_t keysOff = 0;
  std::int32_t firstKeyOff = -1;
  std::uint8_t mouse = 1;
  std::uint8_t pad = 1;
  bool operator==(const Permissions&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Permissions& p) {
  out << "game";
  for (int g : p.game) out << ' ' << g;
  out << " hero";
  for (int h : p.hero) out << ' ' << h;
  return out << " keys off " << p.keysOff << " from " << p.firstKeyOff << " mouse " << int{p.mouse} << " pad "
             << int{p.pad};
}

// Reads the permission table back into the compact form the cases compare. The hero's seven
// entries follow the same order as the game's, kHeroPermissionOffset further on.
Permissions PermissionsNow() {
  const auto& allowed = g_GameInput.inputAllowed;
  Permissions p;
  for (std::size_t k = 0; k < 7; ++k) {
    p.game[k] = allowed[kAllowDecision + k];
    p.hero[k] = allowed[kAllowDecision + kHeroPermissionOffset + k];
  }
  // Counting down makes the last assignment the lowest blocked key, so no minimum has to be
  // tracked. With all 256 keys off, this ends at a count of 256 and a first key of 0.
  for (std::int32_t k = 255; k >= 0; --k) {
    if (allowed[static_cast<std::size_t>(k)] != 0) continue;
    ++p.keysOff;
    p.firstKeyOff = k;
  }
  p.mouse = allowed[kAllowMouse];
  p.pad = allowed[kAllowPad];
  return p;
}

// Permissions with every key allowed but those of `game` and `hero` given
// as 0 in the order decision, cancel, sub, up, down, left, right.
Permissions Basic(std::array<std::uint8_t, 7> game, std::array<std::uint8_t, 7> hero) {
  Permissions p;
  p.game = game;
  p.hero = hero;
  return p;
}

// Both basic-key rows stay fully allowed, so each device case also checks that switching a device
// leaves the basic keys alone.
Permissions Devices(std::int32_t keysOff, std::int32_t firstKeyOff, std::uint8_t mouse, std::uint8_t pad) {
  Permissions p = Basic({1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1});
  p.keysOff = keysOff;
  p.firstKeyOff = firstKeyOff;
  p.mouse = mouse;
  p.pad = pad;
  return p;
}

struct ControlCase {
  const char* name;
  std::int32_t word;
  // Matters only when the keyboard alone is named: -1 means every key, and other values are a key
  // code or the id of a variable holding one.
  std::int32_t key;
  Permissions expected;
};

using InputControlTest = InputCommandTest;

// With form 0, 0x100 blocks a key for the hero only and 0x200 blocks it for both, also when both
// bits are set. With form 1, 0x100 turns off the keyboard (0), mouse (1), pad (2) or all three
// (3). Key code 140 blocks key 40, and codes outside the table land on its first or last key.
TEST_F(InputControlTest, EachFormSetsThePermissionsItNames) {
  constexpr std::int32_t kKeepForEvents = 0x100;
  constexpr std::int32_t kOff = 0x200;
  g_VariableStore.SetVar(kSource, 130);
  const ControlCase cases[] = {
      {"DecisionKeptForEventsOnly", Form(0) | 0x1 | kKeepForEvents, 0,
       Basic({1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1})},
      {"CancelAndUpOff", Form(0) | 0x2 | 0x80 | kOff, 0, Basic({1, 0, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 1, 1, 1})},
      {"BothBitsTurnOff", Form(0) | 0x4 | kOff | kKeepForEvents, 0,
       Basic({1, 1, 0, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 1})},
      {"DownLeftRightForEventsOnly", Form(0) | 0x10 | 0x20 | 0x40 | kKeepForEvents, 0,
       Basic({1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 0, 0})},
      {"BitThreeIsNoKey", Form(0) | 0x8 | kOff, 0, Basic({1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1})},
      {"EveryKeyOff", Form(1) | 0 | kKeepForEvents, -1, Devices(256, 0, 1, 1)},
      {"OneKeyOff", Form(1) | 0 | kKeepForEvents, 140, Devices(1, 40, 1, 1)},
      {"OneKeyFromAVariable", Form(1) | 0 | kKeepForEvents, kSource, Devices(1, 30, 1, 1)},
      {"KeyBelowTheKeys", Form(1) | 0 | kKeepForEvents, 50, Devices(1, 0, 1, 1)},
      {"KeyAboveTheKeys", Form(1) | 0 | kKeepForEvents, 900, Devices(1, 255, 1, 1)},
      {"MouseOff", Form(1) | 1 | kKeepForEvents, 0, Devices(0, -1, 0, 1)},
      {"PadOff", Form(1) | 2 | kKeepForEvents, 0, Devices(0, -1, 1, 0)},
      {"AllOff", Form(1) | 3 | kKeepForEvents, 0, Devices(256, 0, 0, 0)},
      {"UnknownDevice", Form(1) | 4 | kKeepForEvents, 0, Devices(0, -1, 1, 1)},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected values count on a fresh input that allows everything, so only what the command
    // blocked differs.
    g_GameInput = GameInput();
    Start({Command(CmdInputControl, {c.word, c.key})});
    EXPECT_EQ(PermissionsNow(), c.expected);
  }
}

// Four commands run in one frame: devices off, basic keys off, then the same two words without
// their off bits. 0xF7 is all seven basic keys without the unused bit 0x8. The final state must be
// fully allowed, so a block that outlived its counterpart would show.
TEST_F(InputControlTest, TurningOnAgainAllowsWhatWasOff) {
  Start({Command(CmdInputControl, {Form(1) | 3 | 0x100}), Command(CmdInputControl, {Form(0) | 0xF7 | 0x200}),
         Command(CmdInputControl, {Form(1) | 3}), Command(CmdInputControl, {Form(0) | 0xF7})});
  EXPECT_EQ(PermissionsNow(), Devices(0, -1, 1, 1));
}

}  // namespace
}  // namespace interpreter_test
