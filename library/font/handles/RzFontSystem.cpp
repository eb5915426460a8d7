// The font system's start and stop, the reset that deletes every font,
// and the restore that makes every font again after a lost device.

#include <cstring>

#include "library/core/text/RzChar.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzText.h"
#include "library/core/window/RzWindow.h"
#include "library/font/handles/RzFontDataImage.h"
#include "library/font/handles/RzFontFallback.h"
#include "library/font/glyphs/RzFontGlyphPixels.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {

std::int32_t g_FontSystemInitialized = 0;
std::uint16_t g_WideIdeographicSpace = 0;

namespace {

// What a face font is made from, kept across its deletion.
struct FaceFontParams {
  char16_t face[kFontFaceUnits];
  int size;
  int thickness;
  FontType type;
  int charset;
  int edgeSize;
  int italic;
};

FaceFontParams ParamsOf(const FontHandleData& font) {
  FaceFontParams params{};
  WideText_CopyBounded(params.face, sizeof(params.face), font.wideFaceName);
  params.size = font.metrics.size;
  params.thickness = font.metrics.thickness;
  params.type = font.type;
  params.charset = font.metrics.charset;
  params.edgeSize = font.edgeSize;
  params.italic = font.metrics.italic;
  return params;
}

// Makes a face font again under its handle value; a failure leaves the
// handle deleted.
void RecreateFaceFont(int handle, const FaceFontParams& p) {
  Handle_Delete(handle);
  if (g_WindowState.active == 0 && g_WindowState.activating == 0) Window_WaitWhileInactive();
  if (Handle_Create(kHandleType_Font, 0, handle) == -1) return;
  const FontCreateSettings settings = g_FontCreateSettings;
  if (Font_CreateFromFace(p.type, &settings, handle, p.face, p.size, p.thickness, p.charset, p.edgeSize,
                          p.italic, 0) < 0)
    Handle_Delete(handle);
}

// Makes a data-image font again under its handle value from a copy of its
// image; a failed creation leaves the handle deleted. Without memory for
// the copy the font stays as it is (false): deleting it would lose the
// only image it can be made from.
bool RecreateDataImageFont(int handle, const FontHandleData& font) {
  const int imageSize = font.dataImageSize;
  const int edgeSize = font.edgeSize;
  void* copy = Memory_Alloc(static_cast<std::size_t>(imageSize), __FILE__, __LINE__);
  if (copy == nullptr) {
    Log_Add(u"フォントファイルイメージを一時的に保存するメモリ領域の確保に失敗しました\n");
    return false;
  }
  std::memcpy(copy, font.dataImage, static_cast<std::size_t>(imageSize));
  Handle_Delete(handle);
  if (Handle_Create(kHandleType_Font, 0, handle) != -1) {
    const FontCreateSettings settings = g_FontCreateSettings;
    if (Font_CreateFromDataImage(copy, handle, &settings, imageSize, edgeSize, 0) < 0) Handle_Delete(handle);
  }
  Memory_Free(copy);
  return true;
}

}  // namespace

int Font_InitializeSystem() {
  if (g_FontSystemInitialized != 0) return -1;
  g_FontSystemInitialized = 1;
  g_FontLackingJapaneseLogged = 0;
  HandleType_Register(kHandleType_Font, sizeof(FontHandleData), kFontMaxHandles, &Font_InitHandleRecord,
                      &Font_ReleaseHandleRecord, u"Font");
  char16_t ideographicSpace[2] = {};
  CharCode_ConvertString(u"\u3000", -1, kCodePageUtf16, ideographicSpace, sizeof(ideographicSpace),
                         g_WideCodePage != 0 ? g_WideCodePage : kCodePageUtf16);
  g_WideIdeographicSpace = ideographicSpace[0];
  Font_ApplyDefaultParams();
  Font_BuildLevelTables();
  Font_ReinitializeAll(0);
  return 0;
}

int Font_TerminateSystem() {
  if (g_FontSystemInitialized == 0) return -1;
  Font_ReinitializeAll(1);
  HandleType_Unregister(kHandleType_Font);
  Font_ReleaseFallbackFont();
  g_FontSystemInitialized = 0;
  return 0;
}

int Font_ReinitializeAll(int noRecreate) {
  Log_Add(u"フォントの初期化を行います\n");
  Log_IndentIn();
  FaceFontParams remembered{};
  const bool hadDefault = g_DefaultFontHandle > 0;
  if (hadDefault) {
    if (const FontHandleData* font = Font_LookupEntry(g_DefaultFontHandle); font != nullptr)
      remembered = ParamsOf(*font);
  }
  HandleType_DeleteAll(kHandleType_Font, nullptr);
  if (noRecreate == 0) {
    const DefaultFontParams& d = g_DefaultFontParams;
    const FaceFontParams p =
        hadDefault ? remembered
                   : FaceFontParams{{}, d.size, d.thickness, d.type, d.charset, d.edgeSize, d.italic};
    const char16_t* face = hadDefault ? remembered.face : d.face;
    const FontCreateSettings settings = g_FontCreateSettings;
    g_DefaultFontHandle = Font_CreateHandleFromFace(&settings, face, p.size, p.thickness, p.type, p.charset,
                                                    p.edgeSize, p.italic, -1, 0);
    if (g_DefaultFontHandle >= 0) Handle_SetDeleteNotify(g_DefaultFontHandle, &g_DefaultFontHandle);
  }
  Log_IndentOut();
  Log_Add(u"フォントの初期化は正常に終了しました\n");
  return 0;
}

int Font_ResetAllHandles() { return Font_ReinitializeAll(0); }

int Font_RestoreAllHandles() {
  HandleTypeRecord& record = g_HandleTypeTable[kHandleType_Font];
  if (record.initialized == 0) return -1;
  for (int index = record.lowestIndex; index <= record.highestIndex; ++index) {
    HandleEntryHeader* entry = record.slots[index];
    if (entry == nullptr) continue;
    const int handle = entry->handle;
    const FontHandleData& font = *reinterpret_cast<FontHandleData*>(entry);
    const int charGap = font.charGap;
    const int lineGapSet = font.lineGapSet;
    const int lineGap = font.lineGap;
    const int textCodePage = font.textCodePage;
    const bool isDefault = handle == g_DefaultFontHandle;
    if (font.fromDataImage != 0) {
      if (!RecreateDataImageFont(handle, font)) continue;
    } else {
      RecreateFaceFont(handle, ParamsOf(font));
    }
    // The deletion let go of the default font; the font made again under
    // its value stays the default, instead of lingering in one of the 40
    // slots while the next use makes another.
    if (isDefault && Font_LookupEntry(handle) != nullptr) {
      g_DefaultFontHandle = handle;
      Handle_SetDeleteNotify(handle, &g_DefaultFontHandle);
    }
    Font_SetHandleCharGap(charGap, handle);
    if (lineGapSet != 0) Font_SetHandleLineGap(lineGap, handle);
    Font_SetHandleCodePage(textCodePage, handle);
  }
  return 0;
}

}  // namespace RuZiv
