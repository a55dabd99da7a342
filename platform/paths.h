// File names as the game writes them ("data\BGM.WAV") resolved against the current directory:
// backslashes become slashes, and a name that does not exist as written is matched without
// regard to case, component by component, as the original file system would. In another language
// than English (language.h), data\NAME is that language's own file (data/ja/NAME) when its set has
// it; a picture with words missing from the set falls back to the English one, with one warning.
#pragma once
#include <string>

namespace paths {
std::string resolve(const char* name);
}
