#pragma once
// The hooks through which the rooms below the application reach it: the
// function keys and the info display of the map scene's frame, the reload of
// every image after a change of screen mode, and the MIDI player's part of
// the shutdown.

// Installs every hook; the start-up calls it before anything can need one.
void InstallRoomHooks();
