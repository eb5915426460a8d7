#pragma once
// A scripted stand-in for the outside Live2D core library, installed under
// its module name for as long as the object lives (the real library never
// exists here). It exports the 36 entry points, each with an argument list
// of the size its decorated name states, and records which names it was
// asked for and which of its functions were called.

#include <string>
#include <vector>

#include "platform/win32/modules/modules.h"

namespace model_test {

class ScriptedCoreLibrary {
 public:
  // Exports every entry point except those named in `missing`.
  explicit ScriptedCoreLibrary(const std::vector<std::string>& missing = {});
  ~ScriptedCoreLibrary();
  ScriptedCoreLibrary(const ScriptedCoreLibrary&) = delete;
  ScriptedCoreLibrary& operator=(const ScriptedCoreLibrary&) = delete;

  // The names asked of any module since installation, in order.
  const std::vector<std::string>& Lookups() const;
  // The entry points called since installation, in order.
  const std::vector<std::string>& Calls() const;
  // The address exported under the name (null when not exported).
  win32::FARPROC AddressOf(const std::string& name) const;
  // Whether the module is loaded now.
  static bool IsLoaded();

 private:
  std::vector<std::string> missing_;
};

}  // namespace model_test
