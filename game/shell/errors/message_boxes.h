#pragma once
// The shell's message boxes: no owner window, one OK button.

#include <cstdint>
#include <string>

void ShowMessageBox(const std::string& caption, const std::string& text);

// A box with the text "<text> <a> <b>" and the caption "デバッグ" in the
// message language, for quick looks at two numbers while debugging.
void ShowDebugMessage(const std::string& text, std::int32_t a, std::int32_t b);
