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
// Taken from the running position; the running interpreter's own position
// with its chain of callers is added when the interpreter exists.
std::string GetEventPositionText();
