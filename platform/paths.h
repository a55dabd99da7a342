// File names as the game writes them ("data\BGM.WAV") resolved against the current directory:
// backslashes become slashes, and a name that does not exist as written is matched without
// regard to case, component by component, as the original file system would.
#pragma once
#include <string>

namespace paths {
std::string resolve(const char* name);
}
