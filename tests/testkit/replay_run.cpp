/*
 * Runs the replay program through the shell and collects what it leaves behind. A fresh temporary
 * folder holds its standard error, the key script and the trace. Each non-empty trace line is
 * parsed as one JSON frame, in order.
 */
#include "tests/testkit/replay_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/testkit/fixtures.h"

namespace testkit {

int run_command(const std::string& command, std::string* err) {
  std::string errfile = temp_dir() + "/stderr.txt";
  int status = std::system((command + " 2>" + errfile).c_str());
  if (err) *err = read_file(errfile);
  if (status == -1) return -1;
  // A normal exit yields its status, a death by signal yields 128 plus the signal number, and -1
  // means the shell itself could not be run.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Replay run_replay(const ReplayArgs& args) {
  Replay r;
  std::string work = temp_dir();
  std::string dir = args.dir;
  // With no folder given, the work folder doubles as the game's folder and gets a full data folder
  // made in it.
  if (dir.empty()) {
    dir = work;
    make_data_dir(dir);
  }
  std::ostringstream cmd;
  cmd << MOKURIN_REPLAY << " --frames " << args.frames << " --seed " << args.seed << " --dir '" << dir << "'";
  if (!args.keys.empty()) {
    write_file(work + "/keys.txt", args.keys);
    cmd << " --keys '" << work << "/keys.txt'";
  }
  std::string trace = work + "/trace.jsonl";
  if (args.trace) cmd << " --trace '" << trace << "'";
  for (const std::string& e : args.extra) cmd << ' ' << e;
  r.exit_code = run_command(cmd.str(), &r.err);
  if (args.trace) {
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) r.frames.push_back(nlohmann::json::parse(line));
  }
  return r;
}

}  // namespace testkit
