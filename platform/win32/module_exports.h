#pragma once
// The built-in export tables of the stand-in DLLs and the COM classes that
// exist without registration (module_exports.cpp).

#include <vector>

#include "platform/win32/com.h"
#include "platform/win32/modules.h"

namespace win32 {

struct ModuleExport {
  const char* name;
  FARPROC address;
};

struct BuiltInModule {
  const char* fileName;
  std::vector<ModuleExport> exports;
};

const std::vector<BuiltInModule>& BuiltInModules();

struct BuiltInClass {
  CLSID classId;
  // Makes the class's factory (with one reference for the caller).
  IClassFactory* (*createFactory)();
};

// Classes installed with the system, as on Windows: CoCreateInstance finds
// them without CoRegisterClassObject.
const std::vector<BuiltInClass>& BuiltInClasses();

}  // namespace win32
