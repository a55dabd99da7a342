// Opening a data file for reading without ever blocking on it: a FIFO, a device or a socket in
// place of a data file is refused by its type before anything is read from it.
#pragma once
#include <cstdio>
#include <string>

namespace file_open {
// Why a file could not be loaded when the memory for its contents could not be had.
constexpr char kNoMemory[] = "not enough memory to load it";

// The file opened for binary reading, or null with the reason in *why ("No such file or directory",
// "a FIFO, not a file", ...) and errno set (EISDIR or EINVAL for a file of another kind).
std::FILE* open_regular(const std::string& path, std::string* why);
}  // namespace file_open
