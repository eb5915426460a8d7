#pragma once
// Files the game downloaded while it ran wait in the folder
// "_NetDownloadData" of the data folder until the next start, when nothing
// reads the data files yet; then they are moved over the data folder.

// Moves a pending "_NetDownloadData" folder of g_DataRoot over the data
// folder, replacing files of the same name, and removes it when that emptied
// it. What could not be moved stays there for the next start.
void MergeDownloadedData();
