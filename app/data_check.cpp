#include "app/data_check.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "gfx/device.h"
#include "platform/utf8_shown.h"
#include "platform/win32_hooks.h"

bool ReportMissingData() {
  const std::vector<std::string> missing = MissingTextureFiles();
  if (missing.empty()) return true;
  char cwd[4096] = ".";
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = '.', cwd[1] = '\0';
  std::string text = "The game's pictures could not be loaded (missing or unreadable):\n";
  for (std::string name : missing) {
    std::replace(name.begin(), name.end(), '\\', '/');
    text += "  " + name + "\n";
  }
  text += "Looked in: " + utf8_shown::shown(cwd) + "/data\nStart the game from the folder that holds its data/ folder.";
  win::message_box_utf8(text, "ERROR");
  return false;
}
