#pragma once
// The chain of calls that led to an interpreter, as error reports and system
// string 55 show it.

#include <string>

class EventInterpreter;

// The call chain of `interpreter`, one entry per interpreter ("Ev5 Common12
// line4"; a caller's line counted one back, as it has moved past its call).
// Upward: the interpreter, its caller, its caller's caller ..., joined by
// " <- \r\n". Downward: from the outermost caller through the first child of
// each level to the innermost, joined by " -> \r\n". "" for null.
std::string FormatEventCallChain(const EventInterpreter* interpreter, bool upward);
