// Key scripts for the replay runner and the page's step mode: one event a line, "FRAME KEY down|up",
// '#' starts a comment.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace replay {

struct KeyEvent {
  int vk;
  bool down;
};

// The game's keys in trace order, with their virtual-key codes.
struct KeyName {
  const char* name;
  int vk;
};
inline constexpr KeyName kKeys[] = {{"Left", 37}, {"Right", 39}, {"Enter", 13}, {"Space", 32}, {"Escape", 27},
                                    {"1", 49},    {"2", 50},     {"3", 51},     {"4", 52}};

using KeyScript = std::map<int, std::vector<KeyEvent>>;  // frame -> events, in file order

// Parses text; on error returns false and sets error to "NAME:LINE: what is wrong".
bool parse_key_script(const std::string& text, const std::string& name, KeyScript* out, std::string* error);
bool load_key_script(const std::string& path, KeyScript* out, std::string* error);

}  // namespace replay
