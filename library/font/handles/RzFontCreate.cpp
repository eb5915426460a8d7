// Making a font from a face: the creation front end (now or as a loader
// job) and the build of the font record.

#include <cstring>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/text/RzChar.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/text/RzText.h"
#include "library/core/window/RzWindow.h"
#include "library/font/glyphs/RzFontGlyphPixels.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {
namespace {

constexpr int kCharsetCount = 8;
// The code page of each charset id (0: none).
constexpr std::uint16_t kCharsetCodePages[kCharsetCount] = {kNoCodePage, 932,  949,   950,
                                                            936,         1252, 32764, 65001};

// Holds the settings by value but the face only as a pointer, so the text must outlive the
// request.
struct FaceRequest {
  FontCreateSettings settings;
  int handle;
  const char16_t* face;
  int size;
  int thickness;
  FontType type;
  int charset;
  int edgeSize;
  int italic;
};

// The job's parameters in the order the job body reads them back.
void PutRequest(unsigned char* area, int* offset, const FaceRequest& r) {
  AsyncParams_PutBytes(area, offset, &r.settings, sizeof(r.settings));
  AsyncParams_PutInt(area, offset, r.handle);
  AsyncParams_PutWideText(area, offset, r.face);
  AsyncParams_PutInt(area, offset, r.size);
  AsyncParams_PutInt(area, offset, r.thickness);
  AsyncParams_PutInt(area, offset, r.type);
  AsyncParams_PutInt(area, offset, r.charset);
  AsyncParams_PutInt(area, offset, r.edgeSize);
  AsyncParams_PutInt(area, offset, r.italic);
}

// The reads must follow the order in PutRequest, since each one advances the same offset.
FaceRequest GetRequest(const unsigned char* area) {
  int offset = 0;
  FaceRequest r{};
  int size = 0;
  const unsigned char* settings = AsyncParams_GetBytes(area, &offset, &size);
  // A block of another size is not copied, which leaves the settings zeroed by the initialiser.
  if (size == static_cast<int>(sizeof(r.settings))) std::memcpy(&r.settings, settings, sizeof(r.settings));
  r.handle = AsyncParams_GetInt(area, &offset);
  r.face = AsyncParams_GetWideText(area, &offset);
  r.size = AsyncParams_GetInt(area, &offset);
  r.thickness = AsyncParams_GetInt(area, &offset);
  r.type = AsyncParams_GetInt(area, &offset);
  r.charset = AsyncParams_GetInt(area, &offset);
  r.edgeSize = AsyncParams_GetInt(area, &offset);
  r.italic = AsyncParams_GetInt(area, &offset);
  return r;
}

int BuildFromRequest(const FaceRequest& r, int async) {
  return Font_CreateFromFace(r.type, &r.settings, r.handle, r.face, r.size, r.thickness, r.charset,
                             r.edgeSize, r.italic, async);
}

// Runs the build that Font_CreateHandleFromFace queued. A failure is recorded in the entry and
// passed to Handle_EndCallCount; the handle is not deleted here, unlike in the direct path.
void Font_CreateFromFaceAsyncJob(AsyncJob* job) {
  const FaceRequest request = GetRequest(AsyncJob_GetParams(job));
  const int result = BuildFromRequest(request, 1);
  // The entry is looked up only after the build, and the result is dropped when it is no longer
  // found.
  if (HandleEntryHeader* entry = Handle_Lookup(request.handle); entry != nullptr) entry->asyncResult = result;
  Handle_EndCallCount(request.handle, 1, result < 0);
}

// Queues the build; 0, or -1 when the job cannot be had or queued.
int QueueBuild(const FaceRequest& request) {
  // The first pass has no buffer and only adds up the size; the second writes into the job. Using
  // PutRequest for both keeps the measured and written layouts the same.
  int size = 0;
  PutRequest(nullptr, &size, request);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  if (job == nullptr) return -1;
  job->callback = &Font_CreateFromFaceAsyncJob;
  int offset = 0;
  PutRequest(AsyncJob_GetParams(job), &offset, request);
  return Handle_QueueAsyncJob(request.handle, job);
}

}  // namespace

// Returns the new handle or -1. With async set, the handle comes back as soon as the job is
// queued, before the font is known to build.
int Font_CreateHandleFromFace(const FontCreateSettings* settings, const char16_t* face, int size,
                              int thickness, FontType type, int charset, int edgeSize, int italic, int handle,
                              int async) {
  // Before the start there is no "Font" handle type: no need to wait for
  // the window first.
  if (g_FontSystemInitialized == 0) return -1;
  if (g_WindowState.active == 0 && g_WindowState.activating == 0) Window_WaitWhileInactive();
  const int created = Handle_Create(kHandleType_Font, 0, handle);
  if (created == -1) return -1;
  // The settings are copied, so a queued job does not depend on the caller's pointer; null takes
  // the global ones.
  FaceRequest request{settings != nullptr ? *settings : g_FontCreateSettings,
                      created,
                      face,
                      size,
                      thickness,
                      type,
                      charset,
                      edgeSize,
                      italic};
  if (async != 0) {
    // Only a failure to queue is seen here, and then no job will use the handle, so it is deleted
    // at once.
    if (QueueBuild(request) < 0) {
      Handle_Delete(created);
      return -1;
    }
    return created;
  }
  // A failed build gives the handle back, so the caller is never left with a half-built font.
  if (BuildFromRequest(request, 0) < 0) {
    Handle_Delete(created);
    return -1;
  }
  return created;
}

