#pragma once
// The release of picture files no picture shows any more. Erasing a picture
// or building a string picture makes a file a release candidate; once a
// frame the candidates that no shown picture uses are deleted from the
// picture image cache, so erased pictures do not keep their images alive.

#include <cstdint>
#include <string>

// Mode -1: `fileName` has just been shown again and is no candidate. Any
// other mode makes it one; mode 0 (a picture is being erased) also notes
// `pictureNumber`, the picture that showed it, which no longer counts as a
// user. An empty name does nothing.
void MarkPictureFileInUse(const std::string& fileName, std::int32_t mode, std::int32_t pictureNumber);

// Once a frame, after every picture was updated: deletes the cache entries
// (image and cell graphs) of every candidate no picture uses, then forgets
// the candidates.
void ReleaseUnusedPictureFiles();
