#pragma once
// Which folder the player runs in.
//
// The player runs the game that lies beside it (beside the link it was
// started through, when it was: see GetExeFolder). A player with no game beside
// it (one built once, run on any game folder by going into that folder and
// starting it from there) runs the game in the current folder, and when
// there is none there either, says so of the current folder.

#include <functional>
#include <string>

// Whether the folder (Windows form, ending in a separator) holds a game for
// the data folder `baseFolder`: its Game.dat under "<baseFolder>BasicData/"
// or beside the program, or the data folder's archive beside the program.
bool FolderHoldsGame(const std::string& folder, const std::string& baseFolder);

// `exeFolder` when it holds a game, else `currentFolder` (either one when the
// other is unknown). `holdsGame` answers FolderHoldsGame for a folder.
std::string ChooseProgramFolder(const std::string& exeFolder, const std::string& currentFolder,
                                const std::function<bool(const std::string&)>& holdsGame);

// The folder as the game keeps it and names it in its messages, with one
// kind of separator: every "\" that is a character of its own (not the
// second byte of a double-byte character) becomes "/" ("C:\Games\Rpg\"
// gives "C:/Games/Rpg/"). A missing final separator is added.
std::string GameFolderForm(std::string folder);

// The program's folder for this run, in the game's form: the executable's
// folder or the current folder, as ChooseProgramFolder decides.
std::string FindGameFolder(const std::string& baseFolder);
