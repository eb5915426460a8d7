/*
 * Builds the text of a call chain by following the interpreters' caller and child links, which it
 * only reads.
 */
#include "game/interpreter/call_chain_text.h"

#include <cstdint>

#include "game/interpreter/event_interpreter.h"

namespace {

std::string CallChainEntry(const EventInterpreter& interpreter) {
  std::string entry;
  // An event number of -1 adds nothing; map event 5 alone gives "Ev5  line4", with two spaces.
  if (interpreter.mapEvent != -1) entry += "Ev" + std::to_string(interpreter.mapEvent) + " ";
  if (interpreter.commonEvent != -1) entry += "Common" + std::to_string(interpreter.commonEvent);
  const std::int32_t line = interpreter.children.empty() ? interpreter.line : interpreter.line - 1;
  return entry + " line" + std::to_string(line);
}

}  // namespace

std::string FormatEventCallChain(const EventInterpreter* interpreter, bool upward) {
  if (interpreter == nullptr) return "";
  std::string chain;
  if (upward) {
    for (const EventInterpreter* link = interpreter; link != nullptr; link = link->caller) {
      if (link != interpreter) chain += " <- \r\n";
      chain += CallChainEntry(*link);
    }
    return chain;
  }
  // The walk starts at the outermost caller and ends at a childless interpreter, so it can run
  // past the one given.
  const EventInterpreter* link = interpreter;
  while (link->caller != nullptr) link = link->caller;
  for (;; link = &link->children.front()) {
    // No entry is ever empty, so an empty chain means the first entry.
    if (!chain.empty()) chain += " -> \r\n";
    chain += CallChainEntry(*link);
    if (link->children.empty()) return chain;
  }
}
