#pragma once
// The archive key texts built into the player, and the choice among them.
//
// Archives packed for this player with one of these keys open without any
// key file. The keys are stored as character codes and put together only at
// run time so that they do not stand in the program as plain text. That is
// obfuscation, not protection: anyone with the program can find them, and
// an archive's key keeps nobody from reading its files. They stay because
// archives already packed with them must keep opening.

#include <string>
#include <vector>

// The built-in key texts in the order they are tried: 30, 11 and 9
// characters.
std::vector<std::string> StartupArchiveKeys();

// Sets the archive extension "vrim" and the built-in keys in turn: each of
// the first two stays when Game.dat at `gameDatPath` opens with it; the last
// is left in force without a test.
void SelectStartupArchiveKey(const std::string& gameDatPath);
