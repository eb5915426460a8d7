#pragma once
// What a text escape names of a picture.

#include <cstdint>
#include <string>

// What "\pic[n]" becomes: the text of string picture `number`, the name of
// the file that picture `number` shows otherwise, kPictureNotFoundText
// ("<<NotFound>>") when no picture has that number.
std::string GetPictureText(std::int32_t number);
