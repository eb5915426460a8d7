/*
 * Turns fontconfig's font patterns into a list of families and answers name lookups, face requests
 * and fallback searches from it. The list is built on first use, cached in one process-wide
 * registry and rebuilt after a private font file is added or removed. Lookups try installed names
 * first, then the substitution table, and a face request finally leaves the choice to fontconfig.
 * One mutex guards the cached list and the calls that change fontconfig's application fonts. It is
 * not recursive, so code that holds it must use the internal helpers and not the public functions
 * that lock it again.
 */
#include "platform/gdi/face_registry.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "platform/gdi/text_units.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/system/debug_output.h"

namespace gdi {
namespace {

// The faces that Windows ships and game data names, and the installed faces
// that take their place here (the install script installs the IPA fonts).
struct Substitute {
  const char16_t* name;
  const char16_t* target;
};
// Faces with a Japanese name are listed under that and the English spelling, because a request may
// use either. The Japanese names contain full-width letters, which must be kept exactly.
constexpr Substitute kSubstitutes[] = {
    {u"ＭＳ ゴシック", u"IPAGothic"}, {u"MS Gothic", u"IPAGothic"},     {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"MS PGothic", u"IPAPGothic"},   {u"MS UI Gothic", u"IPAPGothic"}, {u"ＭＳ 明朝", u"IPAMincho"},
    {u"MS Mincho", u"IPAMincho"},     {u"ＭＳ Ｐ明朝", u"IPAPMincho"},  {u"MS PMincho", u"IPAPMincho"},
};

const char16_t* SubstituteFor(std::u16string_view name) {
  for (const Substitute& s : kSubstitutes)
    if (SameFaceName(name, s.name)) return s.target;
  return nullptr;
}

// The mutex covers every other member. loggedNames is not cleared when the list is rebuilt, so a
// name is logged at most once in the life of the process.
struct Registry {
  std::mutex mutex;
  std::vector<std::string> privateFiles;
  // Rebuilt when the private files change.
  bool listValid = false;
  std::vector<FaceFamily> families;
  std::set<std::u16string> loggedNames;
};

Registry& TheRegistry() {
  // A local static is initialized once even when several threads arrive together, so FcInit has
  // finished before the registry can be used.
  static Registry* registry = [] {
    FcInit();
    // fontconfig's configuration is otherwise still held at exit.
    std::atexit([] { FcFini(); });
    return new Registry;  // lives to the end of the process
  }();
  return *registry;
}

// Copies the n-th value of a property, because the string fontconfig hands out belongs to the
// pattern and dies with it. A missing value gives the empty string, which callers use as the end
// of a list or as "not known".
std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

int IntOf(FcPattern* pattern, const char* object, int fallback) {
  int value = 0;
  return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

// Converts from fontconfig's own weight scale, where regular is 80 and bold 200, to 400 and 700. A
// pattern without a plain numeric weight counts as regular, and the clamp brings results outside
// the GDI range to 100 or 900.
int GdiWeight(FcPattern* pattern) {
  const int weight = FcWeightToOpenType(IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR));
  return std::clamp(weight, 100, 900);
}

// fontconfig answers equal, same language in another territory, or different language. Chinese
// needs the strict test: with the loose one a font for zh-tw alone would also be given the GB2312
// set.
bool Covers(FcLangSet* languages, const char* language, bool territoryMatters) {
  const FcLangResult result = FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language));
  return territoryMatters ? result == FcLangEqual : result != FcLangDifferentLang;
}

// Never returns an empty list: a font without language data, or with none of these languages, is
// given ANSI_CHARSET. Enumeration relies on this, as it reports a family once per set.
std::vector<BYTE> CharsetsOf(FcPattern* pattern) {
  std::vector<BYTE> charsets;
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch) return {ANSI_CHARSET};
  if (Covers(languages, "en", false)) charsets.push_back(ANSI_CHARSET);
  if (Covers(languages, "ja", false)) charsets.push_back(SHIFTJIS_CHARSET);
  if (Covers(languages, "ko", false)) charsets.push_back(HANGUL_CHARSET);
  if (Covers(languages, "zh-cn", true)) charsets.push_back(GB2312_CHARSET);
  if (Covers(languages, "zh-tw", true)) charsets.push_back(CHINESEBIG5_CHARSET);
  if (charsets.empty()) charsets.push_back(ANSI_CHARSET);
  return charsets;
}

