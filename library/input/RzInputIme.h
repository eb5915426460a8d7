#pragma once
// The window's input method: whether it is on, the composition it reports
// (text, clauses, attributes, cursor), its candidate list, and the drawing
// of the composition under the active input string.
//
// The flags the window procedure reads (on, open, composing, the
// activation refresh) are g_ImeFlags (RzInput.h); the rest is kept here.
// Candidate lists come from the input method's notifications; this
// platform has no text-services framework, so no UI-element sink replaces
// them.

#include <cstdint>

namespace RuZiv {

inline constexpr int kImeCompositionUnits = 512;
inline constexpr int kImeMaxClauses = 1024;
inline constexpr int kImeMaxAttributes = 1024;

struct ImeState {
  // Set while the active input string takes more than single-byte
  // characters.
  int stringWantsIme;
  // The window's input context while it is detached.
  void* savedContext;
  char16_t composition[kImeCompositionUnits];
  // In characters (a surrogate pair counts once).
  int cursor;
  std::int32_t clauses[kImeMaxClauses];
  int clauseCount;
  std::uint8_t attributes[kImeMaxAttributes];
  int attributeCount;
  // A copy of the candidate list in the input method's layout (six int32
  // fields, the offsets, the strings), or null.
  std::uint8_t* candidates;
  std::uint32_t candidateBytes;
  // The font of the composition drawing; -1 is the default font.
  int drawFont;
};

extern ImeState g_ImeState;

// Clears the composition and the candidates (not the on/off state) and
// detaches the window's input context when the input method is off.
int Ime_Init();
// Allows (non-zero) or forbids (0) the input method and applies it. 0.
int Ime_SetEnabled(int allowed);
// The setting last made; 0 until the first call.
int Ime_IsEnabled();
// Applies the state: on when allowed or wanted by the input string;
// `force` applies it even when nothing changed.
int Ime_SetEnabledInternal(int force);
// Marks whether the active input string wants the input method (without
// applying it).
void Ime_SetStringWantsIme(int wants);
// The window's input context (released with ImmReleaseContext); null when
// it is detached or imm32 is missing.
void* Ime_GetContext(void* window);
// Tells the input method where the composition goes: the line of `height`
// pixels at (x, y) of the game's screen, so that the system's own windows
// open beside the text being typed. Nothing while the input method is off.
void Ime_SetCompositionArea(int x, int y, int height);
// Cancels a composition under way when the input method is on and open.
void Ime_CancelComposition();
void Ime_FreeCandidates();
// The activation refresh's steps, when one is pending. 0.
int Ime_RunRefresh();
// The window procedure's input-method messages: the procedure's result.
std::intptr_t Ime_OnMessage(void* window, unsigned message, std::uintptr_t parameter,
                            std::intptr_t secondParameter);

// Draws the composition at (x, y) inside the drawing area, and the
// candidate window when `withCandidates` is set and a list exists, with at
// most `pageSize` rows. 0, or -1 when memory is short.
int Ime_DrawComposition(int x, int y, int pageSize, int withCandidates);
// Frees the layout buffer the composition drawing keeps.
void Ime_FreeDrawBuffer();

}  // namespace RuZiv
