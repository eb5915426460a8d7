/*
 * Keeps one process-wide registry of named export tables and answers the Windows loader calls from
 * it. The tables are copied in from BuiltInModules() on the first load or the first change by a
 * test, and each name is reduced to a key before lookup. A handle is the address of a module's
 * record and counts as loaded while its reference count is above zero. One mutex guards all of it
 * and stays held while attach, detach and the lookup observer run, so those callbacks must not
 * call back into functions here that lock it.
 */
#include "platform/win32/modules/modules.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/win32/modules/module_exports.h"

namespace win32 {
namespace {

// One record per module name ever seen; records are never freed, so a
// module handle (the record's address) stays a valid key for the whole run.
struct Module {
  // Separate from the reference count: clearing it stops new loads, while holders of the handle
  // can still look up exports and free it.
  bool available = false;
  int references = 0;
  std::map<std::string, FARPROC, std::less<>> exports;
  bool (*attach)() = nullptr;
  void (*detach)() = nullptr;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Module>, std::less<>> modules;
  bool filled = false;
  void (*lookupObserver)(const char* procName) = nullptr;
};

Registry& registry() {
  static Registry* instance = new Registry;  // lives to the end of the process
  return *instance;
}

// "C:\Windows\System32\KERNEL32" -> "kernel32.dll"
std::string ModuleKey(std::string_view fileName) {
  // Only the last path component counts. "C:\Games\Foo." becomes "foo", while "Foo" becomes
  // "foo.dll". An empty component becomes ".dll", so back() below never sees an empty key.
  std::size_t slash = fileName.find_last_of("\\/");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::string key;
  for (char c : fileName) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (key.find('.') == std::string::npos) {
    key += ".dll";
  } else if (key.back() == '.') {
    key.pop_back();  // a trailing dot means "no extension"
  }
  return key;
}

Module& RecordFor(Registry& r, std::string_view fileName) {
  std::unique_ptr<Module>& slot = r.modules[ModuleKey(fileName)];
  if (!slot) slot = std::make_unique<Module>();
  return *slot;
}

void FillFromBuiltIns(Registry& r) {
  // Records are reset in place and their reference counts left alone, so handles already given out
  // survive a refill. A module that is not built in ends up unavailable with no exports.
  for (auto& [key, module] : r.modules) {
    module->available = false;
    module->exports.clear();
    module->attach = nullptr;
    module->detach = nullptr;
  }
  for (const BuiltInModule& builtIn : BuiltInModules()) {
    Module& module = RecordFor(r, builtIn.fileName);
    module.available = true;
    module.attach = builtIn.attach;
    module.detach = builtIn.detach;
    for (const ModuleExport& entry : builtIn.exports) module.exports[entry.name] = entry.address;
  }
  r.filled = true;
}

// Compares addresses without dereferencing the handle, so a stale or foreign value, including the
// program's own handle, simply finds nothing.
Module* LoadedModule(Registry& r, HMODULE handle) {
  for (auto& [key, module] : r.modules) {
    if (module.get() == handle && module->references > 0) return module.get();
  }
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryA(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.filled) FillFromBuiltIns(r);
  // A plain find, not RecordFor, so asking for an unknown name adds no record.
  auto it = r.modules.find(ModuleKey(fileName));
  if (it == r.modules.end() || !it->second->available) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Module& module = *it->second;
  // As a DLL's entry point refusing the process attach (under the loader's
  // lock, as on Windows).
  if (module.references == 0 && module.attach != nullptr && !module.attach()) {
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  ++module.references;
  return &module;
}

HMODULE LoadLibraryW(const WCHAR* fileName) {
  if (fileName == nullptr) return LoadLibraryA(nullptr);
  std::string narrow;
  // Each unit becomes one char. Non-ASCII directories do no harm, because ModuleKey drops
  // everything up to the last separator.
  for (const WCHAR* unit = fileName; *unit != 0; ++unit) narrow += *unit < 0x80 ? static_cast<char>(*unit) : '\x7F';
  return LoadLibraryA(narrow.c_str());
}

HMODULE GetModuleHandleA(const char* moduleName) {
  static int program;
  if (moduleName == nullptr) return &program;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.modules.find(ModuleKey(moduleName));
  if (it == r.modules.end() || it->second->references == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return it->second.get();
}

BOOL FreeLibrary(HMODULE handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Module* module = LoadedModule(r, handle);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --module->references;
  if (module->references == 0 && module->detach != nullptr) module->detach();
  return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, const char* procName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Module* module = LoadedModule(r, handle);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (r.lookupObserver != nullptr && procName != nullptr) r.lookupObserver(procName);
  auto it = procName != nullptr ? module->exports.find(std::string_view(procName)) : module->exports.end();
  if (it == module->exports.end()) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return it->second;
}

void SetModuleExport(const char* fileName, const char* procName, FARPROC address) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Filling first matters: otherwise the first load would fill later and wipe this change.
  if (!r.filled) FillFromBuiltIns(r);
  Module& module = RecordFor(r, fileName);
  // Also brings back a module that RemoveModule hid, even when the address is null.
  module.available = true;
  if (address == nullptr) {
    module.exports.erase(std::string(procName));
  } else {
    module.exports[procName] = address;
  }
}

void RemoveModule(const char* fileName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.filled) FillFromBuiltIns(r);
  RecordFor(r, fileName).available = false;
}

void RestoreModuleExports() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  FillFromBuiltIns(r);
}

void ObserveProcLookups(void (*observer)(const char* procName)) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.lookupObserver = observer;
}

}  // namespace win32
