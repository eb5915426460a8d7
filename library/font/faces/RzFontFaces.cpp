// The installed faces: listing them, finding a face by name, and the
// existence test, on GDI's font enumeration.

#include <cstring>

#include "library/core/text/RzChar.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzText.h"
#include "library/font/faces/RzFontWinApi.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {
namespace {

// A list of 128-byte UTF-16 names: the caller's block of a fixed number of
// entries, or one of our own that grows as names arrive.
struct FaceNameList {
  // Names lie kFaceNameEntryUnits apart. For a growable list this stays null until the first name
  // arrives, and whoever declared the list frees the block.
  char16_t* entries;
  int capacity;  // entries the block holds
  int growable;
  // Tells a failed growth from a full caller's block. Both stop the enumeration, but only the
  // failed growth sets this.
  int allocationFailed;
};

// One enumeration run.
struct FaceEnumContext {
  FaceNameList* list;  // null: an existence test
  // Names stored so far, which is also the index of the next free entry.
  int count;
  int maximum;  // 0: none
  int japaneseOnly;
  int found;
  // Null lists every face. Otherwise GDI itself narrows the run to this name.
  const char16_t* faceFilter;
};

// One unit short of the 32 in lfFaceName, so the zeroed record keeps its terminator when the name
// is cut.
constexpr int kFaceFilterUnits = 31;
constexpr int kFirstGrowth = 64;

// The index is not checked. Callers stay below the run's count, or call MakeRoom first.
char16_t* Entry(FaceNameList* list, int index) {
  return list->entries + static_cast<std::ptrdiff_t>(index) * kFaceNameEntryUnits;
}

// Room for one more name; false when the caller's block is full or memory
// is short.
bool MakeRoom(FaceNameList* list, int count) {
  if (count < list->capacity) return true;
  if (list->growable == 0) return false;
  // Capacity doubles from 64 to 128, 256 and so on. The 65th distinct name finds count 64 equal to
  // capacity 64 and moves the list to 128 entries.
  const int capacity = list->capacity == 0 ? kFirstGrowth : list->capacity * 2;
  void* grown = Memory_Realloc(list->entries, static_cast<std::size_t>(capacity) * kFaceNameEntryBytes,
                               __FILE__, __LINE__);
  // The list still points at its earlier block here, so the names gathered before the failure can
  // still be read and freed.
  if (grown == nullptr) {
    list->allocationFailed = 1;
    return false;
  }
  list->entries = static_cast<char16_t*>(grown);
  list->capacity = capacity;
  return true;
}

// GDI lists the vertical variant of a face under the same name with a leading @. Listings and the
// existence test both pass over these.
bool IsVertical(const char16_t* name) { return name[0] == u'@'; }

// Steps 2 to 4 of a listing: 1 goes on, 0 stops the enumeration.
int AddName(FaceEnumContext* context, const char16_t* fullName) {
  if (IsVertical(fullName)) return 1;
  // GDI can report one face several times, for instance once per charset, so a name already stored
  // is skipped without being counted.
  for (int i = 0; i < context->count; ++i)
    if (WideText_Compare(Entry(context->list, i), fullName) == 0) return 1;
  if (!MakeRoom(context->list, context->count)) return 0;
  WideText_CopyBounded(Entry(context->list, context->count), kFaceNameEntryBytes, fullName);
  ++context->count;
  // The test follows the store, so with a maximum of 16 the 16th name is kept and the enumeration
  // then ends.
  if (context->maximum > 0 && context->count >= context->maximum) return 0;
  return 1;
}

// Used when matchFlag is 0. It needs a list in the context, because AddName reads it without a
// check.
int Font_Win_EnumFaceCallback(const gdi::LOGFONTW* font, const gdi::TEXTMETRICW* /*metrics*/,
                              gdi::DWORD fontType, gdi::LPARAM parameter) {
  auto* context = reinterpret_cast<FaceEnumContext*>(parameter);
  const auto* record = reinterpret_cast<const gdi::ENUMLOGFONTEXW*>(font);
  // The script name is compared as text with two spellings. A face reported under another
  // spelling, or one that is not TrueType, is passed over and the run goes on.
  if (context->japaneseOnly != 0) {
    const bool trueType = (fontType & gdi::TRUETYPE_FONTTYPE) != 0;
    const bool japanese = WideText_Compare(record->elfScript, u"日本語") == 0 ||
                          WideText_Compare(record->elfScript, u"日文") == 0;
    if (!trueType || !japanese) return 1;
  }
  return AddName(context, record->elfFullName);
}

int Font_Win_EnumFaceMatchCallback(const gdi::LOGFONTW* font, const gdi::TEXTMETRICW* /*metrics*/,
                                   gdi::DWORD /*fontType*/, gdi::LPARAM parameter) {
  auto* context = reinterpret_cast<FaceEnumContext*>(parameter);
  const auto* record = reinterpret_cast<const gdi::ENUMLOGFONTEXW*>(font);
  // Without a list there is nothing to store. GDI has already filtered by name and charset, so one
  // report without the @ is enough to answer yes.
  if (context->list == nullptr) {
    if (!IsVertical(record->elfFullName)) context->found = 1;
    return 1;
  }
  return AddName(context, record->elfFullName);
}

// matchFlag picks both the charset and the callback. The results come back only through the
// context, as the return value is 0 even when the enumeration could not run.
int Font_Win_EnumFaces(FaceEnumContext* context, int matchFlag, int charset) {
  WinApi_EnsureBound();
  win32::HDC dc = g_WinApi.GetDC != nullptr ? g_WinApi.GetDC(nullptr) : nullptr;
  gdi::LOGFONTW font{};
  // Without matchFlag, or with a negative id, every charset is enumerated. With matchFlag and id
  // 1, only faces supporting SHIFTJIS_CHARSET are.
  font.lfCharSet = matchFlag != 0 && charset >= 0 ? Font_Win_GdiCharset(charset) : gdi::DEFAULT_CHARSET;
  if (context->faceFilter != nullptr)
    WideText_CopyChars(font.lfFaceName, sizeof(font.lfFaceName), context->faceFilter, kFaceFilterUnits);
  WinApi_EnumFontFamiliesEx(dc, &font,
                            matchFlag != 0 ? &Font_Win_EnumFaceMatchCallback : &Font_Win_EnumFaceCallback,
                            reinterpret_cast<gdi::LPARAM>(context), 0);
  if (dc != nullptr && g_WinApi.ReleaseDC != nullptr) g_WinApi.ReleaseDC(nullptr, dc);
  return 0;
}

// A run into `list`, or into a list of our own when it is null (only the
// count is kept). The existence test has no list. Failing to grow a list
// of our own is reported through `allocationFailed`.
int Font_EnumFaceNamesRun(int matchFlag, const char16_t* face, FaceNameList* list, int maximum,
                          int japaneseOnly, int charset, int existenceTest, int* allocationFailed) {
  // The Japanese-only filter is dropped for matching runs, whose callback does not look at it.
  FaceEnumContext context{nullptr, 0, maximum, matchFlag == 0 ? japaneseOnly : 0, 0, face};
  if (existenceTest != 0) {
    context.maximum = 0;
    // The flag is fixed at 1 here because only the matching callback copes with a null list.
    Font_Win_EnumFaces(&context, 1, charset);
    return context.found;
  }
  // Even a run that only counts must store its names, since duplicates are found by comparing with
  // those already kept.
  FaceNameList ownList{nullptr, 0, 1, 0};
  context.list = list != nullptr ? list : &ownList;
  Font_Win_EnumFaces(&context, matchFlag, charset);
  if (allocationFailed != nullptr) *allocationFailed = context.list->allocationFailed;
  // Only the run's own block is freed here. Entries of a list passed in stay with the caller, also
  // after a failure.
  if (ownList.entries != nullptr) Memory_Free(ownList.entries);
  return context.count;
}

}  // namespace

