#pragma once
// Conversions of texts that hold internal control codes: the upgrade of the
// codes stored by older data versions, and the way back from control codes
// to escape text when a text is handled as a plain string (string
// operations, string pictures, the clipboard copy of messages, debug views).

#include <string>

// Older data versions stored a code as 0x01 and the code number, without the
// length byte, its parameter bytes following as now. Gives the text with
// every such code in the current form; a text without 0x01 comes back as it
// is. The callers decide by the data version whether a text is old.
std::string UpgradeControlCodes(std::string text);

// The short codes become escape text again ("\E", "<L>", ...; the backslash
// code a single backslash, right alignment "<R>^"), the six-byte codes are
// removed, and codes of every other length stay as they are.
std::string ControlCodesToText(std::string text);

// ControlCodesToText, then every line feed written as backslash and "n", so
// that the text shows in one line.
std::string ControlCodesToOneLineText(std::string text);

// Every backslash code becomes one backslash; nothing else changes. For the
// debug window and the debug log.
std::string UnescapeBackslashCodes(std::string text);

// A file name that an event command takes from a text: every backslash code
// becomes one backslash, then every doubled backslash a single one (a name
// may be written with escaped folder separators).
std::string FileNameFromText(const std::string& text);
