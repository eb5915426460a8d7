/*
 * Keeps the state of an input method and answers the Imm calls from it. The program's side reads
 * and changes this state through a context handle, while functions such as Compose, Commit and
 * ShowCandidates play the user's side. Those update the state first and return the window messages
 * that announce it, so a handler that queries on receiving one finds the new values. One context
 * serves all windows, and a window can be cut off from it by a null association or by
 * EnableForWindow. SDL's text input is started and stopped to match.
 */
#include "platform/imm/imm.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/win32/system/clock.h"

namespace imm {
namespace {

// The one input context. Compose sets composing, and Commit and EndComposition clear it; it
// decides whether a start message is due.
struct Context {
  // The status the context reports.
  bool open = false;
  // A switch the user made that the context reports from `answerAt` on.
  bool switchPending = false;
  // The status that will be reported once answerAt is reached; it counts only while switchPending
  // is set.
  bool switchedOpen = false;
  // A GetTickCount time, which wraps around, so it must be compared by difference and not by size.
  DWORD answerAt = 0;
  bool composing = false;
  std::u16string composition;
  // Clause boundaries as unit offsets into the composition, from 0 up to its length.
  std::vector<std::int32_t> clauses;
  std::vector<std::uint8_t> attributes;
  std::int32_t cursor = 0;
  // The last committed text. It stays readable until the next Commit or Reset.
  std::u16string result;
  bool hasCandidates = false;
  Candidates candidates;
  // Every ImmNotifyIME call made with a valid handle, in order, including those that were refused.
  // Only Reset empties it.
  std::vector<Notification> notifications;
};

// All shared state behind one mutex. The mutex is not recursive, so code that holds it must not
// call the exported functions, which lock it themselves.
struct Manager {
  std::mutex mutex;
  Context context;
  // Windows whose context was changed; the others have the one context.
  std::map<HWND, HIMC> associations;
  // Windows whose input method was switched off.
  std::set<HWND> disabled;
  // The last area passed on to SDL, empty until there was one.
  std::optional<win32::RECT> textInputRectangle;
};

Manager& TheManager() {
  static Manager manager;
  return manager;
}

// The handle is simply the address of the context, which stays the same for the life of the
// program, so taking it needs no lock.
HIMC TheHandle() { return &TheManager().context; }

// The context a handle names, or null.
Context* ContextOf(HIMC handle) { return handle == TheHandle() ? &TheManager().context : nullptr; }

// Copies what fits and answers the bytes copied, or the bytes needed when
// `bytes` is 0.
LONG CopyOut(const void* data, std::size_t size, void* buffer, DWORD bytes) {
  // A call with 0 bytes asks for the size. No terminator is copied or counted, so a three-unit
  // text answers 6.
  if (bytes == 0 || buffer == nullptr) return static_cast<LONG>(size);
  const std::size_t copied = std::min<std::size_t>(size, bytes);
  if (copied > 0) std::memcpy(buffer, data, copied);
  return static_cast<LONG>(copied);
}

void SetComposition(Context& c, const Composition& composition) {
  const auto length = static_cast<std::int32_t>(composition.text.size());
  c.composition = composition.text;
  // Without clauses the whole text becomes one, so a five-unit text gets the boundaries 0 and 5.
  c.clauses = composition.clauses.empty() ? std::vector<std::int32_t>{0, length} : composition.clauses;
  c.attributes = composition.attributes;
  // Keeps one attribute for each unit: missing ones are filled with ATTR_INPUT and extra ones
  // dropped.
  c.attributes.resize(composition.text.size(), ATTR_INPUT);
  c.cursor = std::clamp(composition.cursor, 0, length);
}

void ClearComposition(Context& c) { SetComposition(c, Composition{}); }

// The user's switch becomes the reported status once its time has come.
void SettleOpenStatus(Context& c) {
  // The signed difference stays right when the tick count wraps. With answerAt at 0xFFFFFFF0 and a
  // count of 5 the difference is 21, so the time has come, although 5 is the smaller number.
  if (!c.switchPending || static_cast<std::int32_t>(win32::GetTickCount() - c.answerAt) < 0) return;
  c.open = c.switchedOpen;
  c.switchPending = false;
}

// Under the lock.
HIMC ContextOfWindow(Manager& m, HWND window) {
  // A window may be associated with null, which is returned as it is and means no input method.
  // Only a window without an entry falls back to the shared context.
  const auto found = m.associations.find(window);
  return found != m.associations.end() ? found->second : &m.context;
}

// Under the lock. SDL's text input runs while the window whose state just
// changed (the program has one) lets the input method compose.
void FollowWindow(Manager& m, HWND window) {
  const bool wanted = !m.disabled.contains(window) && ContextOfWindow(m, window) != nullptr;
  // SDL is called only when its state has to change, so repeated calls for the same window do not
  // restart text input.
  if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

bool SameRect(const win32::RECT& a, const win32::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

WPARAM LastUnit(const std::u16string& text) { return text.empty() ? 0 : text.back(); }

constexpr LPARAM kCompositionParts = GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS;

// Lays the candidates out as one block: the header, an offset for each text counted from the start
// of the block, then the texts. For texts of 2 and 1 units the offsets take 8 bytes and the texts
// 6 and 4, so the block is 18 bytes longer than the header and the texts start 8 and 14 bytes
// after it.
std::vector<std::uint8_t> CandidateBlock(const Candidates& candidates) {
  const std::size_t count = candidates.texts.size();
  std::size_t size = kCandidateListHeaderBytes + count * sizeof(DWORD);
  for (const std::u16string& text : candidates.texts) size += (text.size() + 1) * sizeof(char16_t);
  // The zero fill supplies the terminators, since the loop below copies only the units themselves.
  std::vector<std::uint8_t> block(size, 0);
  const DWORD header[6] = {static_cast<DWORD>(size), 1, static_cast<DWORD>(count), candidates.selection,
                           candidates.pageStart, candidates.pageSize};
  std::memcpy(block.data(), header, sizeof header);
  std::size_t offset = kCandidateListHeaderBytes + count * sizeof(DWORD);
  for (std::size_t i = 0; i < count; ++i) {
    const auto start = static_cast<DWORD>(offset);
    std::memcpy(block.data() + kCandidateListHeaderBytes + i * sizeof(DWORD), &start, sizeof start);
    const std::u16string& text = candidates.texts[i];
    std::memcpy(block.data() + offset, text.data(), text.size() * sizeof(char16_t));
    offset += (text.size() + 1) * sizeof(char16_t);
  }
  return block;
}

}  // namespace

HIMC ImmGetContext(HWND window) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  return ContextOfWindow(m, window);
}

// Nothing is counted or freed, so releasing only tells whether the handle is the known one.
BOOL ImmReleaseContext(HWND /*window*/, HIMC context) { return ContextOf(context) != nullptr; }

HIMC ImmAssociateContext(HWND window, HIMC context) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  const auto found = m.associations.find(window);
  // The earlier association is returned so that a caller who passes null can later put it back.
  const HIMC previous = found != m.associations.end() ? found->second : TheHandle();
  m.associations[window] = context;
  FollowWindow(m, window);
  return previous;
}

LONG ImmGetCompositionStringW(HIMC handle, DWORD part, void* buffer, DWORD bytes) {
  std::lock_guard lock(TheManager().mutex);
  const Context* c = ContextOf(handle);
  if (c == nullptr) return IMM_ERROR_GENERAL;
  switch (part) {
    case GCS_COMPSTR:
      return CopyOut(c->composition.data(), c->composition.size() * sizeof(char16_t), buffer, bytes);
    case GCS_RESULTSTR:
      return CopyOut(c->result.data(), c->result.size() * sizeof(char16_t), buffer, bytes);
    case GCS_COMPATTR:
      return CopyOut(c->attributes.data(), c->attributes.size(), buffer, bytes);
    case GCS_COMPCLAUSE:
      return CopyOut(c->clauses.data(), c->clauses.size() * sizeof(std::int32_t), buffer, bytes);
    case GCS_CURSORPOS:
      // The cursor is the return value itself; the buffer is not touched.
      return c->cursor;
    default:
      return IMM_ERROR_NODATA;
  }
}

BOOL ImmSetCompositionStringW(HIMC handle, DWORD index, const void* composition, DWORD compositionBytes,
                              const void* /*reading*/, DWORD /*readingBytes*/) {
  std::lock_guard lock(TheManager().mutex);
  Context* c = ContextOf(handle);
  // Only setting the composition string is supported. A null pointer is accepted with 0 bytes,
  // which empties the composition.
  if (c == nullptr || index != SCS_SETSTR || (composition == nullptr && compositionBytes != 0)) return 0;
  Composition set;
  // The size arrives in bytes and is halved into units, so 6 bytes give three units.
  set.text.assign(static_cast<const char16_t*>(composition), compositionBytes / sizeof(char16_t));
  set.cursor = static_cast<std::int32_t>(set.text.size());
  SetComposition(*c, set);
  return 1;
}

BOOL ImmNotifyIME(HIMC handle, DWORD action, DWORD index, DWORD value) {
  std::lock_guard lock(TheManager().mutex);
  Context* c = ContextOf(handle);
  if (c == nullptr) return 0;
  // Recorded before the action is examined, so unsupported actions appear in Notifications() too.
  c->notifications.push_back({action, index, value});
  switch (action) {
    case NI_COMPOSITIONSTR:
      if (index != CPS_CANCEL) return 0;
      // The text goes but composing stays set, so a later EndComposition still announces the end.
      ClearComposition(*c);
      return 1;
    case NI_SETCANDIDATE_PAGESIZE:
      c->candidates.pageSize = value;
      return 1;
    case NI_SETCANDIDATE_PAGESTART:
      c->candidates.pageStart = value;
      return 1;
    default:
      return 0;
  }
}

BOOL ImmSetCompositionWindow(HIMC handle, const COMPOSITIONFORM* form) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  if (ContextOf(handle) == nullptr || form == nullptr) return 0;
  win32::RECT area{};
  if ((form->dwStyle & CFS_RECT) != 0) {
    area = form->rcArea;
  } else if ((form->dwStyle & (CFS_POINT | CFS_FORCE_POSITION)) != 0) {
    // A point becomes a rectangle of one by one, so both styles go through the same comparison and
    // the same SDL call.
    area = {form->ptCurrentPos.x, form->ptCurrentPos.y, form->ptCurrentPos.x + 1, form->ptCurrentPos.y + 1};
  } else {
    // Other styles name no position, so they succeed and leave the last rectangle in force.
    return 1;
  }
  // Only a change goes to SDL: the system's input method hears of each.
  if (m.textInputRectangle && SameRect(*m.textInputRectangle, area)) return 1;
  // SDL takes a position and a size where RECT has edges. Width and height are raised to at least
  // 1, so an empty or reversed area still marks a place.
  SDL_Rect rectangle{area.left, area.top, std::max<int>(area.right - area.left, 1),
                     std::max<int>(area.bottom - area.top, 1)};
  SDL_SetTextInputRect(&rectangle);
  // The area is stored as the caller gave it, before the size was raised, so that the same request
  // compares equal next time.
  m.textInputRectangle = area;
  return 1;
}

