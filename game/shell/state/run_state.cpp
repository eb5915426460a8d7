/*
 * Builds the global run state and resets its message and choice part. Both constructors read the
 * Windows version and end in ResetForCompatibilityVersion; they differ in where the compatibility
 * version comes from, the data hook or the fixed default.
 */
#include "game/shell/state/run_state.h"

#include "game/shell/state/data_hooks.h"

RunState g_RunState{RunState::ProgramStart{}};

namespace {

// The compatibility version of data that has none of its own.
constexpr std::int32_t kDefaultCompatibilityVersion = 10000;
// Data up to this version was laid out with the older text metrics.
constexpr std::int32_t kLastOldTextVersion = 202;
// The record size that GetVersionExA is given.
constexpr win32::DWORD kVersionRecordSize = 148;
static_assert(sizeof(win32::OSVERSIONINFOA) == kVersionRecordSize);

constexpr std::array<std::int32_t, 10> kMessageChoiceDefaults{-1, 99, 0, 0, 0, -1, -1, 99, 0, 0};

void ReadWindowsVersion(win32::OSVERSIONINFOA& version) {
  // GetVersionExA tells the record's layout by this size and fails if it is not set first.
  version.dwOSVersionInfoSize = kVersionRecordSize;
  win32::GetVersionExA(&version);
}

}  // namespace

RunState::RunState() {
  ReadWindowsVersion(windowsVersion);
  ResetRunState();
}

RunState::RunState(ProgramStart) {
  ReadWindowsVersion(windowsVersion);
  ResetForCompatibilityVersion(kDefaultCompatibilityVersion);
}

void RunState::ResetRunState() {
  // This value stands if the hook writes nothing.
  std::int32_t version = kDefaultCompatibilityVersion;
  g_DataHooks.compatibilityVersion(&version);
  ResetForCompatibilityVersion(version);
}

void RunState::ResetForCompatibilityVersion(std::int32_t compatibilityVersion) {
  messageText.clear();
  messageChoiceValues = kMessageChoiceDefaults;
  musicValues = {0, 0};
  // Only the first window flag is reset; the other four keep their values, and choiceText is not
  // cleared here either.
  windowFlags[0] = 0;
  g_ReservedCommonEvent = -1;
  messageActive = 0;
  messageOwner = nullptr;
  messageOwnerValue = 0;
  choiceCursor = -1;
  choiceFlags = {0, 0};
  windowFlags2[1] = 0;
  // Version 202 gives 1 and -1, version 203 gives 0 and 0.
  compatibilityWords = compatibilityVersion <= kLastOldTextVersion ? std::array<std::int32_t, 2>{1, -1}
                                                                   : std::array<std::int32_t, 2>{0, 0};
  systemVariableValues = {0, 0};
  choiceCount = 0;
  cancelChoiceIndex = -1;
  choiceSettings = 0;
  choiceResult = 0;
  closeMessageRequest = 0;
  closeChoiceRequest = 0;
  messageFullyShown = 0;
  closeMessageWithChoice = 0;
  choiceOwner = nullptr;
  choiceOwnerIndent = 0;
}
