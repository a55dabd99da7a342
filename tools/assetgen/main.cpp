// mokurin-assetgen BANK DATA_DIR [ICON.png]: writes the game's data folder.
#include <cstdio>
#include <exception>

#include "tools/assetgen/generate.h"

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage, 1 a thrown error or any reported problem, and 0 a run with no
  // problems.
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s QUESTIONS.txt DATA_DIR [ICON.png]\n", argv[0]);
    return 2;
  }
  try {
    // A missing icon argument is passed as an empty path. Each problem returned is printed after
    // the bank's path.
    const auto problems = assetgen::generate(argv[1], {argv[2], argc > 3 ? argv[3] : ""});
    for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", argv[1], p.c_str());
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mokurin-assetgen: %s\n", e.what());
    return 1;
  }
}