BOOL ImmGetOpenStatus(HIMC handle) {
  std::lock_guard lock(TheManager().mutex);
  Context* c = ContextOf(handle);
  if (c == nullptr) return 0;
  // No timer applies a delayed switch; it takes effect at the first query after its time.
  SettleOpenStatus(*c);
  return c->open ? 1 : 0;
}

BOOL ImmSetOpenStatus(HIMC handle, BOOL open) {
  std::lock_guard lock(TheManager().mutex);
  Context* c = ContextOf(handle);
  if (c == nullptr) return 0;
  c->open = open != 0;
  // The program's own setting overrides a switch of the user's that is still waiting.
  c->switchPending = false;
  return 1;
}

DWORD ImmGetCandidateListW(HIMC handle, DWORD /*index*/, CANDIDATELIST* list, DWORD bytes) {
  std::lock_guard lock(TheManager().mutex);
  const Context* c = ContextOf(handle);
  if (c == nullptr || !c->hasCandidates) return 0;
  const std::vector<std::uint8_t> block = CandidateBlock(c->candidates);
  if (bytes == 0) return static_cast<DWORD>(block.size());
  // Unlike the composition strings, the list is never cut: a buffer that is too small gets nothing
  // and the answer is 0.
  if (list == nullptr || bytes < block.size()) return 0;
  std::memcpy(list, block.data(), block.size());
  return static_cast<DWORD>(block.size());
}

