/*
 * Registers a scripted function for each entry point of a core library module and records how the
 * code under test uses them. Constructing the object empties the two logs, registers the table's
 * addresses under the module name, with null for the names asked to be missing, and then starts
 * observing lookups. From then on a looked-up name goes into one log, and a scripted function that
 * is called puts its own name into the other. The logs belong to the file, not to the object, so
 * constructing a second object empties what the first one collected.
 */
#include "tests/library/model/scripted_core_library.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace model_test {
namespace {

constexpr char kModuleName[] = "Live2DCubismCore.dll";

std::vector<std::string> g_lookups;
std::vector<std::string> g_calls;

struct Export {
  const char* name;
  win32::FARPROC address;
};

// One function per entry point: it notes its own name and returns a zero
// of its result type.
template <std::size_t Index, typename Result, typename... Arguments>
Result Scripted(Arguments...);

// Declared ahead because the two need each other: Scripted reads its name from the table, and the
// table holds the addresses of Scripted's instantiations.
const Export* Exports();

template <std::size_t Index, typename Result, typename... Arguments>
Result Scripted(Arguments...) {
  // Index must equal the function's row in the table. Scripted<8, ...> logs the name in row 8,
  // csmUpdateModel; moving a row without renumbering it would log another entry point's name. The
  // arguments are ignored, and the result is a zero count or a null pointer.
  g_calls.emplace_back(Exports()[Index].name);
  if constexpr (!std::is_void_v<Result>) return Result{};
}

using Moc = const void*;
using Model = void*;

template <std::size_t Index, typename Result>
win32::FARPROC OneArgument() {
  return win32::ToFarProc(&Scripted<Index, Result, Model>);
}

// The table is a local static, built on the first call, so the returned pointer stays valid for
// later calls.
const Export* Exports() {
  static const Export table[] = {
      {"csmGetVersion", win32::ToFarProc(&Scripted<0, std::uint32_t>)},
      {"csmGetLatestMocVersion", win32::ToFarProc(&Scripted<1, std::uint32_t>)},
      {"csmGetMocVersion", win32::ToFarProc(&Scripted<2, std::uint32_t, Moc, std::uint32_t>)},
      {"csmGetLogFunction", win32::ToFarProc(&Scripted<3, void*>)},
      {"csmSetLogFunction", win32::ToFarProc(&Scripted<4, void, void*>)},
      {"csmReviveMocInPlace", win32::ToFarProc(&Scripted<5, void*, void*, std::uint32_t>)},
      {"csmGetSizeofModel", win32::ToFarProc(&Scripted<6, std::uint32_t, Moc>)},
      {"csmInitializeModelInPlace", win32::ToFarProc(&Scripted<7, Model, Moc, void*, std::uint32_t>)},
      {"csmUpdateModel", win32::ToFarProc(&Scripted<8, void, Model>)},
      {"csmReadCanvasInfo", win32::ToFarProc(&Scripted<9, void, Model, float*, float*, float*>)},
      {"csmGetParameterCount", OneArgument<10, int>()},
      {"csmGetParameterIds", OneArgument<11, const char**>()},
      {"csmGetParameterMinimumValues", OneArgument<12, const float*>()},
      {"csmGetParameterMaximumValues", OneArgument<13, const float*>()},
      {"csmGetParameterDefaultValues", OneArgument<14, const float*>()},
      {"csmGetParameterValues", OneArgument<15, float*>()},
      {"csmGetPartCount", OneArgument<16, int>()},
      {"csmGetPartIds", OneArgument<17, const char**>()},
      {"csmGetPartOpacities", OneArgument<18, float*>()},
      {"csmGetPartParentPartIndices", OneArgument<19, const int*>()},
      {"csmGetDrawableCount", OneArgument<20, int>()},
      {"csmGetDrawableIds", OneArgument<21, const char**>()},
      {"csmGetDrawableConstantFlags", OneArgument<22, const std::uint8_t*>()},
      {"csmGetDrawableDynamicFlags", OneArgument<23, const std::uint8_t*>()},
      {"csmGetDrawableTextureIndices", OneArgument<24, const int*>()},
      {"csmGetDrawableDrawOrders", OneArgument<25, const int*>()},
      {"csmGetDrawableRenderOrders", OneArgument<26, const int*>()},
      {"csmGetDrawableOpacities", OneArgument<27, const float*>()},
      {"csmGetDrawableMaskCounts", OneArgument<28, const int*>()},
      {"csmGetDrawableMasks", OneArgument<29, const int**>()},
      {"csmGetDrawableVertexCounts", OneArgument<30, const int*>()},
      {"csmGetDrawableVertexPositions", OneArgument<31, const void**>()},
      {"csmGetDrawableVertexUvs", OneArgument<32, const void**>()},
      {"csmGetDrawableIndexCounts", OneArgument<33, const int*>()},
      {"csmGetDrawableIndices", OneArgument<34, const std::uint16_t**>()},
      {"csmResetDrawableDynamicFlags", OneArgument<35, void>()},
  };
  return table;
}

// Kept by hand and must match the number of rows, 0 to 35: a larger value would read past the
// table, a smaller one would leave the last rows unregistered.
constexpr std::size_t kExportCount = 36;

}  // namespace

ScriptedCoreLibrary::ScriptedCoreLibrary(const std::vector<std::string>& missing) : missing_(missing) {
  g_lookups.clear();
  g_calls.clear();
  for (std::size_t i = 0; i < kExportCount; ++i) {
    const Export& entry = Exports()[i];
    // A missing name is still registered, but with a null address.
    const bool left = std::find(missing.begin(), missing.end(), entry.name) != missing.end();
    win32::SetModuleExport(kModuleName, entry.name, left ? nullptr : entry.address);
  }
  win32::ObserveProcLookups([](const char* name) { g_lookups.emplace_back(name); });
}

ScriptedCoreLibrary::~ScriptedCoreLibrary() {
  // The logs are left filled here; the next construction clears them.
  win32::ObserveProcLookups(nullptr);
  win32::RestoreModuleExports();
}

const std::vector<std::string>& ScriptedCoreLibrary::Lookups() const { return g_lookups; }

const std::vector<std::string>& ScriptedCoreLibrary::Calls() const { return g_calls; }

win32::FARPROC ScriptedCoreLibrary::AddressOf(const std::string& name) const {
  // Checked first so that the answer agrees with the null registered for a missing name. An
  // unknown name gives null as well.
  if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return nullptr;
  for (std::size_t i = 0; i < kExportCount; ++i)
    if (name == Exports()[i].name) return Exports()[i].address;
  return nullptr;
}

bool ScriptedCoreLibrary::IsLoaded() { return win32::GetModuleHandleA(kModuleName) != nullptr; }

}  // namespace model_test
