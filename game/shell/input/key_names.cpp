/*
 * Turns a key code into the text shown for that key. The digits 1 to 9 are computed from the code,
 * and the other named keys are found by a linear search through a constant table. Names marked as
 * translated go through the message lookup before the result is cut to its byte limit. Nothing is
 * kept between calls.
 */
#include "game/shell/input/key_names.h"

#include <algorithm>
#include <array>

#include "game/messages/message_lookup.h"

namespace {

struct KeyName {
  std::int32_t code;
  const char* name;
  // The name has Japanese in it and passes through the message lookup.
  bool translated = false;
};

constexpr KeyName kKeyNames[] = {
    {1, "ESC"},        {11, "0"},          {12, "-"},          {14, "BS"},         {15, "TAB"},
    {16, "Q"},         {17, "W"},          {18, "E"},          {19, "R"},          {20, "T"},
    {21, "Y"},         {22, "U"},          {23, "I"},          {24, "O"},          {25, "P"},
    {26, "["},         {27, "]"},          {28, "Enter"},      {29, "左Ctrl", true}, {30, "A"},
    {31, "S"},         {32, "D"},          {33, "F"},          {34, "G"},          {35, "H"},
    {36, "J"},         {37, "K"},          {38, "L"},          {39, ";", true},    {42, "左Shift", true},
    {43, "\\"},        {44, "Z"},          {45, "X"},          {46, "C"},          {47, "V"},
    {48, "B"},         {49, "N"},          {50, "M"},          {51, ",", true},    {52, "."},
    {53, "/"},         {54, "右Shift", true}, {55, "Num *"},   {56, "左Alt", true}, {57, "SPACE"},
    {58, "Caps"},      {59, "F1"},         {60, "F2"},         {61, "F3"},         {62, "F4"},
    {63, "F5"},        {64, "F6"},         {65, "F7"},         {66, "F8"},         {67, "F9"},
    {68, "F10"},       {69, "NumLock"},    {70, "Scroll"},     {71, "Num 7"},      {72, "Num 8"},
    {73, "Num 9"},     {74, "Num -"},      {75, "Num 4"},      {76, "Num 5"},      {77, "Num 6"},
    {78, "Num +"},     {79, "Num 1"},      {80, "Num 2"},      {81, "Num 3"},      {82, "Num 0"},
    {83, "Num ."},     {87, "F11"},        {88, "F12"},        {125, "\\"},        {144, "^"},
    {145, "@"},        {146, ":", true},   {156, "Num Enter"}, {157, "右Ctrl", true}, {181, "Num /"},
    {184, "右Alt", true}, {197, "Pause"},  {199, "HOME"},      {200, "↑", true},   {201, "PageUp"},
    {203, "←", true},  {205, "→", true},   {207, "END"},       {208, "↓", true},   {209, "PageDown"},
    {211, "DEL"},
};

constexpr std::size_t kMaxNameBytes = 31;

}  // namespace

std::string GetKeyName(std::int32_t code) {
  // Code 2 gives '1' and code 10 gives '9'. The 0 key is code 11, which would break this
  // arithmetic, so it has a table entry.
  if (code >= 2 && code <= 10) return std::string(1, static_cast<char>('1' + code - 2));
  const auto* entry =
      std::ranges::find_if(kKeyNames, [code](const KeyName& k) { return k.code == code; });
  if (entry == std::end(kKeyNames)) return "???";
  std::string name = entry->translated ? LookupMessage(entry->name) : std::string(entry->name);
  // Cut after the lookup, since a translated name may be longer than the one in the table. The
  // limit counts bytes, not characters.
  if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
  return name;
}