// Separate from the association: enabling a window that is associated with null still leaves it
// without an input method. The return value is the earlier setting, 1 for a window never disabled.
BOOL EnableForWindow(HWND window, BOOL enable) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  const BOOL previous = m.disabled.contains(window) ? 0 : 1;
  if (enable != 0) {
    m.disabled.erase(window);
  } else {
    m.disabled.insert(window);
  }
  FollowWindow(m, window);
  return previous;
}

bool ComposesIn(HWND window) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  return !m.disabled.contains(window) && ContextOfWindow(m, window) != nullptr;
}

std::optional<win32::RECT> TextInputRectangle() {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  return m.textInputRectangle;
}

std::vector<Announcement> Compose(const Composition& composition) {
  std::lock_guard lock(TheManager().mutex);
  Context& c = TheManager().context;
  std::vector<Announcement> messages;
  // The start is announced only when no composition is running, so a first call returns two
  // messages and the next one returns only the update.
  if (!c.composing) messages.push_back({win32::WM_IME_STARTCOMPOSITION, 0, 0});
  c.composing = true;
  SetComposition(c, composition);
  messages.push_back({win32::WM_IME_COMPOSITION, LastUnit(c.composition), kCompositionParts});
  return messages;
}

std::vector<Announcement> Commit(std::u16string_view result) {
  std::lock_guard lock(TheManager().mutex);
  Context& c = TheManager().context;
  std::vector<Announcement> messages;
  // Text can be committed without a composition before it; the start message is added so that the
  // window still sees a complete sequence.
  if (!c.composing) messages.push_back({win32::WM_IME_STARTCOMPOSITION, 0, 0});
  c.result = result;
  // The composition is emptied while the result stays, so a handler of the message below reads the
  // result and an empty composition.
  ClearComposition(c);
  c.hasCandidates = false;
  messages.push_back({win32::WM_IME_COMPOSITION, LastUnit(c.result), GCS_RESULTSTR | kCompositionParts});
  messages.push_back({win32::WM_IME_ENDCOMPOSITION, 0, 0});
  c.composing = false;
  return messages;
}

