#include "game/pictures/picture_reload.h"

#include <string>

#include "game/pictures/text/text_resources.h"
#include "library/core/system/RzCallTrace.h"

namespace {

void RecordWithMode(const char* name, std::int32_t mode) {
  const std::string call = std::string(name) + " " + std::to_string(mode);
  RuZiv::CallTrace_Record(call.c_str());
}

}  // namespace

void RePictureControl(PictureList& /*pictures*/, std::int32_t mode) {
  RecordWithMode("RePictureControl", mode);
}

void LoadIconImages() {
  RuZiv::CallTrace_Record("LoadIconImages");
  g_TextResources.LoadIconImages();
}
