// EnumFontFamiliesExW over the faces of face_registry.h.

#include <string>

#include "platform/gdi/face_registry.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/text_units.h"

namespace gdi {
namespace {

// The code-page bit of a character set in a font signature's fsCsb[0].
DWORD CodePageBit(BYTE charset) {
  // Each result is the fsCsb[0] bit of the code page that belongs to the set, so SHIFTJIS_CHARSET
  // gives 0x20000. Everything else, ANSI_CHARSET included, falls back to bit 0, the Latin 1 page.
  switch (charset) {
    case SHIFTJIS_CHARSET:
      return 1u << 17;
    case GB2312_CHARSET:
      return 1u << 18;
    case HANGUL_CHARSET:
      return 1u << 19;
    case CHINESEBIG5_CHARSET:
      return 1u << 20;
    default:
      return 1u;
  }
}

// State of one enumeration call. result holds the callback's last return value and stays 1 while
// no face has matched, so an enumeration that finds nothing returns 1.
struct Enumeration {
  BYTE charset;
  FONTENUMPROCW callback;
  LPARAM parameter;
  int result = 1;

  // False once the callback has asked to stop.
  bool Report(const FaceFamily& family, const std::u16string& face, const std::u16string& fullName,
              const FaceStyle& style) {
    // A style is reported once per character set of its family. With sets 0 and 128,
    // DEFAULT_CHARSET leads to two callbacks and SHIFTJIS_CHARSET (128) to one.
    for (BYTE set : family.charsets) {
      if (charset != DEFAULT_CHARSET && set != charset) continue;
      ENUMLOGFONTEXW record{};
      LOGFONTW& font = record.elfLogFont;
      font.lfWeight = style.weight;
      font.lfItalic = style.italic ? 255 : 0;
      font.lfCharSet = set;
      font.lfOutPrecision = 3;  // OUT_STROKE_PRECIS, as for outline fonts
      font.lfClipPrecision = 2;
      font.lfQuality = 1;
      font.lfPitchAndFamily = VARIABLE_PITCH;
      SetFieldText(font.lfFaceName, LF_FACESIZE, face);
      SetFieldText(record.elfFullName, LF_FULLFACESIZE, fullName);
      SetFieldText(record.elfStyle, LF_FACESIZE, style.styleName);
      SetFieldText(record.elfScript, LF_FACESIZE, ScriptName(set));
      NEWTEXTMETRICEXW metrics{};
      metrics.ntmTm.tm.tmWeight = style.weight;
      metrics.ntmTm.tm.tmItalic = font.lfItalic;
      metrics.ntmTm.tm.tmCharSet = set;
      metrics.ntmTm.tm.tmPitchAndFamily =
          family.scalable ? TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH : 0;
      metrics.ntmFontSig.fsCsb[0] = CodePageBit(set);
      const DWORD type = family.scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
      // Both pointers refer to locals of this loop turn, so a callback that keeps a record must
      // copy it.
      result = callback(&record.elfLogFont, &metrics.ntmTm.tm, type, parameter);
      if (result == 0) return false;
    }
    return true;
  }

  // Every family under its name, and its vertical form.
  void Families() {
    // The list is a copy and the registry's lock is already released, so a callback may itself
    // call functions that take that lock.
    for (const FaceFamily& family : InstalledFamilies()) {
      if (family.styles.empty()) continue;
      if (!Report(family, family.name, family.name, family.styles.front())) return;
      if (family.vertical && !Report(family, u"@" + family.name, u"@" + family.name, family.styles.front()))
        return;
    }
  }

  // Every style of one family.
  void Styles(std::u16string name) {
    // The registry knows only horizontal names. The "@" is cut off for the lookup and put back on
    // the face and full names reported.
    const bool vertical = !name.empty() && name.front() == u'@';
    if (vertical) name.erase(0, 1);
    const std::optional<FaceFamily> family = FindFamily(name);
    if (!family || (vertical && !family->vertical)) return;
    const std::u16string prefix = vertical ? u"@" : u"";
    for (const FaceStyle& style : family->styles)
      if (!Report(*family, prefix + family->name, prefix + style.fullName, style)) return;
  }
};

}  // namespace

int EnumFontFamiliesExW(HDC /*dc*/, const LOGFONTW* font, FONTENUMPROCW callback, LPARAM parameter,
                        DWORD flags) {
  // A refused call returns 0, the same value as an enumeration stopped by its callback.
  if (font == nullptr || callback == nullptr || flags != 0) return 0;
  Enumeration enumeration{font->lfCharSet, callback, parameter};
  const std::u16string name = FieldText(font->lfFaceName, LF_FACESIZE);
  if (name.empty()) {
    enumeration.Families();
  } else {
    enumeration.Styles(name);
  }
  return enumeration.result;
}

}  // namespace gdi
