/*
 * Reads a key script into a map from frame number to events. load_key_script reads the whole file
 * into memory and passes it to parse_key_script, which checks one line at a time and stops at the
 * first fault. out is assigned only if every line parses. Error messages carry the name and the
 * 1-based line number, and any user text in them goes through utf8_shown.
 */
#include "replay/key_script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/file_open.h"
#include "platform/utf8_shown.h"

namespace replay {
namespace {
// Names must match a kKeys entry exactly and case-sensitively, so "enter" is unknown.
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
  // A byte-order mark, as some editors write at the start of a UTF-8 file, is not part of the script.
  const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
  // rfind from position 0 matches only a prefix, so a mark found later in the text is left in
  // place.
  std::istringstream in(bom ? text.substr(3) : text);
  std::string line;
  int number = 0;
  // number is captured by reference, so the message names the line currently being read.
  auto fail = [&](const std::string& what) {
    if (error) *error = utf8_shown::shown(name) + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Everything from the first '#' is dropped before the words are split, so "12 Enter down # go"
    // yields three words.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frame_word, key_word, state_word, extra;
    if (!(words >> frame_word)) continue;  // blank or comment only
    if (!(words >> key_word >> state_word)) return fail("expected 'FRAME KEY down|up'");
    if (words >> extra) return fail("unexpected '" + utf8_shown::shown(extra) + "' after the key state");
    char* end = nullptr;
    errno = 0;
    long frame = std::strtol(frame_word.c_str(), &end, 10);
    // The whole word must be decimal: "12x" fails the end check, "0" and "-3" fail the range
    // check, and ERANGE catches values too large for long. The upper bound keeps the value within
    // int for the cast below.
    if (end == frame_word.c_str() || *end != '\0' || errno == ERANGE || frame < 1 || frame > 1'000'000'000)
      return fail("frame '" + utf8_shown::shown(frame_word) + "' is not a number from 1 to 1000000000");
    int vk = 0;
    if (!key_vk(key_word, &vk))
      return fail("unknown key '" + utf8_shown::shown(key_word) + "' (Left Right Enter Space Escape 1 2 3 4)");
    bool down;
    if (state_word == "down")
      down = true;
    else if (state_word == "up")
      down = false;
    else
      return fail("key state '" + utf8_shown::shown(state_word) + "' is neither down nor up");
    // Several events on one frame stay in file order, and duplicate events are kept as they are.
    script[static_cast<int>(frame)].push_back({vk, down});
  }
  *out = std::move(script);
  return true;
}

bool load_key_script(const std::string& path, KeyScript* out, std::string* error) {
  std::string why;
  // The deleter closes the file on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(file_open::open_regular(path, &why), &std::fclose);
  if (!f) {
    if (error) *error = utf8_shown::shown(path) + ": cannot open the key script: " + why;
    return false;
  }
  std::string text;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
  if (std::ferror(f.get())) {
    if (error) *error = utf8_shown::shown(path) + ": cannot read the key script: " + std::strerror(errno);
    return false;
  }
  return parse_key_script(text, path, out, error);
}

}  // namespace replay
