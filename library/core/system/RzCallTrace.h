#pragma once
// A record of the calls into modules that are not built yet.
//
// The start-up, shutdown, pump and activation handling call modules whose
// bodies come later; until then those bodies only add their name here, so
// the order in which the layer calls them can be read back.
//
// Only a test reads the record, so it is off unless a test turns it on:
// in the player a noted call costs one flag test, and callers that build
// a name from their arguments ask CallTrace_IsRecording first. Results set
// for a name are returned whether or not the record is on.

#include <string>
#include <vector>

namespace RuZiv {

void CallTrace_SetRecording(bool on);
bool CallTrace_IsRecording();
// Notes the name while recording is on. Returns what the module's body returns: 0, or the result set for this
// name by CallTrace_SetResult.
int CallTrace_Record(const char* name);
// Notes `name` once an operation has run and passes on the `result` it
// computed itself, so a dispatch can be followed to it.
inline int CallTrace_RecordRan(const char* name, int result) {
  CallTrace_Record(name);
  return result;
}
// Makes every later call recorded under `name` return `result` (tests use
// it to fail a module); CallTrace_Clear forgets it.
void CallTrace_SetResult(const char* name, int result);
// The names recorded since the last clear, in call order (the newest
// 65,536 of them).
std::vector<std::string> CallTrace_Get();
void CallTrace_Clear();

}  // namespace RuZiv