FaceStyle StyleOf(FcPattern* pattern, const std::u16string& family) {
  FaceStyle style;
  style.file = StringOf(pattern, FC_FILE);
  style.index = IntOf(pattern, FC_INDEX, 0);
  style.styleName = Utf8ToUtf16(StringOf(pattern, FC_STYLE));
  style.fullName = Utf8ToUtf16(StringOf(pattern, FC_FULLNAME));
  // A face without a full name gets one built from family and style: family "X" with style "Bold"
  // becomes "X Bold", with style "Regular" just "X".
  if (style.fullName.empty()) {
    const bool plain = style.styleName.empty() || style.styleName == u"Regular" || style.styleName == u"Book";
    style.fullName = plain ? family : family + u" " + style.styleName;
  }
  style.weight = GdiWeight(pattern);
  // Any slant other than roman counts as italic, so oblique faces do too.
  style.italic = IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
  return style;
}

// Under the registry's lock.
void AddFamilyPattern(std::map<std::u16string, FaceFamily>& byName, FcPattern* pattern) {
  // One pattern describes one face. Faces are gathered into a family by their first family name,
  // and a pattern without a name is left out because it could not be asked for.
  const std::u16string name = Utf8ToUtf16(StringOf(pattern, FC_FAMILY));
  if (name.empty()) return;
  FaceFamily& family = byName[name];
  // An empty name marks an entry that operator[] has just created. scalable is therefore taken
  // from the first face seen of the family.
  if (family.name.empty()) {
    family.name = name;
    FcBool scalable = FcFalse;
    family.scalable = FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
  }
  // Collects the localized names as well. StringOf returns an empty string past the last value,
  // which ends the loop, and names shared by several styles are kept once.
  for (int n = 0;; ++n) {
    const std::string other = StringOf(pattern, FC_FAMILY, n);
    if (other.empty()) break;
    const std::u16string wide = Utf8ToUtf16(other);
    if (std::find(family.names.begin(), family.names.end(), wide) == family.names.end())
      family.names.push_back(wide);
  }
  for (BYTE charset : CharsetsOf(pattern))
    if (std::find(family.charsets.begin(), family.charsets.end(), charset) == family.charsets.end())
      family.charsets.push_back(charset);
  // In numeric order ANSI_CHARSET (0) comes before the East Asian sets, and enumeration reports
  // them in this order.
  std::sort(family.charsets.begin(), family.charsets.end());
  // The East Asian sets produced here are 128, 129, 134 and 136, while ANSI_CHARSET is 0. The flag
  // is worked out again for each face because a later one may add such a set.
  family.vertical =
      std::any_of(family.charsets.begin(), family.charsets.end(), [](BYTE c) { return c >= 128; });
  family.styles.push_back(StyleOf(pattern, name));
}

