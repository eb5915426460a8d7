// The platform players' shared entry: the source reader is tried first,
// then the filter graph.

#include <cstdlib>

#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "library/movie/win/RzMovieWinMf.h"

namespace RuZiv {

int Movie_Win_Initialize() { return 0; }

int Movie_Win_Open(MovieHandleData* movie, const MovieOpenOptions*, const char16_t* name, int* width,
                   int* height, int platformValue, int noSound, int async) {
  // Both sides name the file they hand the platform (the movie's own path
  // or a private copy) in WinPath; the release gives it up.
  if (movie->WinPath == nullptr) {
    movie->WinPath = static_cast<char16_t*>(std::calloc(kMovieWinPathUnits, sizeof(char16_t)));
    if (movie->WinPath == nullptr) return -1;
  }
  movie->WinTempFileInUse = 0;
  if (Movie_Win_OpenMediaFoundation(movie, name, width, height, noSound, async) != -1) return 0;
  movie->WinTempFileInUse = 0;
  return Movie_Win_OpenDirectShow(movie, name, width, height, platformValue, noSound, async) == -1 ? -1 : 0;
}

}  // namespace RuZiv
