// System strings: texts of the running engine, by number.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/system/clipboard_text.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/interpreter_hooks.h"
#include "game/shell/state/key_assignment.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::int32_t kFirstKeyNameString = 1;  // keyboard keys of buttons 0-2: 1-3
constexpr std::int32_t kFirstPadNameString = 4;  // pad buttons of buttons 0-2: 4-6
constexpr std::int32_t kHeroGraphicString = 10;  // party members 1-5: 11-15
constexpr std::int32_t kFirstChoiceString = 40;  // choices 1-10: 40-49
constexpr char kClipboardMarker[] = "<CLIPBOARD START>";

// ClipBoard_Use of 1 or more opens the system clipboard to ReadClipboard and WriteClipboard; 0 or
// a negative value closes it.
bool ClipboardAllowed() { return g_GameIni.ClipBoard_Use >= 1; }

// Replaces every `from` by `to` again and again until none is left.
std::string ReplaceUntilGone(std::string text, std::string_view from, std::string_view to) {
  // Each search starts again at the beginning, so a match that a replacement has just formed is
  // found too: with "//" and "/", "a///b" becomes "a//b" and then "a/b". The loop ends only if
  // `to` does not contain `from` and `from` is not empty, so a new caller must keep to both.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from)) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A folder separator may arrive as the stored backslash code or doubled;
// either way the name takes a single slash.
std::string NormaliseGraphicName(std::string name) {
  // The codes go first, because two of them in a row, or one beside a slash, leave "//" behind,
  // which the second pass then folds into one slash.
  name = ReplaceUntilGone(std::move(name), std::string_view("\x01\x02\x01", 3), "/");
  return ReplaceUntilGone(std::move(name), "//", "/");
}

// The party member whose graphic file system string n names: the hero (0)
// for 10, member n - 10 for 11-15; none below 10.
std::optional<std::int32_t> MemberOfString(std::int32_t number) {
  // There is no upper limit here: 13 gives member 3, and 60 gives member 50. Callers therefore
  // handle their own numbers first and leave it to the scene to answer for a member it does not
  // have.
  if (number < kHeroGraphicString) return std::nullopt;
  return number - kHeroGraphicString;
}

std::string ReadClipboard() {
  // The marker stands in for the text in two cases: while the clipboard still holds the non-empty
  // text noted in g_ClipboardStartText, and while the last text written through WriteClipboard is
  // not empty.
  if ((!g_ClipboardStartText.empty() && g_ClipboardStartText == GetClipboardText()) ||
      !g_LastClipboardWrite.empty()) {
    return kClipboardMarker;
  }
  // The clipboard has moved on from the start text, so that text is forgotten. If the same text is
  // copied again later, it is returned as it is and not as the marker.
  g_ClipboardStartText.clear();
  // The last write is known to be empty at this point, so with the clipboard closed the result is
  // an empty string.
  return ClipboardAllowed() ? GetClipboardText() : g_LastClipboardWrite;
}

void WriteClipboard(std::string text) {
  // The text is kept whether or not the clipboard is open, since ReadClipboard looks at it: a
  // non-empty write makes later reads give the marker, and an empty write ends that.
  g_LastClipboardWrite = std::move(text);
  if (ClipboardAllowed()) SetClipboardText(g_LastClipboardWrite);
}

// The first line of the last error report with its line feed.
std::string LastErrorFirstLine() {
  const std::string& text = g_RunState.lastErrorText;
  const std::size_t end = text.find('\n');
  // The result ends with a line feed in either case: "a\nb" gives "a\n", "a" gives "a\n", and an
  // empty report gives a lone line feed.
  return end == std::string::npos ? text + "\n" : text.substr(0, end + 1);
}

}  // namespace

std::string VariableStore::GetSystemString(std::int32_t number) {
  switch (number) {
    case 1:
    case 2:
    case 3:
      return GetKeyAssignmentName(number - kFirstKeyNameString, true);
    case 4:
    case 5:
    case 6:
      return GetKeyAssignmentName(number - kFirstPadNameString, false);
    case 20:
      return g_GameIni.Proxy;
    case 21:
      return g_GameIni.ProxyPort;
    case 25:
      return g_RunState.texts[2];
    case 26:
    case 27:
      // 26 and 27 are elements 0 and 1.
      return g_SystemState.messageWrapTexts[static_cast<std::size_t>(number - 26)];
    case 30:
      return g_SystemState.panoramaImageName;
    case 31:
      return g_SystemState.fogImageName;
    case 33:
      return g_SystemState.bgmName;
    case 34:
      return g_SystemState.bgsName;
    case 51:
      return g_RunState.gameOwnText;
    case 52:
      return g_BaseFolder;
    case 54:
      return LastErrorFirstLine();
    case 55:
      return g_InterpreterHooks.callChain(g_RunState.g_CurrentInterpreter, false);
    case 57:
      return ReadClipboard();
    default:
      break;
  }
  // This range is tested before the party members, because MemberOfString would take 40 as member
  // 30.
  if (number >= kFirstChoiceString && number < kFirstChoiceString + 10) {
    return g_RunState.workStrings[static_cast<std::size_t>(number - kFirstChoiceString)];
  }
  // What is left from 10 up is asked of the scene as a party member. A null answer, like a number
  // below 10, ends in the empty string.
  if (const std::optional<std::int32_t> member = MemberOfString(number)) {
    const std::string* name = g_LiveGameHooks.scene.characterGraphic(VariableIdRange::PartyField, *member);
    if (name != nullptr) return *name;
  }
  return {};
}

void VariableStore::SetSystemString(std::int32_t number, std::string text) {
  switch (number) {
    case 20:
      g_GameIni.Proxy = std::move(text);
      return;
    case 21:
      g_GameIni.ProxyPort = std::move(text);
      return;
    case 26:
    case 27:
      g_SystemState.messageWrapTexts[static_cast<std::size_t>(number - 26)] = std::move(text);
      return;
    case 30:
      g_SystemState.panoramaImageName = std::move(text);
      // The flag is raised on every write, even when the new name equals the old one. The fog case
      // below works in the same way.
      g_RunState.panoramaChanged = 1;
      return;
    case 31:
      g_SystemState.fogImageName = std::move(text);
      g_RunState.fogChanged = 1;
      return;
    case 51:
      g_RunState.gameOwnText = std::move(text);
      return;
    case 57:
      WriteClipboard(std::move(text));
      return;
    default:
      break;
  }
  // Numbers without a case above end here as well. Those below 10, such as the key names 1-6, are
  // dropped; those from 10 up are passed on as party members, with the folder separators in the
  // name made uniform first.
  if (const std::optional<std::int32_t> member = MemberOfString(number)) {
    g_LiveGameHooks.scene.chooseCharacterGraphic(VariableIdRange::PartyField, *member,
                                                 NormaliseGraphicName(std::move(text)), false);
  }
}
