// The face slots, fallback face and charsets of the game's texts, chosen
// once at start-up from the game's text code.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/text/text_resources.h"
#include "library/core/log/RzLog.h"
#include "library/font/RzFont.h"

namespace {

constexpr int kFaceNameBytes = 64;

struct LanguageFaces {
  std::vector<std::string> faces;
  std::int32_t charset;
  std::int32_t codePage;
};

// The faces a text code tries in order, its charset and its code page. The
// last face is kept even when it is not installed.
bool FacesForTextCode(std::int32_t code, LanguageFaces* out) {
  switch (code) {
    case 2:
      *out = {{"Malgun Gothic", "Batang", "Gulim", "Malgun Gothic"}, 2, 949};
      return true;
    case 3:
      *out = {{"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體", "Microsoft JhengHei"}, 3, 950};
      return true;
    case 4:
      *out = {{"Microsoft YaHei", "黑体", "SimHei", "KaiTi", "楷体", "SimSun", "宋体", "SimSun-ExtB",
               "中易宋体", "Microsoft YaHei"},
              4,
              936};
      return true;
    case 5:
      *out = {{"Arial", "Segoe UI", "Times New Roman", "MS Serif", "System", "Arial"}, 0, 32765};
      return true;
    case 6:
      *out = {{"Segoe UI", "Times New Roman", "MS Serif", "Arial"}, 5, 1252};
      return true;
    case 7:
      *out = {{"Segoe UI", "Times New Roman", "MS Serif", "Arial"}, 6, 32764};
      return true;
    default:
      if (code > 1) return false;
      // The Japanese face comes from the message catalogue, and only for the
      // languages it has; otherwise the list starts from the next face.
      out->faces.clear();
      if (g_Language == 0 || g_Language == 1) out->faces.emplace_back(LookupMessage("ＭＳ ゴシック"));
      out->faces.emplace_back("Meiryo UI");
      out->charset = 1;
      out->codePage = 932;
      return true;
  }
}

std::string FirstInstalled(const std::vector<std::string>& faces) {
  for (std::size_t i = 0; i + 1 < faces.size(); ++i)
    if (RuZiv::Font_IsFaceInstalled(faces[i].c_str(), -1) != 0) return faces[i];
  return faces.back();
}

// Whether the layer lists `face` among the installed faces like it in `charset`.
bool ListedLike(std::vector<char>& buffer, std::int32_t count, const std::string& face,
                std::int32_t charset) {
  const int listed = RuZiv::Font_ListFaceNamesLike(buffer.data(), count, face.c_str(), charset);
  for (int i = 0; i < listed && i < count; ++i) {
    const char* name = buffer.data() + static_cast<std::size_t>(i) * kFaceNameBytes;
    if (name[0] == '\0') break;
    if (std::string(name, strnlen(name, kFaceNameBytes)) == face) return true;
  }
  return false;
}

}  // namespace

void TextResources::SelectFonts() {
  for (std::int32_t slot = 0; slot < kFaceSlotCount; ++slot)
    faceNames[slot] = g_GameInfo.text(static_cast<GameInfoText>(kGameTextFirstFontFace + slot));
  RuZiv::Font_SetDefaultSize(10);
  RuZiv::Font_SetDefaultThickness(5);
  RuZiv::Font_SetDefaultType(34);

  const std::int32_t textCode = static_cast<std::uint8_t>(g_GameInfo.setting(kGameSettingTextCode));
  std::int32_t charset = 0;
  LanguageFaces language;
  if (FacesForTextCode(textCode % 100, &language)) {
    fallbackFace = FirstInstalled(language.faces);
    charset = language.charset;
    textCodePage = language.codePage;
  }
  if (textCode >= 100 && textCode <= 109) charset = kUtf8Charset;
  textCharset = charset;
  RuZiv::Font_SetDefaultFace(fallbackFace.c_str(), charset);
  // The log tells which face stands in for the game's missing faces.
  RuZiv::Log_AddShiftJis(("Text fallback face: " + fallbackFace).c_str());

  for (std::int32_t slot = 0; slot < kFaceSlotCount; ++slot) {
    if (faceNames[slot].empty()) faceNames[slot] = fallbackFace;
    faceCharsets[slot] = -1;
  }

  ResetFontCache();
  textScalePercent = 100;
  switch (g_GameInfo.setting(kGameSettingFontSelection)) {
    case 0:
      fontTypes = {34, 35};
      antiAliasDefault = 1;
      break;
    case 1:
      fontTypes = {0, 1};
      antiAliasDefault = 0;
      break;
    case 2:
      fontTypes = {0, 1};
      textScalePercent = 200;
      break;
    default:
      break;
  }

  const std::int32_t count = std::max(RuZiv::Font_ListFaceNames(nullptr, 0, 1), 5);
  std::vector<char> buffer(static_cast<std::size_t>(count) * kFaceNameBytes, '\0');
  for (std::int32_t slot = 0; slot < kFaceSlotCount; ++slot)
    if (ListedLike(buffer, count, faceNames[slot], 0)) faceCharsets[slot] = 0;
  for (std::int32_t slot = 0; slot < kFaceSlotCount; ++slot) {
    if (ListedLike(buffer, count, faceNames[slot], charset)) faceCharsets[slot] = charset;
    if (faceCharsets[slot] == -1 && RuZiv::Font_IsFaceInstalled(faceNames[slot].c_str(), charset) != 0)
      faceCharsets[slot] = charset;
  }
  for (std::int32_t& slotCharset : faceCharsets)
    if (slotCharset == -1) slotCharset = charset;
}