int Font_CreateHandleWide(const char16_t* face, int size, int thickness, FontType type, int charset,
                          int edgeSize, int italic, int handle) {
  // Works from a snapshot of the global settings, and the library's current loading mode decides
  // whether the build is queued.
  const FontCreateSettings settings = g_FontCreateSettings;
  return Font_CreateHandleFromFace(&settings, face, size, thickness, type, charset, edgeSize, italic, handle,
                                   Library_IsAsyncLoading());
}

// Converts the narrow face name to UTF-16 and passes it on. A null name stays null and ends up as
// an empty face name in Font_CreateFromFace.
int CreateFontToHandle(const char* face, int size, int thickness, FontType type, int charset, int edgeSize,
                       int italic, int handle) {
  if (face == nullptr)
    return Font_CreateHandleWide(nullptr, size, thickness, type, charset, edgeSize, italic, handle);
  CharCode_InitDefaults();
  // Without an output buffer this call only measures, in bytes; the second call below does the
  // conversion.
  const int bytes = CharCode_ConvertString(face, -1, g_NarrowCodePage, nullptr, 0x7FFFFFFF, kCodePageUtf16);
  // At least 2 bytes, one UTF-16 unit, even when the measured length is smaller or negative.
  const int room = bytes > 2 ? bytes : 2;
  auto* wide = static_cast<char16_t*>(Memory_Alloc(static_cast<std::size_t>(room), __FILE__, __LINE__));
  if (wide == nullptr) return -1;
  CharCode_ConvertString(face, -1, g_NarrowCodePage, wide, room, kCodePageUtf16);
  const int result = Font_CreateHandleWide(wide, size, thickness, type, charset, edgeSize, italic, handle);
  // Freed even when the build has only been queued, so the job's parameters must carry the text
  // itself and not this pointer.
  Memory_Free(wide);
  return result;
}

// Fills the record behind an existing handle, then makes the GDI font and the glyph cache. Returns
// 0 or -1; deleting the handle after a failure is left to the caller.
int Font_CreateFromFace(FontType type, const FontCreateSettings* settings, int handle, const char16_t* face,
                        int size, int thickness, int charset, int edgeSize, int italic, int async) {
  // Must come before the type bits are tested: -1 has all its bits set and would otherwise count
  // as edged and anti-aliased.
  if (type < 0) type = 0;
  if (size < 0) size = kFontDefaultSize;
  if (thickness < 0) thickness = kFontDefaultThickness;
  if (edgeSize < 0) edgeSize = kFontDefaultEdgeSize;
  int automaticCharset = 0;
  std::uint16_t charsetCodePage = kNoCodePage;
  // Charset 1 takes code page 932. An id outside 0-7, such as -1, takes the current charset, keeps
  // kNoCodePage and is reported to the GDI step as automatic.
  if (charset >= 0 && charset < kCharsetCount) {
    charsetCodePage = kCharsetCodePages[charset];
  } else {
    charset = CharCode_GetCharSetId();
    automaticCharset = 1;
  }
  // Without the edge bit the size is forced to 0, which also keeps the brush below from being
  // made.
  if ((type & kFontTypeEdgeBit) == 0) edgeSize = 0;

  FontHandleData* font = Font_LookupAfterJob(handle);
  if (font == nullptr) return -1;
  // Dropped before the type is stored, so the glyph writers treat the font as plain on an 8-bit
  // screen.
  if (Graphics_Screen_GetColorBits() == 8) type &= ~kFontTypeAntialiasBit;

  FontMetricsBlock& metrics = font->metrics;
  metrics.italic = static_cast<std::uint8_t>(italic);
  metrics.charsetCodePage = charsetCodePage;
  metrics.size = static_cast<std::uint16_t>(size);
  metrics.thickness = static_cast<std::uint16_t>(thickness);
  metrics.charset = static_cast<std::uint16_t>(charset);
  font->type = type;
  // Must be set before Font_CreateEdgeBrush, which reads the brush radius from the record.
  font->edgeSize = edgeSize;
  Font_ClearHandleSettings(font);
  font->fromDataImage = 0;
  WideText_CopyBounded(font->wideFaceName, sizeof(font->wideFaceName), face != nullptr ? face : u"");
  // Edges wider than the built-in brushes are grown with a round brush.
  if (edgeSize > 4 && Font_CreateEdgeBrush(font) < 0) return -1;

  if (Font_Win_CreateGdiFont(settings, font, automaticCharset) != 0) return -1;
  CharCode_InitDefaults();
  // Converted from the stored copy and not from face, which may be null.
  CharCode_ConvertString(font->wideFaceName, -1, kCodePageUtf16, font->faceName, sizeof(font->faceName),
                         g_NarrowCodePage);
  // From here on a GDI font exists, so a failure has to release it; the earlier returns had none
  // to release.
  if (Font_SetupGlyphCache(settings, font, async) < 0) {
    Font_Win_ReleaseGdiFont(font);
    return -1;
  }
  return 0;
}

}  // namespace RuZiv
