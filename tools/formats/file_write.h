// Writes bytes to a file, every write and the close checked.
#pragma once
#include <string>
#include <string_view>

namespace formats {
// False with "cannot write PATH" in error when any byte did not reach the file.
bool write_file(const std::string& path, std::string_view bytes, std::string* error);
}  // namespace formats
