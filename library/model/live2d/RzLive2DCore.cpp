/*
 * Loads the Live2D core library at run time and fills g_Live2DCore with the addresses of its
 * exports, in the order of kLive2DCoreEntries. The module handle doubles as the "already loaded"
 * mark, and unloading resets it together with the table so that a later load starts afresh.
 */
#include "library/model/live2d/RzLive2DCore.h"

#include <string>

#include "library/core/log/RzLog.h"

namespace RuZiv {

Live2DCoreState g_Live2DCore{};

namespace {

int LogMissingEntry(const Live2DCoreEntryName& entry) {
  std::u16string message = u"Error : Live2D API ";
  message += entry.decorated;
  // Adds as many tabs as the entry asks for; a count of 5 appends five.
  message.append(static_cast<std::size_t>(entry.tabs), u'\t');
  message += u"を取得できませんでした\n";
  return Log_Add(message.c_str());
}

}  // namespace

int Live2D_LoadCoreDll() {
  if (g_Live2DCore.module != nullptr) return 0;
  g_Live2DCore.module = win32::LoadLibraryW(kLive2DCoreFileName);
  if (g_Live2DCore.module == nullptr) return -1;
  Log_Add(u"Live2DCubismCore.dll の読み込みに成功しました\n");
  // Every name is looked up before any is checked, so the table holds all
  // that the library has even when one is missing.
  for (int i = 0; i < kLive2DCoreEntryCount; ++i)
    g_Live2DCore.entries[i] = win32::GetProcAddress(g_Live2DCore.module, kLive2DCoreEntries[i].exported);
  for (int i = 0; i < kLive2DCoreEntryCount; ++i) {
    if (g_Live2DCore.entries[i] == nullptr) {
      LogMissingEntry(kLive2DCoreEntries[i]);
      // Stops at the first gap, so one failed load logs one name at most.
      return -1;
    }
  }
  return 0;
}

int Live2D_UnloadCoreDll() {
  if (g_Live2DCore.module != nullptr) {
    win32::FreeLibrary(g_Live2DCore.module);
    g_Live2DCore.module = nullptr;
  }
  // The addresses point into the released library, so none may outlive it.
  for (win32::FARPROC& entry : g_Live2DCore.entries) entry = nullptr;
  return 0;
}

int Live2D_EndCore() { return Live2D_UnloadCoreDll(); }

}  // namespace RuZiv
