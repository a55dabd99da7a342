#include "platform/settings.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/ending.h"
#include "platform/file_open.h"

namespace settings {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr std::size_t kMaxFileBytes = 64 * 1024;  // far more than any settings file this game writes
constexpr int kMaxLinks = 40;                     // as the kernel's own limit on a chain of links

bool parse_bool(const std::string& v, bool* out) {
  if (v == "0" || v == "false" || v == "no" || v == "off") return *out = false, true;
  if (v == "1" || v == "true" || v == "yes" || v == "on") return *out = true, true;
  return false;
}

bool parse_volume(const std::string& v, int* out) {
  if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  const int n = std::atoi(v.c_str());
  if (n > kMaxVolume) return false;
  *out = n;
  return true;
}

// The file's settings by name: how each is read and written.
struct Field {
  const char* name;
  bool (*read)(const std::string& value, Settings* s);
  std::string (*write)(const Settings& s);
};
const Field kFields[] = {
    {"fullscreen", [](const std::string& v, Settings* s) { return parse_bool(v, &s->fullscreen); },
     [](const Settings& s) { return std::string(s.fullscreen ? "1" : "0"); }},
    {"mute", [](const std::string& v, Settings* s) { return parse_bool(v, &s->muted); },
     [](const Settings& s) { return std::string(s.muted ? "1" : "0"); }},
    {"volume", [](const std::string& v, Settings* s) { return parse_volume(v, &s->volume); },
     [](const Settings& s) { return std::to_string(s.volume); }},
    // Written only when the player chose one; without it the locale decides. A language this
    // version has no pictures for is a later version's: kept, and the locale decides.
    {"language",
     [](const std::string& v, Settings* s) {
       if (v.size() > 16 ||
           v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") != std::string::npos)
         return false;
       s->language = v;
       return true;
     },
     [](const Settings& s) { return s.language; }},
};

// The field's line, or none for a value left unset.
std::string line_of(const Field& f, const Settings& s, const char* end) {
  const std::string value = f.write(s);
  return value.empty() ? std::string() : std::string(f.name) + "=" + value + end;
}

const Field* field_named(const std::string& name) {
  for (const Field& f : kFields)
    if (name == f.name) return &f;
  return nullptr;
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool starts_with_bom(const std::string& text) { return text.compare(0, sizeof kBom - 1, kBom) == 0; }

// The name of a `name=value` line, trimmed; empty for a blank line or a comment.
std::string name_of(const std::string& line) {
  const std::string t = trim(line);
  if (t.empty() || t[0] == '#') return "";
  return trim(t.substr(0, t.find('=')));
}

bool make_dirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    const std::string part = dir.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (path itself when it is none); it need not exist.
bool follow_links(std::string path, std::string* out, std::string* error) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = path;
      return true;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) {
      *error = "cannot follow the link " + path + " (" + std::strerror(errno) + ")";
      return false;
    }
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : folder_of(path) + "/" + target;
  }
  *error = "cannot follow the link to " + path + " (" + std::strerror(ELOOP) + ")";
  return false;
}

// The file's text, at most kMaxFileBytes + 1 bytes of it. False with the reason when it cannot be
// read; errno is ENOENT when there is none.
bool read_text(const std::string& path, std::string* text, std::string* why) {
  std::FILE* f = file_open::open_regular(path, why);
  if (!f) return false;
  char buf[1024];
  size_t n = 0;
  while (text->size() <= kMaxFileBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) {
    *why = std::strerror(err);
    return false;
  }
  return true;
}

// A name no other write, of this run or another, uses at the same time.
int create_temporary(const std::string& target, std::string* tmp) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tmp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The run's settings, shared by the game's thread and the one that may end the game abruptly.
std::timed_mutex g_lock;
Settings g_current;
bool g_started = false;
bool g_write_warned = false;
bool g_pending = false;  // a change not written yet
std::chrono::steady_clock::time_point g_last_write{};
std::string g_dir;
std::atomic<float> g_gain{1.0f};  // read by the audio thread

void set_gain(const Settings& s) {
  const float v = static_cast<float>(s.volume) / kMaxVolume;
  g_gain.store(s.muted ? 0.0f : v * v);
}

// With g_lock held.
std::atomic<unsigned> g_writes{0};

void write_now() {
  g_pending = false;
  g_last_write = std::chrono::steady_clock::now();
  std::string error;
  if (save(g_dir, g_current, &error)) {
    ++g_writes;
  } else if (!g_write_warned) {
    g_write_warned = true;
    std::fprintf(stderr, "mokurin: settings not remembered: %s\n", error.c_str());
  }
}

