// The key-input command as the interpreter runs it: every input kind's
// immediate reading as a table over a game input set field by field, and the
// wait across frames.

#include <gtest/gtest.h>

#include <string>

#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/interpreter/input/input_command_kit.h"

namespace interpreter_test {
namespace {

// DirectInput key codes.
constexpr std::size_t kKeyA = 0x1E;
// Results for keyboard keys are the index plus 100, so A reads as 130 and S as 131. A is the lower
// of the two, which decides the answer when AnyKey holds both.
constexpr std::size_t kKeyS = 0x1F;
// The scan for any key passes over Enter, but asking for its code, 128, still reads it.
constexpr std::size_t kKeyEnter = 0x1C;

using Setup = void (*)(GameInput&);

// One reading without a wait. `setup` changes a freshly reset input before the command runs,
// `word` comes from KeyWord, and `third` is the key code, pad result number or touch index for the
// kinds that take one. Setup is a plain function pointer, so its lambdas capture nothing and reach
// other state through globals.
struct ImmediateCase {
  const char* name;
  Setup setup;
  std::int32_t word;
  std::int32_t third;
  std::int32_t expected;
};

// For cases that read the input just as the reset left it.
void Nothing(GameInput&) {}

// Touch points live in the device state and not in GameInput, so the touch cases fill them in here
// and ignore their argument. touchCount serves as both write index and final count, and the list
// must fit the touch array. The fixture puts the device state back afterwards.
void Touches(std::initializer_list<RuZiv::InputTouchPoint> points) {
  RuZiv::InputDeviceState& devices = RuZiv::g_InputDeviceState;
  devices.touchCount = 0;
  for (const RuZiv::InputTouchPoint& point : points) devices.touch[devices.touchCount++] = point;
}

using KeyInputTest = InputCommandTest;

// Directions read as keypad digits: 8 up, 2 down, 4 left, 6 right, 1 down-left. Stick angles are
// tenths of a degree clockwise from right, because y grows downwards: (500, 500) gives 450 and (0,
// -1000) gives 2700. Triggers scale from 255 to 1000 and drop the fraction: 128 gives 501, and the
// missing trigger's -1 gives -3.
TEST_F(KeyInputTest, ImmediateReadingsOfEveryKind) {
  // Sub-mode 1 reads the four-way direction and the flag adds the decision key, giving the word
  // 0x11. Basic keys answer 10, 11 and 12 for decision, cancel and sub.
  const std::int32_t kDecisionAndUp = KeyWord(kBasicKind, 1, kFirstKey);
  const ImmediateCase cases[] = {
      // Basic keys: the buttons asked for, in order, then the direction.
      {"DecisionBeatsTheDirection",
       [](GameInput& in) {
         // Both inputs are active, and the button is looked at first, so the result is 10 and not
         // 8.
         in.gameButtonHeld[0] = 1;
         in.dir4 = 8;
       },
       kDecisionAndUp, 0, 10},
      {"NothingHeldStoresZero", Nothing, kDecisionAndUp, 0, 0},
      {"DecisionNotAskedForGivesTheDirection",
       [](GameInput& in) {
         // The word asks for cancel only, so the held decision key is passed over and the
         // direction answers.
         in.gameButtonHeld[0] = 1;
         in.dir4 = 8;
       },
       KeyWord(kBasicKind, 1, kSecondKey), 0, 8},
      {"CancelAfterDecision", [](GameInput& in) { in.gameButtonHeld[1] = 1; },
       KeyWord(kBasicKind, 0, kFirstKey | kSecondKey), 0, 11},
      {"SubKey", [](GameInput& in) { in.gameButtonHeld[2] = 1; }, KeyWord(kBasicKind, 0, kThirdKey), 0, 12},
      {"EightWays", [](GameInput& in) { in.dir8 = 9; }, KeyWord(kBasicKind, 2), 0, 9},
      {"OnlyUpWithUpHeld", [](GameInput& in) { in.dirHeld[kDirUp] = 1; }, KeyWord(kBasicKind, 3), 0, 8},
      {"OnlyDownWithUpHeld", [](GameInput& in) { in.dirHeld[kDirUp] = 1; }, KeyWord(kBasicKind, 4), 0, 0},
      {"OnlyLeft", [](GameInput& in) { in.dirHeld[kDirLeft] = 1; }, KeyWord(kBasicKind, 5), 0, 4},
      {"OnlyRight", [](GameInput& in) { in.dirHeld[kDirRight] = 1; }, KeyWord(kBasicKind, 6), 0, 6},
      {"UpOrDown", [](GameInput& in) { in.dirVertical = 2; }, KeyWord(kBasicKind, 7), 0, 2},
      {"LeftOrRight", [](GameInput& in) { in.dirHorizontal = 4; }, KeyWord(kBasicKind, 8), 0, 4},
      {"NoDirectionSubMode", [](GameInput& in) { in.dir4 = in.dir8 = 8; }, KeyWord(kBasicKind, 0), 0, 0},
      // Keyboard: the first held key of the scan, or the one key given.
      {"AnyKey", [](GameInput& in) { in.keys[kKeyS] = in.keys[kKeyA] = 1; }, KeyWord(kKeyboardKind, 0), 0,
       100 + static_cast<std::int32_t>(kKeyA)},
      {"EnterIsNeverScanned", [](GameInput& in) { in.keys[kKeyEnter] = 1; }, KeyWord(kKeyboardKind, 0), 0, 0},
      {"OneKeyHeld", [](GameInput& in) { in.keys[kKeyS] = 1; }, KeyWord(kKeyboardKind, 0, kOneKey), 131, 131},
      {"OneKeyNotHeld", [](GameInput& in) { in.keys[kKeyA] = 1; }, KeyWord(kKeyboardKind, 0, kOneKey), 131, 0},
      {"OneKeyFromAVariable",
       [](GameInput& in) {
         // The third argument is the id kSource, so the code comes from the variable: 128 names
         // index 28, which is Enter.
         in.keys[kKeyEnter] = 1;
         g_VariableStore.SetVar(kSource, 128);
       },
       KeyWord(kKeyboardKind, 0, kOneKey), kSource, 128},
      {"KeyCodeIgnoredWithoutItsBit", [](GameInput& in) { in.keys[kKeyA] = 1; }, KeyWord(kKeyboardKind, 0), 131,
       130},
      // Pad buttons 1-15 are bits 4-18.
      {"PadButton", [](GameInput& in) { in.padBits = 0x20 | 0x80; }, KeyWord(kPadButtonKind, 0), 0, 302},
      {"OnePadButton", [](GameInput& in) { in.padBits = 0x20 | 0x80; }, KeyWord(kPadButtonKind, 0, kOneKey), 304,
       304},
      // Mouse: buttons left, right, middle among those asked for.
      {"RightButton", [](GameInput& in) { in.mouseHeld[kMouseRight] = 1; },
       KeyWord(kMouseKind, 0, kFirstKey | kSecondKey), 0, 21},
      {"RightButtonNotAskedFor", [](GameInput& in) { in.mouseHeld[kMouseRight] = 1; },
       KeyWord(kMouseKind, 0, kFirstKey | kThirdKey), 0, 0},
      {"LeftBeforeMiddle",
       [](GameInput& in) { in.mouseHeld[kMouseLeft] = in.mouseHeld[kMouseMiddle] = 1; },
       KeyWord(kMouseKind, 0, kFirstKey | kThirdKey), 0, 20},
      {"MiddleButton", [](GameInput& in) { in.mouseHeld[kMouseMiddle] = 1; }, KeyWord(kMouseKind, 0, kThirdKey), 0,
       22},
      {"MouseX", [](GameInput& in) { in.mouseX = 123; }, KeyWord(kMouseKind, 1), 0, 123},
      {"MouseY", [](GameInput& in) { in.mouseY = 45; }, KeyWord(kMouseKind, 2), 0, 45},
      {"Wheel", [](GameInput& in) { in.mouseWheel = -2; }, KeyWord(kMouseKind, 3), 0, -2},
      // Pad axes.
      {"LeftStickY", [](GameInput& in) { in.stickY = -500; }, KeyWord(kPadAnalogKind, 1), 0, -500},
      {"LeftStickX", [](GameInput& in) { in.stickX = 700; }, KeyWord(kPadAnalogKind, 2), 0, 700},
      {"AngleCentred", Nothing, KeyWord(kPadAnalogKind, 3), 0, 0},
      {"AngleRight", [](GameInput& in) { in.stickX = 1000; }, KeyWord(kPadAnalogKind, 3), 0, 0},
      {"AngleDown", [](GameInput& in) { in.stickY = 1000; }, KeyWord(kPadAnalogKind, 3), 0, 900},
      {"AngleLeft", [](GameInput& in) { in.stickX = -1000; }, KeyWord(kPadAnalogKind, 3), 0, 1800},
      {"AngleUp", [](GameInput& in) { in.stickY = -1000; }, KeyWord(kPadAnalogKind, 3), 0, 2700},
      {"AngleDownRight", [](GameInput& in) { in.stickX = in.stickY = 500; }, KeyWord(kPadAnalogKind, 3), 0, 450},
      {"AngleUpLeft", [](GameInput& in) { in.stickX = in.stickY = -500; }, KeyWord(kPadAnalogKind, 3), 0, 2250},
      {"Distance",
       [](GameInput& in) {
         // A 3-4-5 triangle gives an exact result: 90000 + 160000 is 250000, whose root is 500.
         in.stickX = 300;
         in.stickY = -400;
       },
       KeyWord(kPadAnalogKind, 4), 0, 500},
      {"DistanceTruncates",
       [](GameInput& in) {
         // The root of 2000000 is about 1414.2, so the fraction has to be cut off.
         in.stickX = 1000;
         in.stickY = 1000;
       },
       KeyWord(kPadAnalogKind, 4), 0, 1414},
      {"RightStickY", [](GameInput& in) { in.stickRy = 250; }, KeyWord(kPadAnalogKind, 5), 0, 250},
      {"RightStickX", [](GameInput& in) { in.stickRx = -250; }, KeyWord(kPadAnalogKind, 6), 0, -250},
      {"RightStickAngle", [](GameInput& in) { in.stickRy = 1000; }, KeyWord(kPadAnalogKind, 7), 0, 900},
      {"RightStickDistance",
       [](GameInput& in) {
         // The right stick uses the same sum: 360000 + 640000 gives 1000, whatever the signs.
         in.stickRx = -600;
         in.stickRy = 800;
       },
       KeyWord(kPadAnalogKind, 8), 0, 1000},
      {"LeftTriggerFull", [](GameInput& in) { in.leftTrigger = 255; }, KeyWord(kPadAnalogKind, 9), 0, 1000},
      {"LeftTriggerMissing", [](GameInput& in) { in.leftTrigger = -1; }, KeyWord(kPadAnalogKind, 9), 0, -3},
      {"RightTriggerHalf", [](GameInput& in) { in.rightTrigger = 128; }, KeyWord(kPadAnalogKind, 10), 0, 501},
      {"ZAxis", [](GameInput& in) { in.stickZ = -30; }, KeyWord(kPadAnalogKind, 11), 0, -30},
      {"NoSuchAxis", [](GameInput& in) { in.stickZ = -30; }, KeyWord(kPadAnalogKind, 12), 0, 0},
      // The pad's hat, hundredths of a degree clockwise from up.
      {"HatCentred", [](GameInput& in) { in.povRaw = -1; }, KeyWord(kPadHatKind, 3), 0, 0},
      {"HatUpAt4500", [](GameInput& in) { in.povRaw = 4500; }, KeyWord(kPadHatKind, 3), 0, 8},
      {"HatRightAt4500", [](GameInput& in) { in.povRaw = 4500; }, KeyWord(kPadHatKind, 6), 0, 6},
      {"HatDownAt4500", [](GameInput& in) { in.povRaw = 4500; }, KeyWord(kPadHatKind, 4), 0, 0},
      {"HatUpAt35999", [](GameInput& in) { in.povRaw = 35999; }, KeyWord(kPadHatKind, 3), 0, 8},
      {"HatEightWaysExact", [](GameInput& in) { in.povRaw = 22500; }, KeyWord(kPadHatKind, 2), 0, 1},
      {"HatEightWaysBetween", [](GameInput& in) { in.povRaw = 22600; }, KeyWord(kPadHatKind, 2), 0, 0},
      {"HatFourWaysReadsTheReducedAngle",
       [](GameInput& in) {
         // The two angles differ on purpose. The raw 4500 is the up-right diagonal, while the
         // resolved 9000 is plain right, so an answer of 6 shows that the four-way reading takes
         // povResolved. The single-direction cases above read povRaw and accept a diagonal for
         // both of its directions.
         in.povRaw = 4500;
         in.povResolved = 9000;
       },
       KeyWord(kPadHatKind, 1), 0, 6},
      {"HatUpOrDownTestsDownFirst", [](GameInput& in) { in.povRaw = 22500; }, KeyWord(kPadHatKind, 7), 0, 2},
      {"HatUpOrDownUp", [](GameInput& in) { in.povRaw = 31500; }, KeyWord(kPadHatKind, 7), 0, 8},
      {"HatLeftOrRightTestsLeftFirst", [](GameInput& in) { in.povRaw = 22500; }, KeyWord(kPadHatKind, 8), 0, 4},
      {"HatLeftOrRightRight", [](GameInput& in) { in.povRaw = 13500; }, KeyWord(kPadHatKind, 8), 0, 6},
      // Touch points, in game pixels and kept on the screen.
      {"TouchX", [](GameInput&) { Touches({{0, 5, 300, 200, 0}}); }, KeyWord(kTouchKind, 1), 0, 300},
      {"TouchYHalvedAtZoom2",
       [](GameInput&) {
         // Zoom 2 halves device pixels into game pixels, and the odd y of 201 shows the rounding:
         // 100, not 101.
         g_ScreenZoom = 2;
         Touches({{0, 5, 300, 201, 0}});
       },
       KeyWord(kTouchKind, 2), 0, 100},
      {"TouchKeptOnTheScreen", [](GameInput&) { Touches({{0, 5, 9000, -40, 0}}); }, KeyWord(kTouchKind, 1), 0,
       640},
      {"TouchAboveTheScreen", [](GameInput&) { Touches({{0, 5, 9000, -40, 0}}); }, KeyWord(kTouchKind, 2), 0, 0},
      {"TouchIdAbsolute", [](GameInput&) { Touches({{0, 5, 1, 1, 0}, {0, -7, 2, 2, 0}}); }, KeyWord(kTouchKind, 3),
       1, 7},
      {"TouchIndexFromAVariable",
       [](GameInput&) {
         // The variable holds 1, which picks the second point, so x is 2. Indexes count from zero,
         // and one outside the touches reads -1.
         Touches({{0, 5, 1, 1, 0}, {0, -7, 2, 2, 0}});
         g_VariableStore.SetVar(kSource, 1);
       },
       KeyWord(kTouchKind, 1), kSource, 2},
      {"TouchIndexBeyondTheTouches", [](GameInput&) { Touches({{0, 5, 1, 1, 0}}); }, KeyWord(kTouchKind, 1), 2,
       -1},
      {"TouchIndexNegative", [](GameInput&) { Touches({{0, 5, 1, 1, 0}}); }, KeyWord(kTouchKind, 1), -1, -1},
      // Kinds 7-15 read nothing.
      {"UnknownKind", [](GameInput& in) { in.gameButtonHeld[0] = 1; }, KeyWord(7, 0, kFirstKey), 0, 0},
  };
  // The screen globals outlive this test. The checks in the loop do not end the function, so the
  // values are put back below even when a case fails.
  const std::int32_t savedZoom = g_ScreenZoom;
  const std::int32_t savedWidth = g_ScreenWidth;
  const std::int32_t savedHeight = g_ScreenHeight;
  for (const ImmediateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything a case may have changed is reset before the next setup, including the zoom, which
    // one touch case sets to 2.
    g_GameInput = GameInput();
    // Clearing the count is enough, because an index at or beyond it reads -1 whatever the old
    // points hold.
    RuZiv::g_InputDeviceState.touchCount = 0;
    g_ScreenZoom = 1;
    // The touch cases are kept within this size, and the limit itself can be reached: an x of 9000
    // becomes 640, not 639.
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    // No case expects 99, so a result of 0 proves that the command stored a zero and did not
    // merely leave the variable alone.
    g_VariableStore.SetVar(kResult, 99);
    // Setup must follow the resets, or they would wipe out what it sets.
    c.setup(g_GameInput);
    Start({KeyInput(c.word, c.third), Command(CmdComment)});
    EXPECT_EQ(Result(), c.expected);
    // Without the wait bit the command never holds up the list: the reading and the comment line
    // after it finish within the single frame that Start runs.
    EXPECT_EQ(interpreter.keyWait, 0);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
  }
  g_ScreenZoom = savedZoom;
  g_ScreenWidth = savedWidth;
  g_ScreenHeight = savedHeight;
}

// The held decision key would otherwise store 10. The 99 has to survive, which tells a skipped
// store apart from one that stores 0.
TEST_F(KeyInputTest, AnOpenTextInputLeavesTheVariableAlone) {
  g_SystemState.textInputState = 1;
  g_GameInput.gameButtonHeld[0] = 1;
  g_VariableStore.SetVar(kResult, 99);
  Start({KeyInput(KeyWord(kBasicKind, 0, kFirstKey))});
  EXPECT_EQ(Result(), 99);
}

// A wait on the basic keys answers to presses, not to keys merely held. The press stores its
// result in its own frame, and the following command runs one frame later.
TEST_F(KeyInputTest, AWaitStoresNothingUntilAnInputAnswersThenGoesOn) {
  g_VariableStore.SetVar(kResult, 99);
  // Start runs the first frame with no input set by this test, so the wait is already open when
  // the key goes down.
  Start({KeyInput(KeyWord(kBasicKind, 1, kFirstKey | kWait)), Command(CmdComment)});
  // A held decision key is no new press.
  g_GameInput.gameButtonHeld[0] = 1;
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
  EXPECT_EQ(Result(), 99);
  EXPECT_TRUE(interpreter.IsInterpreterRunning());

  // Nothing polls the input in this fixture, so the test sets the press mark itself.
  g_GameInput.gameButtonPressed[0] = 1;
  Frame();
  EXPECT_EQ(interpreter.keyWait, 0);
  EXPECT_EQ(Result(), 10);
  // The frame that ended the wait did not go on to the comment line, so one more is needed to
  // finish the list.
  Frame();
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// The wait begins before the text input opens, so this covers a wait already under way, not a
// command that starts under an open text input.
TEST_F(KeyInputTest, AWaitPausesWhileATextInputIsOpen) {
  Start({KeyInput(KeyWord(kBasicKind, 0, kFirstKey | kWait))});
  g_SystemState.textInputState = 1;
  // The press mark stays set because no poll clears it. It is ignored while the text input is open
  // and answers in the first frame after it closes.
  g_GameInput.gameButtonPressed[0] = 1;
  Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
  g_SystemState.textInputState = 0;
  Frame();
  EXPECT_EQ(interpreter.keyWait, 0);
  EXPECT_EQ(Result(), 10);
}

// The keyboard reading has only held states to go by, so the wait must see a key up before it can
// count as pressed. Otherwise a key still down from an earlier action would answer at once.
TEST_F(KeyInputTest, AKeyHeldAsTheWaitStartsAnswersOnlyAfterItsRelease) {
  // Has to be set before Start, because the wait takes note of what is held as it begins.
  g_GameInput.keys[kKeyA] = 1;
  Start({KeyInput(KeyWord(kKeyboardKind, 0, kWait))});
  for (int frame = 0; frame < 3; ++frame) Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
  // The release needs a frame of its own. Without it the wait would see the key held throughout
  // and go on ignoring it. The release itself is no answer either.
  g_GameInput.keys[kKeyA] = 0;
  Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
  g_GameInput.keys[kKeyA] = 1;
  Frame();
  EXPECT_EQ(interpreter.keyWait, 0);
  EXPECT_EQ(Result(), 130);
}

// The same rule for pad buttons, which are also known by their held bits alone. Bit 0x10 is button
// 1 and answers 301.
TEST_F(KeyInputTest, APadButtonHeldAsTheWaitStartsAnswersOnlyAfterItsRelease) {
  g_GameInput.padBits = 0x10;
  Start({KeyInput(KeyWord(kPadButtonKind, 0, kWait))});
  Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
  // This frame lets the wait see the button up, so that the next one counts as a new press.
  g_GameInput.padBits = 0;
  Frame();
  g_GameInput.padBits = 0x10;
  Frame();
  EXPECT_EQ(interpreter.keyWait, 0);
  EXPECT_EQ(Result(), 301);
}

// The waiting readings of the basic keys: new presses, and repeats only
// where the settings and the gate allow.
struct WaitCase {
  const char* name;
  // Runs after the wait has begun, unlike an ImmediateCase's setup, so its input arrives in the
  // second frame.
  Setup setup;
  // Whether a held decision key may answer again through its repeat. The test passes it on as
  // system variable 59.
  bool decisionRepeats;
  std::int32_t word;
  std::int32_t expected;  // 0: still waiting
};

// Each case opens a wait, sets the input and runs one more frame. Presses answer directly. Repeats
// of the decision key need the setting, and repeats of a direction need the gate to be open.
TEST_F(KeyInputTest, WaitingBasicKeysAnswerToPressesAndRepeats) {
  const WaitCase cases[] = {
      {"DecisionRepeatOff",
       [](GameInput& in) {
         // The same input as the next case. Only the setting differs, so it alone decides between
         // no answer and 10.
         in.gameButtonHeld[0] = 1;
         in.button1Repeat = 1;
       },
       false, KeyWord(kBasicKind, 0, kFirstKey | kWait), 0},
      {"DecisionRepeatOn",
       [](GameInput& in) {
         in.gameButtonHeld[0] = 1;
         in.button1Repeat = 1;
       },
       true, KeyWord(kBasicKind, 0, kFirstKey | kWait), 10},
      {"CancelPressed", [](GameInput& in) { in.gameButtonPressed[1] = 1; }, false,
       KeyWord(kBasicKind, 0, kFirstKey | kSecondKey | kWait), 11},
      {"SubHeldIsNoPress", [](GameInput& in) { in.gameButtonHeld[2] = 1; }, false,
       KeyWord(kBasicKind, 0, kThirdKey | kWait), 0},
      {"DirectionRepeat", [](GameInput& in) { in.dir4 = in.dir4Repeat = 8; }, false,
       KeyWord(kBasicKind, 1, kWait), 8},
      {"HeldDirectionWithoutRepeat", [](GameInput& in) { in.dir4 = 8; }, false, KeyWord(kBasicKind, 1, kWait),
       0},
      // A decision key held with its repeat on keeps the direction repeats
      // out; the same key held without it does not.
      {"DecisionHeldClosesTheGate",
       [](GameInput& in) {
         // The decision key is asked for and its repeat is allowed, but it has neither a press nor
         // a repeat of its own this frame, so it blocks the direction without answering itself.
         in.gameButtonHeld[0] = 1;
         in.dir4 = in.dir4Repeat = 8;
       },
       true, KeyWord(kBasicKind, 1, kFirstKey | kWait), 0},
      {"DecisionHeldWithoutRepeat",
       [](GameInput& in) {
         // The same input with the setting off: the gate stays open and the direction's repeat
         // answers 8.
         in.gameButtonHeld[0] = 1;
         in.dir4 = in.dir4Repeat = 8;
       },
       false, KeyWord(kBasicKind, 1, kFirstKey | kWait), 8},
      {"OnlyUpRepeats",
       [](GameInput& in) {
         // A single-direction wait needs its own key held together with a four-way repeat. The
         // next case has a repeat from left, so up does not answer.
         in.dirHeld[kDirUp] = 1;
         in.dir4Repeat = 8;
       },
       false, KeyWord(kBasicKind, 3, kWait), 8},
      {"OnlyUpWhileAnotherRepeats",
       [](GameInput& in) {
         in.dirHeld[kDirLeft] = 1;
         in.dir4Repeat = 4;
       },
       false, KeyWord(kBasicKind, 3, kWait), 0},
      {"OnlyDownPressedUnderAClosedGate",
       [](GameInput& in) {
         // The gate holds back repeats only. Decision is held with its repeat allowed, yet the new
         // press of down still answers 2.
         in.gameButtonHeld[0] = 1;
         in.dirHeld[kDirDown] = in.dirPressed[kDirDown] = 1;
       },
       true, KeyWord(kBasicKind, 4, kFirstKey | kWait), 2},
      {"EightWaysTriggered", [](GameInput& in) { in.dir8 = 3, in.dir8Repeat = 3; }, false,
       KeyWord(kBasicKind, 2, kWait), 3},
      {"UpOrDownTriggered", [](GameInput& in) { in.dirVerticalRepeat = 2; }, false,
       KeyWord(kBasicKind, 7, kWait), 2},
      {"LeftOrRightTriggered", [](GameInput& in) { in.dirHorizontalRepeat = 6; }, false,
       KeyWord(kBasicKind, 8, kWait), 6},
      {"MouseButtonHeldIsNoPress", [](GameInput& in) { in.mouseHeld[kMouseLeft] = 1; }, false,
       KeyWord(kMouseKind, 0, kFirstKey | kWait), 0},
      {"MouseButtonPressed",
       [](GameInput& in) { in.mouseHeld[kMouseLeft] = in.mousePressed[kMouseLeft] = 1; }, false,
       KeyWord(kMouseKind, 0, kFirstKey | kWait), 20},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameInput = GameInput();
    // Set before Start so that the setting is in place from the wait's first frame, and written in
    // every case so that none inherits the one before.
    g_VariableStore.SetSystemVariable(59, c.decisionRepeats ? 1 : 0);
    g_VariableStore.SetVar(kResult, 99);
    // The input is still at rest here, so the wait opens with nothing held and the case's input is
    // new to it in the next frame.
    Start({KeyInput(c.word)});
    c.setup(g_GameInput);
    Frame();
    // An expected 0 stands for no answer: the wait is still open and the 99 is untouched. No case
    // needs a stored 0, so the two meanings cannot clash.
    EXPECT_EQ(interpreter.keyWait, c.expected == 0 ? 1 : 0);
    EXPECT_EQ(Result(), c.expected == 0 ? 99 : c.expected);
  }
}

}  // namespace
}  // namespace interpreter_test