// Under the registry's lock.
const std::vector<FaceFamily>& Families(Registry& registry) {
  // The reference is good only while the lock is held, since a later rebuild clears the vector.
  // Public functions copy what they return.
  if (registry.listValid) return registry.families;
  std::map<std::u16string, FaceFamily> byName;
  // An empty pattern sets no condition, so FcFontList returns every font of the current
  // configuration, including the application fonts added by AddPrivateFont.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX, FC_WEIGHT,
                                          FC_SLANT, FC_LANG, FC_SCALABLE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  if (fonts != nullptr) {
    for (int i = 0; i < fonts->nfont; ++i) AddFamilyPattern(byName, fonts->fonts[i]);
    // The set owns its patterns. Destroying it here is possible because AddFamilyPattern has
    // copied all strings out.
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  registry.families.clear();
  // The map hands the families over in order of their names, which gives the list its sorting.
  for (auto& [name, family] : byName) registry.families.push_back(std::move(family));
  registry.listValid = true;
  return registry.families;
}

// When two families share a name, the first in list order wins. The pointer leads into the list
// passed in and must not outlive it.
const FaceFamily* FindInstalled(const std::vector<FaceFamily>& families, std::u16string_view name) {
  for (const FaceFamily& family : families)
    for (const std::u16string& other : family.names)
      if (SameFaceName(other, name)) return &family;
  return nullptr;
}

// Under the registry's lock.
void LogOnce(Registry& registry, std::u16string_view asked, std::u16string_view used) {
  // The key is the name exactly as asked, so the same name in other letter case is logged
  // separately. A different replacement for a known name is not logged again.
  if (!registry.loggedNames.insert(std::u16string(asked)).second) return;
  const std::u16string line =
      u"GDI: the face \"" + std::u16string(asked) + u"\" is drawn with \"" + std::u16string(used) + u"\"\n";
  const int size = static_cast<int>(line.size());
  // The first call only measures and the second fills a buffer of that size. The length is passed
  // explicitly, so no terminator is counted; c_str() supplies it below.
  const int bytes = win32::WideCharToMultiByte(932, 0, line.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
  if (bytes > 0) win32::WideCharToMultiByte(932, 0, line.data(), size, text.data(), bytes, nullptr, nullptr);
  win32::OutputDebugStringA(text.c_str());
}

// Null means that the set names no single language. MatchWithFontconfig then leaves the language
// open, while FallbackFaces puts Japanese in its place.
const char* LanguageOf(BYTE charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET:
      return "ja";
    case HANGUL_CHARSET:
      return "ko";
    case GB2312_CHARSET:
      return "zh-cn";
    case CHINESEBIG5_CHARSET:
      return "zh-tw";
    default:
      return nullptr;
  }
}

ChosenFace ChosenOf(FcPattern* font) {
  return ChosenFace{StringOf(font, FC_FILE), IntOf(font, FC_INDEX, 0), Utf8ToUtf16(StringOf(font, FC_FAMILY)),
                    GdiWeight(font), IntOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN};
}

// Under the registry's lock.
std::optional<ChosenFace> MatchWithFontconfig(std::u16string_view name, int weight, bool italic,
                                              BYTE charset) {
  FcPattern* pattern = FcPatternCreate();
  if (!name.empty()) {
    // The temporary UTF-8 string lives until the end of this statement, which is enough because
    // fontconfig stores its own copy.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf16ToUtf8(name).c_str()));
  } else {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  }
  if (const char* language = LanguageOf(charset); language != nullptr)
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects a pattern that has been through both steps: first the configuration's
  // substitution rules, then defaults for whatever is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // fontconfig returns the closest font even if the family name matches nothing, so a result does
  // not mean that the name was found. The returned pattern is a new one that has to be destroyed
  // here.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  ChosenFace chosen = ChosenOf(match);
  FcPatternDestroy(match);
  if (chosen.file.empty()) return std::nullopt;
  return chosen;
}

// Needs a family with at least one style. For weights from 100 to 900 a wrong slant costs more
// than any weight gap: when upright 700 is asked for, upright 400 costs 300 and italic 700 costs
// 10000, so upright 400 is taken. On equal cost the earlier style stays.
ChosenFace NearestStyle(const FaceFamily& family, int weight, bool italic) {
  const FaceStyle* best = &family.styles.front();
  const auto cost = [&](const FaceStyle& s) {
    return (s.italic != italic ? 10000 : 0) + std::abs(s.weight - weight);
  };
  for (const FaceStyle& style : family.styles)
    if (cost(style) < cost(*best)) best = &style;
  return ChosenFace{best->file, best->index, family.name, best->weight, best->italic};
}

}  // namespace

std::vector<FaceFamily> InstalledFamilies() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The copy is made before the lock is released, so the caller's list is unaffected by later
  // rebuilds.
  return Families(registry);
}

std::optional<std::u16string> SubstituteFamily(std::u16string_view name) {
  const char16_t* target = SubstituteFor(name);
  if (target == nullptr) return std::nullopt;
  return std::u16string(target);
}

std::optional<FaceFamily> FindFamily(std::u16string_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const std::vector<FaceFamily>& families = Families(registry);
  // Installed names go first, so a real "MS Gothic" on the machine is used instead of its
  // substitute.
  if (const FaceFamily* found = FindInstalled(families, name); found != nullptr) return *found;
  const char16_t* target = SubstituteFor(name);
  if (target == nullptr) return std::nullopt;
  const FaceFamily* found = FindInstalled(families, target);
  if (found == nullptr) return std::nullopt;
  // The copy carries the name that was asked for, so a caller looking for "MS Gothic" never sees
  // "IPAGothic" as the family name. A style whose full name is just the target's family name is
  // renamed with it.
  FaceFamily renamed = *found;
  renamed.name = std::u16string(name);
  renamed.names = {renamed.name};
  for (FaceStyle& style : renamed.styles) {
    if (style.fullName == found->name) style.fullName = renamed.name;
  }
  return renamed;
}

