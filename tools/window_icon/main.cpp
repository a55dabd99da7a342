// mokurin-window-icon SIZE OUT.cpp: the generated icon at SIZE x SIZE as a C++ table of straight
// 0xAARRGGBB pixels, built into the game for its window's icon.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/ui_art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE OUT.cpp\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 256) {
    std::fprintf(stderr, "mokurin-window-icon: SIZE must be 16-256\n");
    return 2;
  }
  try {
    const assetgen::Image img = assetgen::icon(size);
    const std::filesystem::path path(argv[2]);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "// Made by mokurin-window-icon from the generated icon; not edited by hand.\n"
        << "#include <cstdint>\n\n"
        << "extern const int kWindowIconSize = " << size << ";\n"
        << "extern const std::uint32_t kWindowIcon[] = {\n";
    char buf[16];
    for (size_t i = 0; i < img.px.size(); ++i) {
      std::snprintf(buf, sizeof buf, "0x%08Xu,", img.px[i]);
      out << buf << ((i + 1) % 8 == 0 ? "\n" : " ");
    }
    out << "};\n";
    return out.good() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mokurin-window-icon: %s\n", e.what());
    return 1;
  }
}
