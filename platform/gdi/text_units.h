#pragma once
// UTF-8 (what fontconfig and the disk speak) to UTF-16 (what GDI speaks)
// and back, through the code-page stand-in.

#include <string>
#include <string_view>

namespace gdi {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The text of a fixed-size WCHAR field, up to its terminator or its end.
std::u16string FieldText(const char16_t* field, int units);
// Copies `text` into a fixed-size field, cut to fit and terminated.
void SetFieldText(char16_t* field, int units, std::u16string_view text);
// The character at text[*i], a surrogate pair joined (then *i moves to its
// second unit).
char32_t ReadCodePoint(std::u16string_view text, std::size_t* i);
// ASCII letters compared without case, every other unit exactly, as GDI
// compares face names.
bool SameFaceName(std::u16string_view a, std::u16string_view b);

}  // namespace gdi
