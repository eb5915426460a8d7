#pragma once
// The run state: what a running game keeps that belongs to no map, event or
// picture and is not saved. The main loop dispatches on its SceneState; the
// rest is the transient state of the current frame (message and choice
// windows, transfers and transitions, the error and overlay state, work
// strings, sound bookkeeping). Built fresh and copied member-wise into
// g_RunState at every title entry.
//
// The fields stand in their fixed order; each is set to its default by the
// construction. A field that nothing reads yet still has its place, type and
// default. Fields that other code knows by a global's name keep it, "g_"
// prefix included. Flags are bytes.

#include <array>
#include <cstdint>
#include <string>

#include "platform/win32/system/system_info.h"

class EventInterpreter;

// The window title's modes: the game's name with the function keys, the
// frame rates and more, and a request to write the first once more.
enum InfoMode : std::int32_t {
  kInfoModePlain = 0,
  kInfoModeInformation = 1,
  kInfoModeRewrite = -10,
};

struct RunState {
  // Every field to its default, the Windows version read, then
  // ResetRunState (which reads the compatibility version of g_GameInfo).
  RunState();
  // The same for the live record, built at program start: the game data is
  // not read yet (g_GameInfo may not even be built), so the compatibility
  // words keep the values that the default data gives them.
  struct ProgramStart {};
  explicit RunState(ProgramStart);

  // Resets the message and choice part: the message text, the ten message
  // and choice values, the music values, the first window flag, the
  // reserved common event, the message owner, the choice cursor, both
  // choice flags, the second of windowFlags2, the compatibility words (from
  // the data's compatibility version) and the two system-variable values;
  // and the commands' part of the windows (choice owner, requests, count).
  void ResetRunState();

  // The scene the main loop runs: 1 the map scene, 0 back to the title, -1 quit.
  std::int32_t SceneState = 0;
  std::string reservedText1;
  // The text of the message window waiting to be shown; not empty while a
  // message is pending or shown.
  std::string messageText;
  // The second message text of the message command.
  std::string messageText2;
  std::string reservedText4;
  // The choice texts joined, each followed by "\n"; not empty while a
  // choice is pending or shown.
  std::string choiceText;
  // The state of the message window (the first) and of the choice window
  // (the rest).
  std::array<std::int32_t, 10> messageChoiceValues{};
  // The common event reserved to run next on the main interpreter; -1 none.
  std::int32_t g_ReservedCommonEvent = -1;
  // The first is the message window's open flag, read by the hero, the
  // transfer commands and the message and choice windows.
  std::array<std::uint8_t, 5> windowFlags{};
  // A map transfer waits to be performed.
  std::uint8_t transferPending = 0;
  // A screen transition is running (set by the transfer and transition
  // commands, cleared by the map scene when its time is used up).
  std::uint8_t transitionRunning = 0;
  // The transition settings' hold flag: a running transition holds the
  // interpreters and the hero.
  std::uint8_t transitionHold = 0;
  // The transition has two phases (a transfer of transition kind 2): the
  // second run follows the first and only the transition is drawn
  // meanwhile; while a transition runs with it set, the interpreters wait.
  std::uint8_t captureRequested = 0;
  // The destination of the pending transfer: map, x and y in half tiles,
  // and the direction the transfer command writes.
  std::int32_t transferMapId = 0;
  std::int32_t transferX = 0;
  std::int32_t transferY = 0;
  std::int32_t transferDirection = 0;
  std::array<std::int32_t, 3> reservedValues{};
  // The owner of the open message window: 1 while owned (-1 after release),
  // the interpreter whose message wait the window releases, and its third
  // value.
  std::int32_t messageActive = 0;
  EventInterpreter* messageOwner = nullptr;
  std::int32_t messageOwnerValue = 0;
  // Read by the message, choice, transfer and transition code.
  std::array<std::uint8_t, 4> windowTransitionFlags{};
  std::uint8_t reservedFlag = 1;
  // Remaining frames and length in frames of the transition.
  std::int32_t transitionRemainingFrames = 20;
  std::int32_t transitionFrames = 20;
  std::int32_t reservedValue = 0;
  // Written by the transfer and transition commands.
  std::array<std::uint8_t, 4> transitionBytes{};
  // Read by the hero, the interpreter and the map scene.
  std::uint8_t transferWait = 0;
  // Set from a return to the title until the title section has replaced this
  // record; reports made meanwhile are dropped.
  std::uint8_t g_TitleRestart = 0;
  // Used by the freeze-screen command.
  std::array<std::uint8_t, 10> freezeScreenBytes{};
  // Written by the message window, read as a system variable.
  std::int32_t messageWindowValue = 0;
  // Message and choice windows; ResetRunState clears the second.
  std::array<std::uint8_t, 2> windowFlags2{};
  // The window title's mode (InfoMode; the title section sets 1 in test
  // play, else -10). F8 and F9 change it, and so does a change of the cursor
  // lock through the system variables.
  std::int32_t g_InfoMode = 0;
  // Written by the choice window, read as a system variable.
  std::int32_t choiceCursor = -1;
  // The second is set while choices are in use.
  std::array<std::uint8_t, 2> choiceFlags{};
  // Written by the map scene, shown by the overlay.
  std::int32_t frameValue = 0;
  // Set by the tile-set commands, the extra chip-image command and the
  // graphics restore; the map scene clears it and reloads the tile-set
  // images.
  std::uint8_t g_TileSetReloadRequest = 0;
  // Processing times written by the map scene, shown by the overlay.
  std::array<std::array<std::int32_t, 2>, 10> timingPairs{};
  // The system's version record; its platform id limits font sizes.
  win32::OSVERSIONINFOA windowsVersion{};
  // The third is the text of the last message command (a system string).
  std::array<std::string, 3> texts;
  // Set when character or tile-set graphics change, read by the map scene.
  std::uint8_t g_CharacterGraphicsDirty = 0;
  // Ten system strings: the texts of the last choice command's choices.
  std::array<std::string, 10> workStrings;
  // Read by the interpreter and the map scene.
  std::int32_t interpreterValue = 0;
  // Read and written when sounds start.
  std::int32_t soundStartValue = -1;
  std::uint8_t soundStartFlag = 0;
  // Two system-variable values.
  std::array<std::int32_t, 2> systemVariableValues{};
  // Per sound kind (BGM, BGS, SE) the entry count of its system-database
  // type minus 10, then three values; set at every title entry.
  std::array<std::int32_t, 6> soundTypeLimits{};
  // Set when the panorama or the fog image name changes.
  std::uint8_t panoramaChanged = 0;
  std::uint8_t fogChanged = 0;
  // Read by the map music and as system variables.
  std::array<std::int32_t, 2> musicValues{};
  // Commands run in this frame by all interpreters together; set to the
  // budget's far side to stop the frame at once when the game is ending.
  std::int32_t g_CommandsThisFrame = 0;
  // Read by the text renderer: 1 and -1 for data of compatibility version
  // 202 or lower, else 0 and 0.
  std::array<std::int32_t, 2> compatibilityWords{};
  // Read by the map music.
  std::int32_t mapMusicValue = 0;
  // Read as system variables; the first two by the function keys and the
  // overlay, the last by the download thread.
  std::array<std::int32_t, 3> overlaySwitches{1, 0, 0};
  // Set when a map is restored from save data that holds no tile layers;
  // the map scene's restart reads them from the map file and clears it.
  std::uint8_t mapRestored = 0;
  // Lines 1, 2 and 3 of the last error report joined by "\n" (a system string).
  std::string lastErrorText;
  // Read by the tile-set commands and the autotile drawing.
  std::uint8_t autotileFlag = 1;
  // The interpreter whose commands run now; null when none. Not owned: an
  // interpreter that goes away while named here hands the name to its caller.
  EventInterpreter* g_CurrentInterpreter = nullptr;
  std::string reservedText;
  // Read and set as a system variable.
  std::int32_t systemVariableValue = 0;

