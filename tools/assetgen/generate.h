// Makes every file of data/ (and the desktop icon) from the question bank and the drawing and
// sound code of this folder.
#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct Outputs {
  std::string data_dir;   // every file of platform/data_files.h
  std::string icon_path;  // empty for none
};

// Returns the problems found; nothing is written for a bank that fails its checks.
std::vector<std::string> generate(const std::string& bank_path, const Outputs& out);

}  // namespace assetgen
