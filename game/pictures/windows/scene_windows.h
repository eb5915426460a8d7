#pragma once
// The message and choice windows as the map scene holds them: built together
// (their addresses published for the graphics reloads), updated once per
// frame and drawn after the map and the pictures.

#include "game/pictures/windows/choice_window.h"
#include "game/pictures/windows/message_window.h"

struct SceneWindows {
  // Builds both windows (loading their images) and publishes them in
  // g_MessageWindowPtr and g_ChoiceWindowPtr.
  SceneWindows();
  ~SceneWindows();
  SceneWindows(const SceneWindows&) = delete;
  SceneWindows& operator=(const SceneWindows&) = delete;

  MessageWindow message;
  ChoiceWindow choice;
};

// The message window first: a choice that closes in this frame takes its
// message with it in the next, so the message shows for the frame the
// choice was made in.
void UpdateSceneWindows(SceneWindows& windows);
void DrawSceneWindows(SceneWindows& windows);
// Both closed, as when the scene ends or the game restarts.
void CloseSceneWindows(SceneWindows& windows);
// The window images of the published windows loaded again from their
// files, the windows left as they are: a choice on screen keeps waiting for
// its answer (the graphics reloads).
void LoadSceneWindowImages();
// The same with both windows closed first (the title restart).
void ReloadSceneWindowImages();