bool write_due() { return std::chrono::steady_clock::now() - g_last_write >= std::chrono::milliseconds(kWriteGapMs); }

// The game ends without its release (the display lost, a signal under a message box): what the
// player set last is still written, unless a write already under way holds on far too long.
void flush_at_ending() {
  if (!g_lock.try_lock_for(std::chrono::milliseconds(500))) return;
  if (g_started && g_pending) write_now();
  g_lock.unlock();
}

}  // namespace

std::string format(const Settings& s, const std::string& previous) {
  if (previous.empty()) {
    std::string out = "# もくりん: remembered between runs\n";
    for (const Field& f : kFields) out += line_of(f, s, "\n");
    return out;
  }
  const bool bom = starts_with_bom(previous);
  std::string out = bom ? kBom : "";
  bool written[std::size(kFields)] = {};
  std::istringstream in(bom ? previous.substr(sizeof kBom - 1) : previous);
  std::string line;
  while (std::getline(in, line)) {
    const Field* f = field_named(name_of(line));
    if (!f) {
      out += line + "\n";
      continue;
    }
    out += line_of(*f, s, line.ends_with('\r') ? "\r\n" : "\n");
    written[f - kFields] = true;
  }
  for (const Field& f : kFields)
    if (!written[&f - kFields]) out += line_of(f, s, "\n");
  return out;
}

bool parse(const std::string& text, Settings* out) {
  if (text.find('\0') != std::string::npos) return false;
  Settings s;
  std::istringstream in(starts_with_bom(text) ? text.substr(sizeof kBom - 1) : text);
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (name.empty()) return false;
    // Another name is a setting of a later version: kept in the file, not an error.
    if (const Field* f = field_named(name); f && !f->read(value, &s)) return false;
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
  std::string text, why;
  if (!read_text(path, &text, &why)) {
    if (warning)
      *warning = errno == ENOENT ? "no settings yet in " + path + ": using the defaults"
                                 : "cannot read " + path + " (" + why + "): using the defaults";
    return {};
  }
  Settings s;
  if (text.size() > kMaxFileBytes || !parse(text, &s)) {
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
  std::string target, why;
  if (!follow_links(dir + "/settings", &target, &why)) {
    if (error) *error = why;
    return false;
  }
  // What stands in the file now, written by this run, another one or the player: its other
  // lines are kept. A garbled file is replaced whole.
  std::string previous;
  Settings check;
  if (!read_text(target, &previous, &why) || previous.size() > kMaxFileBytes || !parse(previous, &check))
    previous.clear();
  const std::string text = format(s, previous);
  std::string tmp;
  const int fd = create_temporary(target, &tmp);
  if (fd < 0) {
    if (error) *error = "cannot write " + tmp + " (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);  // as it was
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int saved_errno = errno;
  const bool synced = written && ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(tmp.c_str(), target.c_str()) != 0) {
    if (error) *error = "cannot write " + target + " (" + std::strerror(written ? errno : saved_errno) + ")";
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

void start() {
  std::lock_guard<std::timed_mutex> g(g_lock);
  g_dir = folder();
  std::string warning;
  g_current = load(g_dir, &warning);
  if (!warning.empty()) std::fprintf(stderr, "mokurin: %s\n", warning.c_str());
  g_started = true;
  g_write_warned = false;
  g_pending = false;
  g_last_write = {};
  set_gain(g_current);
  ending::remove_stopper(flush_at_ending);
  ending::add_stopper(flush_at_ending);
}

const Settings& current() { return g_current; }

unsigned writes() { return g_writes.load(); }

bool started() { return g_started; }

void change(const Settings& s) {
  std::lock_guard<std::timed_mutex> g(g_lock);
  if (s == g_current) return;
  g_current = s;
  set_gain(s);
  if (!g_started) return;
  g_pending = true;
  if (write_due()) write_now();
}

void tick() {
  std::lock_guard<std::timed_mutex> g(g_lock);
  if (g_started && g_pending && write_due()) write_now();
}

void flush() {
  std::lock_guard<std::timed_mutex> g(g_lock);
  if (g_started && g_pending) write_now();
}

void stop() {
  flush();
  ending::remove_stopper(flush_at_ending);
  std::lock_guard<std::timed_mutex> g(g_lock);
  g_current = {};
  g_started = false;
  g_write_warned = false;
  g_pending = false;
  g_dir.clear();
  set_gain(g_current);
}

float output_gain() { return g_gain.load(std::memory_order_relaxed); }

}  // namespace settings
