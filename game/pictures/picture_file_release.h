#pragma once
// The release of picture files no picture shows any more. Erasing a picture
// or building a string picture makes a file a release candidate; once a
// frame the candidates that no shown picture uses are deleted from the
// picture image cache, so erased pictures do not keep their images alive.

#include <cstdint>
#include <string>

// Mode -1: `fileName` has just been shown again and is no candidate. Any
// other mode makes it one; mode 0 is given when a picture is being erased,
// with `pictureNumber` the picture that showed it. Erased pictures never
// count as users, so the number is not needed to judge the candidates. An
// empty name does nothing.
void MarkPictureFileInUse(const std::string& fileName, std::int32_t mode, std::int32_t pictureNumber);

// Once a frame, after every picture was updated: deletes the cache entries
// (image and cell graphs) of every candidate that no picture short of an
// erased one uses, then forgets the candidates.
void ReleaseUnusedPictureFiles();
