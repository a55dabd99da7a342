// Runs build/mokurin-replay as a separate process and reads back its trace.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testkit {

struct Replay {
  int exit_code = -1;
  std::vector<nlohmann::json> frames;  // frames[0] is frame 1
  std::string err;                     // what the runner wrote to standard error
  const nlohmann::json& frame(int n) const { return frames.at(static_cast<size_t>(n - 1)); }
};

struct ReplayArgs {
  int frames = 60;
  long long seed = 1;
  std::string keys;                // key script text; empty for none
  std::string dir;                 // working directory holding data/; empty for a fresh fixture folder
  std::vector<std::string> extra;  // further options (--shot, --audio, --raster)
  bool trace = true;
};

Replay run_replay(const ReplayArgs& args);

// Runs a command line through the shell; returns the exit status and collects standard error.
int run_command(const std::string& command, std::string* err = nullptr);

}  // namespace testkit
