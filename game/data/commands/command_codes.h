#pragma once
// The event-command codes: args[0] of every EventCommand.
//
// Codes -1, 101-499 and 10001 come from the game data. The six-digit codes
// never occur in files: the common-event pre-compiler writes them into its
// rewritten lists, and the dispatcher runs them inline. A code that is in
// neither set does nothing: the interpreter goes on with the next line.

#include <cstdint>

enum EventCommandCode : std::int32_t {
  CmdEndOfList = -1,  // the last command of every list read from a file
  CmdMessage = 101,
  CmdChoices = 102,
  CmdComment = 103,
  CmdCloseChoiceWindow = 104,
  CmdCloseMessageWindow = 105,
  CmdDebugText = 106,
  CmdClearDebugText = 107,
  CmdConditionNumber = 111,
  CmdConditionString = 112,
  CmdVariableOperation = 121,
  CmdStringOperation = 122,
  CmdKeyInput = 123,
  CmdVariableOperationExtended = 124,
  CmdAutoKeyInput = 125,
  CmdInputControl = 126,
  CmdTransfer = 130,
  CmdSound = 140,
  CmdSynthSpeech = 141,
  CmdPicture = 150,
  CmdScreenTone = 151,
  CmdTransitionSettings = 160,
  CmdTransitionPrepare = 161,
  CmdTransitionExecute = 162,
  CmdLoopStart = 170,
  CmdLoopBreak = 171,
  CmdStopEvent = 172,
  CmdEraseEvent = 173,
  CmdReturnToTitle = 174,
  CmdEndGame = 175,
  CmdLoopContinue = 176,
  CmdFreezeScreen = 177,
  CmdUnfreezeScreen = 178,
  CmdLoopCount = 179,
  CmdWait = 180,
  CmdMoveRoute = 201,
  CmdWaitMoveRoutes = 202,
  CmdCallCommonEvent = 210,
  CmdReserveEvent = 211,
  CmdLabel = 212,
  CmdJumpToLabel = 213,
  CmdSaveLoad = 220,
  CmdLoadVariable = 221,
  CmdSaveVariable = 222,
  CmdAllowMoveDuringEvent = 230,
  CmdForbidMoveDuringEvent = 231,
  CmdTileSetting = 240,
  CmdChangeTileSet = 241,
  CmdChipOverwrite = 242,
  CmdDbOperation = 250,
  CmdDbCsv = 251,
  CmdDbInsertRemove = 252,
  CmdInternet = 260,
  CmdPartyMember = 270,
  CmdScreenShake = 280,
  CmdScreenScroll = 281,
  CmdEffect = 290,
  CmdCallCommonEventByName = 300,
  CmdCaseLabel = 401,
  CmdCaseLabelPlain = 402,  // never pre-compiled
  CmdElseLabel = 420,
  CmdElseLabelPlain = 421,  // never pre-compiled
  CmdLoopEnd = 498,
  CmdBranchEnd = 499,
  CmdSystem = 10001,

  // Pre-compiled forms.
  CmdSkipComments = 103000,           // first line of a run of comments; jumps over the run
  CmdFastCondition = 111000,          // + operator 0-6: a number condition with one test
  CmdFastConditionOfTests = 111100,   // a number condition of several tests (or of operator 7+)
  CmdFastLoopStart = 170000,          // an endless loop's start whose loop end is known
  CmdFastLoopBreak = 171000,          // loop end known
  CmdFastLoopContinue = 176000,       // loop start and end known
  CmdFastLoopSkip = 179000,           // a counted loop whose count is the constant 0
  CmdFastLoopCount = 179001,          // a counted loop of a constant count, loop end known
  CmdFastLoopCountRead = 179002,      // a counted loop whose count is read, loop end known
  CmdFastVariableOperation = 210000,  // + assignment x 10 + calculation
  CmdFastVariableOperationAny = 210100,  // any other operation, its slots known
  CmdFastVariableOperationRange = 210101,  // an operation over a range of slots side by side
  CmdFastJump = 213000,               // a jump whose label and loop operations are known
  CmdFastDbOperation = 250100,        // + direction: 250100 writes the cell, 250101 reads it
  CmdFastCaseLabel = 420000,          // CmdElseLabel with the next label known
  CmdFastLoopEnd = 498000,            // end of an endless loop, loop start known
  CmdFastCountedLoopEnd = 498001,     // end of a counted loop, loop start known
  CmdFastBranchEnd = 499000,          // a branch end
};

inline constexpr std::int32_t kFastConditionOperators = 7;  // 111000-111006

constexpr std::int32_t FastConditionCode(std::int32_t comparison) { return CmdFastCondition + comparison; }
constexpr bool IsFastConditionCode(std::int32_t code) {
  return code >= CmdFastCondition && code < CmdFastCondition + kFastConditionOperators;
}

// Assignment operator 0-4, calculation operator 0-2 (only + and - with
// division, 210040 and 210041).
constexpr std::int32_t FastVariableOperationCode(std::int32_t assignment, std::int32_t calculation) {
  return CmdFastVariableOperation + assignment * 10 + calculation;
}
// The forms as bits by their offset from CmdFastVariableOperation: the
// dispatcher tests a code with a range check and a bit, not a division.
inline constexpr std::uint64_t kFastVariableOperationForms = [] {
  std::uint64_t forms = 0;
  for (std::int32_t assignment = 0; assignment <= 4; ++assignment) {
    for (std::int32_t calculation = 0; calculation <= (assignment < 4 ? 2 : 1); ++calculation) {
      forms |= std::uint64_t{1} << (assignment * 10 + calculation);
    }
  }
  return forms;
}();
constexpr bool IsFastVariableOperationCode(std::int32_t code) {
  const std::uint32_t offset = static_cast<std::uint32_t>(code) - static_cast<std::uint32_t>(CmdFastVariableOperation);
  return offset < 64 && ((kFastVariableOperationForms >> offset) & 1) != 0;
}

// Whether a command of this code has settings that the editor shows; false
// for the commands that consist of their code alone.
bool CommandHasSettings(std::int32_t code);
