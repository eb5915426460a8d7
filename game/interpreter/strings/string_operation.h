#pragma once
// The parts of the string operation command (ExecStringOperation,
// string_commands.cpp): one run reads a target, perhaps the target's text
// (the loaded text), and a source text, lets its operator act on them and
// stores the loaded text followed by the source text into the target.
//
// Arguments: int 1 the target; int 2 the option word; int 3 the source
// variable (source kinds 1 and 2) or the text input's longest length (kind
// 3); string 0 the source text (kind 0); string 1 the replacement (operator 9).

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"

// Where the source text comes from (option bits 0-3); 4-15 give no text.
enum StringSourceKind : std::int32_t {
  kSourceText = 0,       // string 0, escapes expanded
  kSourceVariable = 1,   // the string variable int 3
  kSourceIndirect = 2,   // the string variable that int 3 holds the ID of
  kSourceTypedText = 3,  // a text typed by the player
};

// What the command does (option bits 8-11); 12 and 13 act as 0.
enum StringOperator : std::int32_t {
  kAssign = 0,
  kAppend = 1,
  kFirstLine = 2,
  kTakeFirstLine = 3,
  kTakeFirstCharacter = 4,
  kReadFile = 5,
  kWriteFile = 6,
  kListFolder = 7,
  kRemove = 8,
  kReplace = 9,
  kKeepBefore = 10,
  kKeepAfter = 11,
  kReadBase64 = 14,
  kWriteBase64 = 15,
};

struct StringOptions {
  explicit StringOptions(std::int32_t word);

  std::int32_t sourceKind;
  // Int 1 holds the ID of the target (bit 4).
  bool indirectTarget;
  std::int32_t op;
  // The player may cancel the text input (bit 12).
  bool cancelAllowed;
  // The text input starts with the target's text (bit 13).
  bool startWithTarget;
  // With operator 0 the source's control blocks are removed; with any other
  // the operator does not act and the texts are stored as they are (bit 18).
  bool plainStore;
};

// One run of the command.
struct StringOperation {
  StringOperation(EventInterpreter& runner, const EventCommand& cmd);

  // ExpandTextEscapes for the running interpreter's events and map.
  std::string Expand(std::string text) const;
  // The same on a text where it lies.
  void ExpandInPlace(std::string& text) const;

  EventInterpreter& interpreter;
  const EventCommand& command;
  const StringOptions options;
  // The variable that receives the result.
  const std::int32_t target;
  // The target's text for the operators that start from it, else empty.
  std::string loaded;
  std::string source;
  // The string variable source kinds 1 and 2 read; 0 for the other kinds.
  std::int32_t sourceVariable = 0;
  // Set when reading the source has stored it already (a plain copy of a
  // string variable, made in place): nothing is left to do.
  bool stored = false;
};

// Lines and characters (string_lines.cpp): operators 2 and 3, and 4. Each
// leaves the taken part as the source; operators 3 and 4 write the rest back
// to the source variable.
void TakeFirstLine(StringOperation& operation, bool removeFromSource);
void TakeFirstCharacter(StringOperation& operation);

// Searching the loaded text for the source text (string_search.cpp):
// operators 8, 9, 10 and 11. Each leaves the edited text as the loaded text
// and an empty source.
void RemoveOccurrences(StringOperation& operation);
void ReplaceOccurrences(StringOperation& operation);
void KeepBeforeOrAfter(StringOperation& operation, bool after);

// The file operators (string_file_reads.cpp, string_file_writes.cpp). The
// reads return false when the name is refused (the command then ends without
// storing); otherwise the source has become what was read. The writes never
// store.
bool ReadFileAsSource(StringOperation& operation);
bool ReadBase64AsSource(StringOperation& operation);
bool ListFolderAsSource(StringOperation& operation);
void WriteLoadedText(StringOperation& operation, bool asBase64);

// Opens the player's text input (string_text_input.cpp); false, doing
// nothing, while another one is open.
bool StartTextInput(StringOperation& operation);

// The text the input starts with, cut to `maximum` bytes without halving a
// character: one byte shorter where the cut would leave the first byte of a
// double-byte character at the end; in a UTF-8 text, before the first byte
// of the character the cut would go through.
std::string CutInputStartText(std::string text, std::size_t maximum);
