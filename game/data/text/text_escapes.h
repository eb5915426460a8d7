#pragma once
// Expansion of the escape codes in the game's texts (messages, choices,
// string pictures, strings built by event commands): value escapes become
// the current value of a variable, a database cell or a name, layout escapes
// become internal control codes (text_control_codes.h). Problems in a text
// are reported through the error report and the expansion goes on.

#include <cstdint>
#include <string>
#include <string_view>

// The expanded `text`.
// - `eventId`: the map event whose self variables "\self[" reads, on map
//   `mapNumber`; `commonEventId`: the common event whose self variables
//   "\cself[" reads.
// - `valuesOnly`: only the value escapes are expanded; layout escapes,
//   backslash pairs and carriage returns stay as they are.
// - `wrap`: the text is first put between `prefix` and `suffix`.
// - `firstLineNumber`: a first line of "@" and a number is taken off the
//   text and the number stored into system variable 0.
// Database cells and data names that the expansion inserts are expanded
// once more; nothing else that it inserts is.
std::string ExpandTextEscapes(std::string text, std::int32_t eventId, std::int32_t commonEventId,
                              std::int32_t mapNumber, bool valuesOnly = false, bool wrap = false,
                              std::string_view prefix = {}, std::string_view suffix = {},
                              bool firstLineNumber = false);

// ExpandTextEscapes with its defaults, on the text where it lies: a text
// that holds nothing to expand keeps its buffer untouched.
void ExpandTextEscapesInPlace(std::string& text, std::int32_t eventId, std::int32_t commonEventId,
                              std::int32_t mapNumber);

// Whether `text` holds a byte that every escape, alignment tag and carriage
// return starts with. A text without one expands to itself; one with one
// may still hold none (a double-byte character's trail byte can be a
// backslash). A block of bytes at a time: scripts look at every text they
// copy.
bool MayHoldTextEscapes(std::string_view text);

// Whether `text` holds anything that expansion replaces or removes (an
// escape, an alignment tag, a carriage return). Without, ExpandTextEscapes
// gives the text back as it is, unless it wraps it or takes a first line.
bool HasTextEscapes(std::string_view text);

// What "\pic[n]" becomes when no picture has the number; the pictures give
// the others (their GetPictureText, through live_game_hooks.h).
inline constexpr char kPictureNotFoundText[] = "<<NotFound>>";
