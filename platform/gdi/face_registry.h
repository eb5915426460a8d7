#pragma once
// The faces GDI can see: the installed fonts as fontconfig knows them, the
// font files the program registered for itself, and the names Windows
// games ask for that have other faces here.
//
// A family is enumerated under its first name and found by any of its
// names (fontconfig knows localized ones), ASCII case ignored. Its
// character sets come from the languages the font covers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/types.h"

namespace gdi {

struct FaceStyle {
  std::string file;  // disk path
  int index;         // face within a collection file
  std::u16string fullName;
  std::u16string styleName;
  int weight;  // 100 to 900, as GDI weights go
  bool italic;
};

struct FaceFamily {
  std::u16string name;
  std::vector<std::u16string> names;
  std::vector<BYTE> charsets;
  bool scalable;
  // Faces for East Asian text are also enumerated in their vertical form,
  // their name with a leading "@".
  bool vertical;
  std::vector<FaceStyle> styles;
};

// Every installed and privately registered family, sorted by name.
std::vector<FaceFamily> InstalledFamilies();
// The installed family that takes the place of a Windows face name here
// ("MS UI Gothic": "IPAPGothic"), or none.
std::optional<std::u16string> SubstituteFamily(std::u16string_view name);
// The family a face name stands for: an installed family by any of its
// names, or a substituted name with its target's faces under the name
// asked for.
std::optional<FaceFamily> FindFamily(std::u16string_view name);

struct ChosenFace {
  std::string file;
  int index;
  std::u16string family;
  int weight;
  bool italic;
};
// The face CreateFont draws a request with: the family's style nearest to
// the weight and slant; for a name no family answers to, whatever
// fontconfig matches (the empty name asks for the default face, the
// character set for its language). Substitutions are logged once per name
// through the debugger output. Empty only when fontconfig knows no font.
std::optional<ChosenFace> ChooseFace(std::u16string_view name, int weight, bool italic, BYTE charset);

// The faces that draw the characters a chosen face lacks: fontconfig's
// sorted match for the family, weight and slant in the character set's
// language (Japanese when the set names none, the program's text being
// Japanese), best first.
class FallbackFaces {
 public:
  FallbackFaces(std::u16string_view family, int weight, bool italic, BYTE charset);
  ~FallbackFaces();
  FallbackFaces(const FallbackFaces&) = delete;
  FallbackFaces& operator=(const FallbackFaces&) = delete;

  // The first face of the match that has the character; empty when none
  // has it.
  std::optional<ChosenFace> For(char32_t code) const;

 private:
  void* sorted_ = nullptr;  // fontconfig's font set
};

// Registers the font file for this process; the number of faces added, 0
// when the file holds no font.
int AddPrivateFont(const std::string& diskPath);
// false when the file was not registered.
bool RemovePrivateFont(const std::string& diskPath);

// The script name GDI reports with a character set.
std::u16string ScriptName(BYTE charset);

}  // namespace gdi
