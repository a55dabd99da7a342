#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace settings {
namespace {

Settings g_current;
bool g_started = false;
bool g_write_warned = false;
std::string g_dir;
std::atomic<float> g_gain{1.0f};  // read by the audio thread

void set_gain(const Settings& s) {
  const float v = static_cast<float>(s.volume) / kMaxVolume;
  g_gain.store(s.muted ? 0.0f : v * v);
}

bool parse_bool(const std::string& v, bool* out) {
  if (v == "0" || v == "false" || v == "no" || v == "off") return *out = false, true;
  if (v == "1" || v == "true" || v == "yes" || v == "on") return *out = true, true;
  return false;
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool make_dirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    const std::string part = dir.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string format(const Settings& s) {
  std::ostringstream o;
  o << "# もくりん: remembered between runs\n"
    << "fullscreen=" << (s.fullscreen ? 1 : 0) << "\n"
    << "mute=" << (s.muted ? 1 : 0) << "\n"
    << "volume=" << s.volume << "\n";
  if (!s.language.empty()) o << "language=" << s.language << "\n";
  return o.str();
}

bool parse(const std::string& text, Settings* out) {
  if (text.find('\0') != std::string::npos) return false;
  Settings s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (name == "fullscreen") {
      if (!parse_bool(value, &s.fullscreen)) return false;
    } else if (name == "mute") {
      if (!parse_bool(value, &s.muted)) return false;
    } else if (name == "volume") {
      if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return false;
      s.volume = std::atoi(value.c_str());
      if (s.volume > kMaxVolume) return false;
    } else if (name == "language") {
      // A language this version has no pictures for is a later version's: the locale decides.
      if (value.size() > 16 ||
          value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") != std::string::npos)
        return false;
      s.language = value;
    } else if (name.empty()) {
      return false;
    }
    // Another name is a setting of a later version: kept out of the way, not an error.
  }
  *out = s;
  return true;
}

std::string folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/mokurin";  // relative ones are to be ignored
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.config/mokurin";
  return "";
}

Settings load(const std::string& dir, std::string* warning) {
  const std::string path = dir + "/settings";
  if (dir.empty()) {
    if (warning) *warning = "no home folder to keep settings in: using the defaults";
    return {};
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (warning)
      *warning = errno == ENOENT ? "no settings yet in " + path + ": using the defaults"
                                 : "cannot read " + path + " (" + std::strerror(errno) + "): using the defaults";
    return {};
  }
  std::string text;
  char buf[1024];
  size_t n = 0;
  bool too_big = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    if (text.size() > 64 * 1024) {
      too_big = true;
      break;
    }
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  Settings s;
  if (failed) {
    if (warning) *warning = "cannot read " + path + ": using the defaults";
    return {};
  }
  if (too_big || !parse(text, &s)) {
    if (warning) *warning = path + " is not a settings file this game wrote: using the defaults";
    return {};
  }
  return s;
}

bool save(const std::string& dir, const Settings& s, std::string* error) {
  if (dir.empty()) {
    if (error) *error = "no home folder to keep settings in";
    return false;
  }
  if (!make_dirs(dir)) {
    if (error) *error = "cannot make " + dir + " (" + std::strerror(errno) + ")";
    return false;
  }
  const std::string path = dir + "/settings", tmp = path + ".tmp";
  const std::string text = format(s);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot write " + tmp + " (" + std::strerror(errno) + ")";
    return false;
  }
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int saved_errno = errno;
  const bool synced = written && ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot write " + path + " (" + std::strerror(written ? errno : saved_errno) + ")";
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

void start() {
  g_dir = folder();
  std::string warning;
  g_current = load(g_dir, &warning);
  if (!warning.empty()) std::fprintf(stderr, "mokurin: %s\n", warning.c_str());
  g_started = true;
  g_write_warned = false;
  set_gain(g_current);
}

const Settings& current() { return g_current; }

bool started() { return g_started; }

void change(const Settings& s) {
  if (s == g_current) return;
  g_current = s;
  set_gain(s);
  if (!g_started) return;
  std::string error;
  if (!save(g_dir, s, &error) && !g_write_warned) {
    g_write_warned = true;
    std::fprintf(stderr, "mokurin: settings not remembered: %s\n", error.c_str());
  }
}

void stop() {
  g_current = {};
  g_started = false;
  g_write_warned = false;
  g_dir.clear();
  set_gain(g_current);
}

float output_gain() { return g_gain.load(std::memory_order_relaxed); }

}  // namespace settings
