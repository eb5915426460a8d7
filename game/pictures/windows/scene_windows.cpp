/*
 * Passes updating, drawing, closing and image loading on to the scene's message and choice
 * windows. Image loading goes through the two global pointers, which the constructor sets, and
 * skips a null one.
 */
#include "game/pictures/windows/scene_windows.h"

SceneWindows::SceneWindows() {
  // Both members are already built when this body runs, so the published addresses name complete
  // windows.
  g_MessageWindowPtr = &message;
  g_ChoiceWindowPtr = &choice;
}

SceneWindows::~SceneWindows() = default;

void UpdateSceneWindows(SceneWindows& windows) {
  UpdateMessageWindow(windows.message);
  UpdateChoiceWindow(windows.choice);
}

void DrawSceneWindows(SceneWindows& windows) {
  DrawMessageWindow(windows.message);
  DrawChoiceWindow(windows.choice);
}

void CloseSceneWindows(SceneWindows& windows) {
  CloseMessageWindow(windows.message);
  CloseChoiceWindow(windows.choice);
}

void LoadSceneWindowImages() {
  if (g_ChoiceWindowPtr != nullptr) LoadChoiceWindowImages(*g_ChoiceWindowPtr);
  if (g_MessageWindowPtr != nullptr) LoadMessageWindowImage(*g_MessageWindowPtr);
}

void ReloadSceneWindowImages() {
  if (g_ChoiceWindowPtr != nullptr) CloseChoiceWindow(*g_ChoiceWindowPtr);
  if (g_MessageWindowPtr != nullptr) CloseMessageWindow(*g_MessageWindowPtr);
  LoadSceneWindowImages();
}
