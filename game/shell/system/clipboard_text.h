#pragma once
// Plain text (CF_TEXT, Shift-JIS) on the system clipboard.

#include <cstdint>
#include <string>
#include <string_view>

// 1 when `text` was put on the clipboard; 0 for an empty text (the
// clipboard is left alone) or when the clipboard cannot be had.
std::int32_t SetClipboardText(std::string_view text);

// The clipboard's text; "" when it holds none or cannot be opened.
std::string GetClipboardText();
