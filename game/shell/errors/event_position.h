#pragma once
// Where the event scripts are: the processing point that most error reports
// carry as one of their lines.

#include <cstdint>
#include <string>

// The running position, kept by the event interpreter as it steps: the map
// event and the common event being run (-1 when none) and the line in its
// command list.
extern std::int32_t g_RunningMapEvent;
extern std::int32_t g_RunningCommonEvent;
extern std::int32_t g_RunningLine;

// The processing point in the message language: "処理地点:【", then
// "マップEv %d " and "コモンEv %d " for the events that run, then "行 %d 】".
// Taken from the interpreter whose commands run (g_RunState's
// g_CurrentInterpreter), followed by "       <=[ ", the chain of its callers
// on one line and " ]" when it was called; without one, from the running
// position. The interpreter answers through interpreter_hooks.h.
std::string GetEventPositionText();

// The short form of the running position that debug-log entries end with:
// " -->[", then "MapEv%d/" and "ｺﾓﾝ%d/" for the events that run, then
// "%d行]" with the line.
std::string RunningPositionTag();
