#pragma once
// The built-in export tables of the stand-in DLLs (module_exports.cpp).

#include <vector>

#include "platform/win32/modules/com.h"
#include "platform/win32/modules/modules.h"

namespace win32 {

struct ModuleExport {
  const char* name;
  FARPROC address;
};

struct BuiltInModule {
  const char* fileName;
  std::vector<ModuleExport> exports;
  // Run on the first load (false refuses it) and when the last reference
  // goes, as a DLL's process attach and detach; null when there is nothing
  // to do.
  bool (*attach)() = nullptr;
  void (*detach)() = nullptr;
};

const std::vector<BuiltInModule>& BuiltInModules();

}  // namespace win32
