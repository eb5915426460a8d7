#pragma once
// The command handlers and the table that routes each command code to one.
//
// A handler runs the interpreter's current command (EventInterpreter::current)
// and returns a CommandResult. The dispatcher returns the result of a handler
// of the returning group to RunInterpreter; after a handler of the continuing
// group it goes on with the next line whatever the handler returned.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"

using CommandHandler = CommandResult (*)(EventInterpreter&);

struct CommandRoute {
  // Null: the command does nothing and goes on (comments, labels, unknown codes).
  CommandHandler handler = nullptr;
  // True for the returning group.
  bool returnsResult = false;
};

// The routes by code: -1 to 499 by code + 1, and CmdSystem last. Looked up
// inline by the dispatcher, once per command.
inline constexpr std::size_t kCommandRouteSlots = 502;
extern std::array<CommandRoute, kCommandRouteSlots> g_CommandRoutes;

// The route of a code of the game data; the pre-compiled six-digit codes are
// run by RunInlineForm instead.
inline CommandRoute RouteOfCommand(std::int32_t code) {
  constexpr auto kLastPlainCode = static_cast<std::int32_t>(kCommandRouteSlots) - 3;
  if (code >= CmdEndOfList && code <= kLastPlainCode) return g_CommandRoutes[static_cast<std::size_t>(code + 1)];
  return code == CmdSystem ? g_CommandRoutes[kCommandRouteSlots - 1] : CommandRoute{};
}
// Gives a code of the game data another route, for a handler installed
// later and for tests; returns the route it had. Other codes: nothing.
CommandRoute SetCommandRoute(std::int32_t code, CommandRoute route);

// The list end, stop and wait (flow_commands.cpp).
CommandResult ExecEndOfList(EventInterpreter& interpreter);
CommandResult ExecStopEvent(EventInterpreter& interpreter);
CommandResult ExecWait(EventInterpreter& interpreter);

// Conditions and their labels (condition_commands.cpp).
CommandResult ExecConditionNumber(EventInterpreter& interpreter);
CommandResult ExecConditionString(EventInterpreter& interpreter);
CommandResult ExecCaseLabel(EventInterpreter& interpreter);       // 401 and 420
CommandResult ExecCaseLabelPlain(EventInterpreter& interpreter);  // 402 and 421
CommandResult ExecBranchEnd(EventInterpreter& interpreter);

// Loops (loop_commands.cpp).
CommandResult ExecLoopStart(EventInterpreter& interpreter);
CommandResult ExecLoopCount(EventInterpreter& interpreter);
CommandResult ExecLoopEnd(EventInterpreter& interpreter);
CommandResult ExecLoopBreak(EventInterpreter& interpreter);
CommandResult ExecLoopContinue(EventInterpreter& interpreter);

// Jumps to labels (jump_commands.cpp).
CommandResult ExecJumpToLabel(EventInterpreter& interpreter);

// Variable operations: 121 (variable_commands.cpp) and 124
// (extended_variable_command.cpp).
CommandResult ExecVariableOperation(EventInterpreter& interpreter);
// Command 121 without its pre-compiled form: what a pre-compiled form falls
// back to when one of its slots is gone.
CommandResult RunVariableOperationPlain(EventInterpreter& interpreter);
CommandResult ExecVariableOperationExtended(EventInterpreter& interpreter);

// Messages, choices, debug texts (message_commands.cpp, debug_text_commands.cpp).
CommandResult ExecMessage(EventInterpreter& interpreter);
CommandResult ExecChoices(EventInterpreter& interpreter);
CommandResult ExecCloseChoiceWindow(EventInterpreter& interpreter);
CommandResult ExecCloseMessageWindow(EventInterpreter& interpreter);
CommandResult ExecDebugText(EventInterpreter& interpreter);
CommandResult ExecClearDebugText(EventInterpreter& interpreter);

// String operation (strings/string_commands.cpp).
CommandResult ExecStringOperation(EventInterpreter& interpreter);

// Database commands (database/db_operation_command.cpp, db_csv_command.cpp,
// db_insert_remove_command.cpp).
CommandResult ExecDbOperation(EventInterpreter& interpreter);
CommandResult ExecDbCsv(EventInterpreter& interpreter);
CommandResult ExecDbInsertRemove(EventInterpreter& interpreter);

// Common-event calls and reservations (common_event_calls.cpp).
CommandResult ExecCallCommonEvent(EventInterpreter& interpreter);
CommandResult ExecReserveEvent(EventInterpreter& interpreter);
CommandResult ExecCallCommonEventByName(EventInterpreter& interpreter);

// Input commands (key_input_command.cpp, input_commands.cpp).
CommandResult ExecKeyInput(EventInterpreter& interpreter);
CommandResult ExecAutoKeyInput(EventInterpreter& interpreter);
CommandResult ExecInputControl(EventInterpreter& interpreter);

// Map and character commands (map_transfer_command.cpp, character_commands.cpp,
// party_member_command.cpp, map_view_commands.cpp, effect_command.cpp).
CommandResult ExecTransfer(EventInterpreter& interpreter);
CommandResult ExecEraseEvent(EventInterpreter& interpreter);
CommandResult ExecMoveRoute(EventInterpreter& interpreter);
CommandResult ExecWaitMoveRoutes(EventInterpreter& interpreter);
CommandResult ExecAllowMoveDuringEvent(EventInterpreter& interpreter);
CommandResult ExecForbidMoveDuringEvent(EventInterpreter& interpreter);
CommandResult ExecPartyMember(EventInterpreter& interpreter);
CommandResult ExecScreenShake(EventInterpreter& interpreter);
CommandResult ExecScreenScroll(EventInterpreter& interpreter);
CommandResult ExecEffect(EventInterpreter& interpreter);

// Screen and picture commands (picture_command.cpp, screen_commands.cpp).
CommandResult ExecPicture(EventInterpreter& interpreter);
CommandResult ExecScreenTone(EventInterpreter& interpreter);
CommandResult ExecTransitionSettings(EventInterpreter& interpreter);
CommandResult ExecTransitionPrepare(EventInterpreter& interpreter);
CommandResult ExecTransitionExecute(EventInterpreter& interpreter);
CommandResult ExecFreezeScreen(EventInterpreter& interpreter);
CommandResult ExecUnfreezeScreen(EventInterpreter& interpreter);

// Sound commands (sound_commands.cpp).
CommandResult ExecSound(EventInterpreter& interpreter);
CommandResult ExecSynthSpeech(EventInterpreter& interpreter);

// Save and load commands (save_commands.cpp).
CommandResult ExecSaveLoad(EventInterpreter& interpreter);
CommandResult ExecLoadVariable(EventInterpreter& interpreter);
CommandResult ExecSaveVariable(EventInterpreter& interpreter);

// System and internet commands (system_commands.cpp, internet_command.cpp).
CommandResult ExecReturnToTitle(EventInterpreter& interpreter);
CommandResult ExecEndGame(EventInterpreter& interpreter);
CommandResult ExecInternet(EventInterpreter& interpreter);
CommandResult ExecSystem(EventInterpreter& interpreter);

// Tile commands (tile_commands.cpp).
CommandResult ExecTileSetting(EventInterpreter& interpreter);
CommandResult ExecChangeTileSet(EventInterpreter& interpreter);
CommandResult ExecChipOverwrite(EventInterpreter& interpreter);
