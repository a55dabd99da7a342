// Tells the player when the game's pictures are missing, naming the files and the folder.
#pragma once

// True when every texture loaded; otherwise shows one message box and returns false.
bool ReportMissingData();
