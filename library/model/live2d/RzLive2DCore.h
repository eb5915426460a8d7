#pragma once
// The binding of the outside Live2D core library. It is reached only at run
// time: loaded by its bare file name, 36 functions looked up by exported
// name into a table, released at shut-down. Nothing in this program calls
// through the table (no Live2D model is ever made), so loading works as a
// presence probe; a missing library only keeps the Live2D part off.

#include "platform/win32/modules/modules.h"

namespace RuZiv {

inline constexpr char16_t kLive2DCoreFileName[] = u"Live2DCubismCore.dll";
inline constexpr int kLive2DCoreEntryCount = 36;

// One entry point: the exported name looked up, the decorated name (its
// number the bytes of its arguments) and the tabs that follow it in the
// missing-entry message.
struct Live2DCoreEntryName {
  const char* exported;
  const char16_t* decorated;
  int tabs;
};
extern const Live2DCoreEntryName kLive2DCoreEntries[kLive2DCoreEntryCount];

// Null while the library is not loaded; the slots are null until looked up
// (and stay null for a name the library does not export).
struct Live2DCoreState {
  win32::HMODULE module;
  win32::FARPROC entries[kLive2DCoreEntryCount];
};
extern Live2DCoreState g_Live2DCore;

// 0 when the library is (or already was) loaded and exports all 36 names;
// -1 otherwise. A missing file is silent; a missing name logs the first one
// missing and leaves the library loaded until Live2D_UnloadCoreDll.
int Live2D_LoadCoreDll();
// Releases the library (when loaded) and clears every slot. 0.
int Live2D_UnloadCoreDll();
// The Live2D shut-down's end of the core. 0.
int Live2D_EndCore();

}  // namespace RuZiv
