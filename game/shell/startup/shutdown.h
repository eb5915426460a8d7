#pragma once
// The end of the player: everything the start-up made is released, the
// settings go back to Game.ini and the process ends.

#include <functional>

// The exit code of a run that the game's data or the library ended before it
// could play: no Game.dat, a library that cannot start, common events that
// cannot be read at a title entry.
inline constexpr int kFailedRunExitCode = 1;

// How the process ends with an exit code: std::exit unless a test put its
// own (which must not return either, e.g. by throwing).
extern std::function<void(int)> g_EndProcess;

// What a room above the shell releases once the library has ended (the MIDI
// player's song list), installed by the start-up; null releases nothing.
void SetReleaseAfterLibrary(void (*release)());

// Closes the debug window, stops the download, drops the preloaded archives,
// deletes every graph, font and sound, ends the library, runs the release
// installed by SetReleaseAfterLibrary, writes Game.ini
// (only when it was read in this run, so an early end leaves the user's
// settings as they were), removes the private fonts and ends the process
// with `exitCode`.
[[noreturn]] void ShutdownGame(int exitCode = 0);

// How a restart starts the program again: win32::RestartCurrentProcess
// unless a test put its own (which must not return either).
extern std::function<void()> g_RestartProcess;

// ShutdownGame's steps, then the program starts again (the restart of the
// system command).
[[noreturn]] void RestartGame();
