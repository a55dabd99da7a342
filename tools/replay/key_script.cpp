/*
 * Reads a replay key script of "FRAME KEY down|up" lines, where # starts a comment, into a
 * KeyScript that maps each frame to its key events. load_key_script reads the whole file and
 * passes the text to parse_key_script, with the path as the name used in messages. Parsing fills a
 * local script and moves it into *out only after every line has passed, so a failure leaves *out
 * as it was.
 */
#include "tools/replay/key_script.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace replay {
namespace {
// Looks the name up in kKeys by exact, case-sensitive match; on a miss *vk is left unchanged.
bool key_vk(const std::string& name, int* vk) {
  for (const KeyName& k : kKeys)
    if (name == k.name) {
      *vk = k.vk;
      return true;
    }
  return false;
}
}  // namespace

bool parse_key_script(const std::string& text, const std::string& name, KeyScript* out, std::string* error) {
  KeyScript script;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    // Messages read "name:line: what", with lines counted from 1, blank and comment lines
    // included; error may be null.
    if (error) *error = name + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Everything from the first # is dropped before the line is split, so "10 Enter down # go"
    // still parses.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frame_word, key_word, state_word, extra;
    if (!(words >> frame_word)) continue;  // blank or comment only
    if (!(words >> key_word >> state_word)) return fail("expected 'FRAME KEY down|up'");
    if (words >> extra) return fail("unexpected '" + extra + "' after the key state");
    char* end = nullptr;
    errno = 0;
    long frame = std::strtol(frame_word.c_str(), &end, 10);
    // end must reach the end of the word, so "12x" fails, and ERANGE catches overflow before the
    // range check.
    if (end == frame_word.c_str() || *end != '\0' || errno == ERANGE || frame < 1 || frame > 1'000'000'000)
      return fail("frame '" + frame_word + "' is not a number from 1 to 1000000000");
    int vk = 0;
    if (!key_vk(key_word, &vk)) return fail("unknown key '" + key_word + "' (Left Right Enter Space Escape 1 2 3 4)");
    bool down;
    if (state_word == "down")
      down = true;
    else if (state_word == "up")
      down = false;
    else
      return fail("key state '" + state_word + "' is neither down nor up");
    // Events sharing a frame are kept in script order, duplicates included.
    script[static_cast<int>(frame)].push_back({vk, down});
  }
  *out = std::move(script);
  return true;
}

bool load_key_script(const std::string& path, KeyScript* out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot open the key script";
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return parse_key_script(ss.str(), path, out, error);
}

}  // namespace replay