// Maps the library's charset ids 0 to 7 to GDI's values, for example 1 to SHIFTJIS_CHARSET and 4
// to GB2312_CHARSET. Ids outside that range give DEFAULT_CHARSET.
std::uint8_t Font_Win_GdiCharset(int charsetId) {
  static constexpr std::uint8_t kGdiCharsets[] = {
      gdi::DEFAULT_CHARSET, gdi::SHIFTJIS_CHARSET, gdi::HANGUL_CHARSET, gdi::CHINESEBIG5_CHARSET,
      gdi::GB2312_CHARSET,  gdi::ANSI_CHARSET,     gdi::ANSI_CHARSET,   gdi::DEFAULT_CHARSET};
  return charsetId >= 0 && charsetId < 8 ? kGdiCharsets[charsetId] : gdi::DEFAULT_CHARSET;
}

// With a block the result is at most maximum, so a result equal to maximum may mean that more
// faces exist. With null names and a maximum of 0 the distinct matches are counted without limit,
// which gives the size for a second call.
int Font_CountFaceNameMatches(char16_t* names, int maximum, const char16_t* face, int charset) {
  FaceNameList callerList{names, maximum, 0, 0};
  return Font_EnumFaceNamesRun(1, face, names != nullptr ? &callerList : nullptr, maximum, 0, charset, 0,
                               nullptr);
}

