// Helpers for the game's tests: key scripts, runs of the replay runner, and the draws and cues
// of a trace frame in a form that compares and prints well.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/answer_keys.h"
#include "tests/testkit/replay_run.h"

namespace gametest {

using nlohmann::json;
using testkit::Replay;

// A key script built in code.
struct Keys {
  std::string text;
  Keys& down(int frame, const std::string& key) {
    text += std::to_string(frame) + " " + key + " down\n";
    return *this;
  }
  Keys& up(int frame, const std::string& key) {
    text += std::to_string(frame) + " " + key + " up\n";
    return *this;
  }
  // Down in frame, up again two frames later.
  Keys& press(int frame, const std::string& key) { return down(frame, key).up(frame + 2, key); }
};

inline Replay RunGame(int frames, const Keys& keys = {}, long long seed = 1) {
  testkit::ReplayArgs a;
  a.frames = frames;
  a.seed = seed;
  a.keys = keys.text;
  Replay r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r;
}

// The key that answers question q correctly, and one that does not.
inline int RightKey(int q) { return kAnswerKeys.at(static_cast<size_t>(q - 1)); }
inline int WrongKey(int q) { return RightKey(q) == 1 ? 2 : 1; }

inline std::vector<std::string> Cues(const json& f) {
  std::vector<std::string> out;
  for (const json& c : f["cues"]) out.push_back(c["cue"]);
  return out;
}

// Frames of r (first to last, inclusive) for which pred holds.
inline std::vector<int> FramesWhere(const Replay& r, const std::function<bool(const json&)>& pred, int first = 1,
                                    int last = 0) {
  if (last == 0) last = static_cast<int>(r.frames.size());
  std::vector<int> out;
  for (int n = first; n <= last; ++n)
    if (pred(r.frame(n))) out.push_back(n);
  return out;
}

struct Draw {
  std::string tex;
  std::optional<std::array<int, 4>> src;  // none: the whole texture
  int x = 0, y = 0;
  std::string tint = "FFFFFFFF";
  double scale = 1;
  bool operator==(const Draw&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Draw& d) {
  os << "{" << d.tex << " ";
  if (d.src)
    os << "[" << (*d.src)[0] << "," << (*d.src)[1] << "," << (*d.src)[2] << "," << (*d.src)[3] << "]";
  else
    os << "whole";
  return os << " at " << d.x << "," << d.y << " " << d.tint << " x" << d.scale << "}";
}

inline std::vector<Draw> Draws(const json& f) {
  std::vector<Draw> out;
  for (const json& d : f["draws"]) {
    Draw w;
    w.tex = d["tex"].is_null() ? "null" : d["tex"].get<std::string>();
    if (!d["src"].is_null()) w.src = d["src"].get<std::array<int, 4>>();
    w.x = static_cast<int>(d["pos"][0].get<double>());
    w.y = static_cast<int>(d["pos"][1].get<double>());
    w.tint = d["tint"];
    w.scale = d["scale"];
    out.push_back(w);
  }
  return out;
}

// Elements of the UI atlas as the tests expect to see them drawn.
inline Draw Ui(std::array<int, 4> src, int x, int y, const std::string& tint = "FFFFFFFF") {
  return {"ui", src, x, y, tint, 1};
}
inline Draw Digit(int d, int x, int y, const std::string& tint = "FFFFFFFF") {
  return Ui({130 + 17 * d, 0, 147 + 17 * d, 28}, x, y, tint);
}
inline Draw Line(int c) { return Ui({130, 28 + 24 * c, 201, 53 + 24 * c}, 539, 284); }
inline Draw Chara(int f) { return Ui({110 * f, 480, 110 * f + 109, 619}, 520, 330); }

}  // namespace gametest
