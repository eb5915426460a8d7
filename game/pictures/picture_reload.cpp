/*
 * Loads the cached picture files again, either into their present graphs or into new ones, and
 * then brings the picture records in line. New graphs mean new handles, so in mode 1 the records
 * can be rebound only after the whole cache has been rebuilt. The icon images are kept by the text
 * resources, which reload them on their own.
 */
#include "game/pictures/picture_reload.h"

#include <string>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzCallTrace.h"
#include "library/file/files/RzFile.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphLoad.h"

namespace {

// Writes name and mode as one entry, such as "RePictureControl 1".
void RecordWithMode(const char* name, std::int32_t mode) {
  const std::string call = std::string(name) + " " + std::to_string(mode);
  RuZiv::CallTrace_Record(call.c_str());
}

}  // namespace

void RePictureControl(PictureList& pictures, std::int32_t mode) {
  RecordWithMode("RePictureControl", mode);
  PictureImageCache& cache = g_PictureImageCache;
  for (std::size_t i = 0; i < cache.EntryCount(); ++i) {
    const std::string path = g_DataRoot + cache.fileNames[i];
    const RuZiv::ObjectHandle file = RuZiv::File_Open(path.c_str(), 0);
    if (file == 0) {
      ReportError(
          LookupMessage("ファイル読み込みエラー"),
          FormatText(LookupMessage("■RePictureControl error:ファイル %s が見つかりません\n"), path.c_str()),
          "");
      return;
    }
    // Only the file's presence was asked.
    RuZiv::File_Close(file);
    if (mode == 0) {
      // The cells are derived from the whole image: they show the new pixels.
      RuZiv::Graphics_Graph_ReloadFileA(path.c_str(), cache.imageHandles[i], 0);
      continue;
    }
    // The cells are cut from the image, so they go before it. Until the last loop below, records
    // may still hold these deleted handles.
    for (const std::int32_t cell : cache.cellHandles[i]) RuZiv::Graphics_Graph_Delete(cell);
    RuZiv::Graphics_Graph_Delete(cache.imageHandles[i]);
    cache.imageHandles[i] = RuZiv::Graphics_Graph_LoadFileAFlag(path.c_str(), 0);
    int width = 0;
    int height = 0;
    RuZiv::Graphics_Graph_QuerySize(cache.imageHandles[i], &width, &height);
    // An image with fewer pixels than cells along an axis, or a division below 1, is kept as one
    // whole cell: 2 pixels cannot be cut into 3 columns.
    const bool tooFine = width < cache.divisionsX[i] || height < cache.divisionsY[i] ||
                         cache.divisionsX[i] < 1 || cache.divisionsY[i] < 1;
    cache.cellHandles[i] =
        tooFine ? DerivePictureCells(cache.imageHandles[i], 1, 1)
                : DerivePictureCells(cache.imageHandles[i], cache.divisionsX[i], cache.divisionsY[i]);
  }
  for (PictureRecord& record : pictures.records) {
    if (record.movieFrame >= 0) record.movieRestart = 1;
  }
  // Mode 0 kept every handle, so the records already point at the right graphs.
  if (mode != 1) return;
  for (PictureRecord& record : pictures.records) {
    // Records without a file name and names of shapes have no cached file to take up again. The
    // test for empty comes first because the next one reads a character.
    if (record.fileName.empty() || record.fileName[0] == '<') continue;
    // For a sized picture these fields hold its size, not its grid. They are saved here and
    // written back after the 3 x 3 cut; for other pictures they are the cell counts themselves.
    const std::int32_t width = record.sizedWidth;
    const std::int32_t height = record.sizedHeight;
    if (record.isSized) {
      PictureControl(record, record.fileName, 3, 3);
      record.sizedWidth = width;
      record.sizedHeight = height;
    } else if (PictureGridFitsCache(record.number, record.fileName, width, height)) {
      PictureControl(record, record.fileName, width, height);
    } else {
      // Its old graphs are gone and its grid makes no new ones.
      record.empty = true;
    }
  }
}

void LoadIconImages() {
  RuZiv::CallTrace_Record("LoadIconImages");
  g_TextResources.LoadIconImages();
}