// Gives the number of names, 0 or 1 for the existence test, or -1 when memory is short. The names
// go out kNarrowFaceNameBytes apart, so the block needs room for maximum entries. A maximum of 0
// sets no limit.
int Font_EnumFaceNames(char* names, int maximum, int japaneseOnly, int matchFlag, int charset,
                       const char* face, int existenceTest) {
  CharCode_InitDefaults();
  // The face filter in the wide code page.
  char16_t* wideFace = nullptr;
  if (face != nullptr) {
    // The first conversion has no output and only measures. The block is at least 2 bytes, enough
    // for a lone UTF-16 terminator.
    const int bytes = CharCode_ConvertString(face, -1, g_NarrowCodePage, nullptr, 0x7FFFFFFF, kCodePageUtf16);
    wideFace = static_cast<char16_t*>(
        Memory_Alloc(static_cast<std::size_t>(bytes > 2 ? bytes : 2), __FILE__, __LINE__));
    if (wideFace == nullptr) return -1;
    CharCode_ConvertString(face, -1, g_NarrowCodePage, wideFace, bytes > 2 ? bytes : 2, kCodePageUtf16);
  }
  FaceNameList list{nullptr, 0, 1, 0};
  int allocationFailed = 0;
  const int count = Font_EnumFaceNamesRun(matchFlag, wideFace, names != nullptr ? &list : nullptr, maximum,
                                          japaneseOnly, charset, existenceTest, &allocationFailed);
  // For an existence test the count is only a yes or no and the list is empty, so there are no
  // entries to convert.
  if (names != nullptr && existenceTest == 0) {
    for (int i = 0; i < count; ++i)
      CharCode_ConvertString(Entry(&list, i), -1, kCodePageUtf16,
                             names + static_cast<std::ptrdiff_t>(i) * kNarrowFaceNameBytes,
                             kNarrowFaceNameBytes, g_NarrowCodePage);
  }
  if (list.entries != nullptr) Memory_Free(list.entries);
  if (wideFace != nullptr) Memory_Free(wideFace);
  // A growth failure overrides the count, although the names gathered before it have already been
  // written out.
  return allocationFailed != 0 ? -1 : count;
}

// The charset passed is unused because matchFlag is 0. This is the only listing that can ask for
// Japanese TrueType faces alone.
int Font_ListFaceNames(char* names, int maximum, int japaneseOnly) {
  return Font_EnumFaceNames(names, maximum, japaneseOnly, 0, 0, nullptr, 0);
}

int Font_ListFaceNamesByCharset(char* names, int maximum, int charset) {
  return Font_EnumFaceNames(names, maximum, 0, 1, charset, nullptr, 0);
}

int Font_ListFaceNamesLike(char* names, int maximum, const char* face, int charset) {
  return Font_EnumFaceNames(names, maximum, 0, 1, charset, face, 0);
}

// 1 when installed and 0 when not, but -1 when there is no memory to convert the name, so compare
// with 1 rather than testing for nonzero.
int Font_IsFaceInstalled(const char* face, int charset) {
  return Font_EnumFaceNames(nullptr, 0, 0, 1, charset, face, 1);
}

}  // namespace RuZiv
