#pragma once
// The system clipboard as plain Shift-JIS text.

#include <string>

// The clipboard text found when the game started, and the last text the
// game wrote to it (system string 57).
extern std::string g_ClipboardStartText;
extern std::string g_LastClipboardWrite;

// The clipboard's text; empty when it holds none or cannot be opened.
std::string GetClipboardText();
// Puts `text` on the clipboard; nothing for an empty text or when the
// clipboard cannot be opened.
void SetClipboardText(const std::string& text);
