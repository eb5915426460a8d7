#pragma once
// Plain text (CF_TEXT, Shift-JIS) on the system clipboard.

#include <cstdint>
#include <string>
#include <string_view>

// The clipboard text found when the game started, and the last text the
// game wrote to it (system string 57).
extern std::string g_ClipboardStartText;
extern std::string g_LastClipboardWrite;

// 1 when `text` was put on the clipboard; 0 for an empty text (the
// clipboard is left alone) or when the clipboard cannot be had.
std::int32_t SetClipboardText(std::string_view text);

// The clipboard's text; "" when it holds none or cannot be opened.
std::string GetClipboardText();