// Tries three sources in order: the family of that name, its substitute, and fontconfig's best
// match. The first two must also have the requested character set, which DEFAULT_CHARSET waives.
std::optional<ChosenFace> ChooseFace(std::u16string_view name, int weight, bool italic, BYTE charset) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const std::vector<FaceFamily>& families = Families(registry);
  // As GDI does, the character set outweighs the name: a family without
  // it gives way to a face of its language.
  const auto serves = [charset](const FaceFamily* family) {
    return family != nullptr && !family->styles.empty() &&
           (charset == DEFAULT_CHARSET ||
            std::find(family->charsets.begin(), family->charsets.end(), charset) != family->charsets.end());
  };
  std::u16string_view wanted = name;
  if (!name.empty()) {
    if (const FaceFamily* found = FindInstalled(families, name); serves(found))
      return NearestStyle(*found, weight, italic);
    if (const char16_t* target = SubstituteFor(name); target != nullptr) {
      if (const FaceFamily* found = FindInstalled(families, target); serves(found)) {
        LogOnce(registry, name, found->name);
        return NearestStyle(*found, weight, italic);
      }
    }
    // The named family exists but lacks the character set. If its name were passed on, fontconfig
    // could pick the same family again; with an empty name the language decides.
    if (FindInstalled(families, name) != nullptr) wanted = {};
  }
  std::optional<ChosenFace> matched = MatchWithFontconfig(wanted, weight, italic, charset);
  // An empty name asks for the default face, so nothing was replaced and nothing is logged.
  if (matched && !name.empty()) LogOnce(registry, name, matched->family);
  return matched;
}

FallbackFaces::FallbackFaces(std::u16string_view family, int weight, bool italic, BYTE charset) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf16ToUtf8(family).c_str()));
  const char* language = LanguageOf(charset);
  FcPatternAddString(pattern, FC_LANG,
                     reinterpret_cast<const FcChar8*>(language != nullptr ? language : "ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFalse keeps the list untrimmed. Trimming drops fonts whose characters are covered by earlier
  // ones, and as For passes over bitmap fonts, a scalable font further down may be the one it
  // needs.
  sorted_ = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
}

FallbackFaces::~FallbackFaces() {
  // The object owns the sorted set. Its copy operations are deleted, so the set is destroyed once.
  if (sorted_ != nullptr) FcFontSetDestroy(static_cast<FcFontSet*>(sorted_));
}

// Takes no lock: it reads only this object's own set, which is not changed after construction.
std::optional<ChosenFace> FallbackFaces::For(char32_t code) const {
  const auto* fonts = static_cast<const FcFontSet*>(sorted_);
  if (fonts == nullptr) return std::nullopt;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcCharSet* characters = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
        !FcCharSetHasChar(characters, code))
      continue;
    // Only a font that states it is not scalable is skipped; one without the property is kept.
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
    ChosenFace chosen = ChosenOf(font);
    if (!chosen.file.empty()) return chosen;
  }
  return std::nullopt;
}

int AddPrivateFont(const std::string& diskPath) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  int faces = 0;
  FcBlanks* blanks = nullptr;
  // The file is first scanned into a throwaway set to count its faces, because
  // FcConfigAppFontAddFile reports only success or failure.
  FcFontSet* probe = FcFontSetCreate();
  if (FcFileScan(probe, nullptr, nullptr, blanks, reinterpret_cast<const FcChar8*>(diskPath.c_str()),
                 FcFalse))
    faces = probe->nfont;
  FcFontSetDestroy(probe);
  if (faces == 0) return 0;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(diskPath.c_str()))) return 0;
  // A file registered twice is listed twice, and RemovePrivateFont takes out one entry, so the
  // font stays until it has been removed as often as it was added.
  registry.privateFiles.push_back(diskPath);
  registry.listValid = false;
  return faces;
}

bool RemovePrivateFont(const std::string& diskPath) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto found = std::find(registry.privateFiles.begin(), registry.privateFiles.end(), diskPath);
  if (found == registry.privateFiles.end()) return false;
  registry.privateFiles.erase(found);
  // fontconfig can only forget every application font at once.
  FcConfigAppFontClear(nullptr);
  for (const std::string& file : registry.privateFiles)
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
  // As in AddPrivateFont, the list is only marked stale here; the next lookup that needs it
  // rebuilds it.
  registry.listValid = false;
  return true;
}

std::u16string ScriptName(BYTE charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET:
      return u"日本語";
    case HANGUL_CHARSET:
      return u"Hangul";
    case GB2312_CHARSET:
      return u"CHINESE_GB2312";
    case CHINESEBIG5_CHARSET:
      return u"CHINESE_BIG5";
    default:
      return u"Western";
  }
}

}  // namespace gdi