  // ---- Values of the running game behind system variables and strings
  // that have no place above.
  // Mouse-cursor confinement: its second condition and its mode (69, 70).
  std::int32_t CursorConfineEnabled = 0;
  std::int32_t CursorConfineMode = 0;
  // The clock's mode (1 UTC, else local time) and offset in seconds (75, 83).
  std::int32_t clockMode = 0;
  std::int32_t clockOffsetSeconds = 0;
  // Set to 2 by the return-to-title command (variable 120).
  std::int32_t returnToTitleValue = 0;
  // A text kept for the game's own use (string 51).
  std::string gameOwnText;

  // ---- Screen transitions (their graphs are kept by the transition code).
  // The screen was captured for a transition that has not started: frames
  // are updated but not drawn.
  std::uint8_t screenHeld = 0;
  // 1: the transition fades plainly, without a transition graphic.
  std::uint8_t transitionPlainFade = 1;

  // ---- What the message and choice commands hand the two windows, beside
  // messageText, choiceText, windowFlags[0] (a message or choice window is
  // up), messageWindowValue (the message window is open), choiceCursor and
  // choiceFlags (the first: the choice window belongs to the message).
  // The choice command's count of choices, the choice the cancel button
  // takes (-1 none) and its further settings (bit 0 the left key ends with
  // 98, bit 1 the right key with 99, bit 2 a close request ends with 100).
  std::int32_t choiceCount = 0;
  std::int32_t cancelChoiceIndex = -1;
  std::int32_t choiceSettings = 0;
  // The number chosen; 0 before a decision.
  std::int32_t choiceResult = 0;
  // Requests of the close commands, taken by the windows' next update.
  std::uint8_t closeMessageRequest = 0;
  std::uint8_t closeChoiceRequest = 0;
  // The message has been typed out whole (this frame's update).
  std::uint8_t messageFullyShown = 0;
  // The choice window closed and takes its message with it.
  std::uint8_t closeMessageWithChoice = 0;
  // The interpreter and the indent level that receive the choice result;
  // not owned, null when none.
  EventInterpreter* choiceOwner = nullptr;
  std::int32_t choiceOwnerIndent = 0;

 private:
  void ResetForCompatibilityVersion(std::int32_t compatibilityVersion);
};

extern RunState g_RunState;
