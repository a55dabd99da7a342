#include "app/data_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "gfx/device.h"
#include "platform/utf8_shown.h"
#include "platform/win32_hooks.h"

bool ReportMissingData() {
  const std::vector<MissingTexture> missing = MissingTextureFiles();
  if (missing.empty()) return true;
  char cwd[4096] = ".";
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = '.', cwd[1] = '\0';
  // Each file with its own reason: a file that is there but could not be opened (too many files
  // open, no memory, no permission) is not a wrong folder.
  std::string text = "The game's pictures could not be loaded:\n";
  bool absent = false, too_many_open = false;
  for (const MissingTexture& m : missing) {
    std::string name = m.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    text += "  " + name + ": " + (m.why.empty() ? "unreadable" : utf8_shown::shown(m.why)) + "\n";
    absent = absent || m.why == std::strerror(ENOENT);
    too_many_open = too_many_open || m.why == std::strerror(EMFILE) || m.why == std::strerror(ENFILE);
  }
  text += "Looked in: " + utf8_shown::shown(cwd) + "/data";
  if (absent) text += "\nStart the game from the folder that holds its data/ folder.";
  if (too_many_open) text += "\nThe game may not open enough files at once here: raise the limit (ulimit -n).";
  win::message_box_utf8(text, "ERROR");
  return false;
}
