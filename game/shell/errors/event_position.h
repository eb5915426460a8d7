#pragma once
// Where the event scripts are: the processing point that most error reports
// carry as one of their lines.

#include <cstdint>
#include <string>

class EventInterpreter;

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
// position.
std::string GetEventPositionText();

// The short form of the running position that debug-log entries end with:
// " -->[", then "MapEv%d/" and "ｺﾓﾝ%d/" for the events that run, then
// "%d行]" with the line.
std::string RunningPositionTag();

// The call chain of `interpreter`, one entry per interpreter ("Ev5 Common12
// line4"; a caller's line counted one back, as it has moved past its call).
// Upward: the interpreter, its caller, its caller's caller ..., joined by
// " <- \r\n". Downward: from the outermost caller through the first child of
// each level to the innermost, joined by " -> \r\n". "" for null.
std::string FormatEventCallChain(const EventInterpreter* interpreter, bool upward);
