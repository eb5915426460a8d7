#pragma once
// What all the texts on the game screen share (one instance,
// g_TextResources): the cache of font handles by face slot, outline size,
// kind and pixel size, the four face slots with their charsets, the fallback
// face, the font types, the code page of game texts, the text scale and the
// icons that texts show inline. Also the byte test of the text routines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// CharByteKindAt results.
enum CharByteKind : std::int32_t {
  kSingleByteChar = 0,
  kLeadByte = 1,
  kTrailByte = 2,
};

// The kind of byte `index` of `text` under g_TextCharset, found by walking the
// text from its start. A zero byte ends the text: bytes at and after it, and
// indexes past the end, are single-byte characters.
std::int32_t CharByteKindAt(std::string_view text, std::size_t index);

inline constexpr std::int32_t kFaceSlotCount = 4;
// The font layer's charset that reads texts as UTF-8 (text codes 100-109).
inline constexpr std::int32_t kUtf8Charset = 7;
inline constexpr std::int32_t kMaxEdgeSize = 9;
inline constexpr std::int32_t kIconLimit = 10000;
// Font creations after which the whole cache is dropped.
inline constexpr std::int32_t kFontCreationsBeforeReset = 50;

class TextResources {
 public:
  TextResources();

  // Chooses the face slots, the fallback face, the charsets, the code page,
  // the font types and the text scale from the game data (once at start-up).
  void SelectFonts();
  // (Re)loads every icon image of the data folder's BasicData.
  void LoadIconImages();
  // Deletes every font of the layer and empties the handle cache.
  void ResetFontCache();
  // Makes sure the handle for (face, edge size, kind, pixel size) exists in
  // fontHandles. kind 0 plain, 1 anti-aliased, other values the default kind.
  void GetFontHandle(std::int32_t face, std::int32_t pixelSize, std::int32_t thickness, std::int32_t edgeSize,
                     std::int32_t kind);
  // The handle GetFontHandle made; 0 when none.
  std::int32_t FontHandleAt(std::int32_t face, std::int32_t edgeSize, std::int32_t kind,
                            std::int32_t pixelSize) const;
  // Bytes of the character at `pos` of a game text, at least 1 and never
  // past the text's end: cut as the fonts read it, UTF-8 under the UTF-8
  // charset, else by the texts' code page.
  std::int32_t CharacterLength(const std::string& text, std::int32_t pos) const;

  // [face slot][edge size][kind] -> handle per pixel size; 0 none. Slot 4 is
  // kept but no text selects it.
  std::array<std::array<std::array<std::vector<std::int32_t>, 2>, 10>, 5> fontHandles;
  // The types (plain, edged) of the default kind.
  std::array<std::int32_t, 2> fontTypes{34, 35};
  std::int32_t createdCount = 0;
  std::array<std::int32_t, kFaceSlotCount> faceCharsets{-1, -1, -1, -1};
  std::int32_t antiAliasDefault = 1;
  // Taken by a slot without a face, and by one whose font cannot be made.
  std::string fallbackFace;
  std::array<std::string, kFaceSlotCount> faceNames;
  // Graph handle per icon number (0 none), with the icons' sizes.
  std::vector<std::int32_t> iconHandles;
  std::vector<std::int32_t> iconWidths;
  std::vector<std::int32_t> iconHeights;
  // 100, or 200 for low-resolution text drawn doubled.
  std::int32_t textScalePercent = 100;
  // Code page of the game texts (character lengths).
  std::int32_t textCodePage = 932;
  // The font layer's charset of the game texts (kUtf8Charset: UTF-8 texts,
  // whatever the code page).
  std::int32_t textCharset = 1;
};

extern TextResources g_TextResources;

// The font thickness setting (system variable 125).
std::int32_t GetFontThickness();
