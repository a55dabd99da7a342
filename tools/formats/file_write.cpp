/*
 * Writes a whole byte string to a file, checking the write, the flush and the close.
 */
#include "tools/formats/file_write.h"

#include <cstdio>

namespace formats {

bool write_file(const std::string& path, std::string_view bytes, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // fclose is called before the ok test, so the file is closed even after a failed write.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok && error) *error = "cannot write " + path;
  return ok;
}

}  // namespace formats