std::vector<Announcement> EndComposition() {
  std::lock_guard lock(TheManager().mutex);
  Context& c = TheManager().context;
  if (!c.composing) return {};
  ClearComposition(c);
  c.hasCandidates = false;
  c.composing = false;
  return {{win32::WM_IME_ENDCOMPOSITION, 0, 0}};
}

std::vector<Announcement> ShowCandidates(const Candidates& candidates) {
  std::lock_guard lock(TheManager().mutex);
  Context& c = TheManager().context;
  // A list already on show is announced as changed, and a new one as opened.
  const WPARAM command = c.hasCandidates ? IMN_CHANGECANDIDATE : IMN_OPENCANDIDATE;
  c.hasCandidates = true;
  c.candidates = candidates;
  return {{win32::WM_IME_NOTIFY, command, 1}};
}

std::vector<Announcement> CloseCandidates() {
  std::lock_guard lock(TheManager().mutex);
  Context& c = TheManager().context;
  if (!c.hasCandidates) return {};
  c.hasCandidates = false;
  return {{win32::WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1}};
}

std::vector<Announcement> SetOpenByUser(bool open, DWORD answerAfterMs) {
  std::lock_guard lock(TheManager().mutex);
  Context& c = TheManager().context;
  // Compared with where the status is heading, so repeating a waiting switch does nothing, while
  // switching back replaces it.
  if ((c.switchPending ? c.switchedOpen : c.open) == open) return {};
  c.switchPending = answerAfterMs != 0;
  if (answerAfterMs == 0) c.open = open;
  c.switchedOpen = open;
  // With a tick count of 1000 and a delay of 200, ImmGetOpenStatus keeps giving the old status
  // until 1200, although the notification is returned at once.
  c.answerAt = win32::GetTickCount() + answerAfterMs;
  return {{win32::WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0}};
}

bool IsComposing() {
  std::lock_guard lock(TheManager().mutex);
  return TheManager().context.composing;
}

std::vector<Notification> Notifications() {
  std::lock_guard lock(TheManager().mutex);
  return TheManager().context.notifications;
}

void Reset() {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  // Assigned in place, so the context keeps its address and handles already given out stay valid.
  m.context = Context{};
  m.associations.clear();
  m.disabled.clear();
  m.textInputRectangle.reset();
  // With no window disabled or associated with null any more, text input has to be running again.
  if (SDL_IsTextInputActive() != SDL_TRUE) SDL_StartTextInput();
}

}  // namespace imm
