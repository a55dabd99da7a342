/*
 * Turns a file name as the game writes it into a path on this file system. Backslashes become
 * slashes, and a path that does not exist as written is rebuilt one component at a time: each
 * missing component is replaced by a directory entry of the same name, ignoring case. For
 * data/NAME while the language is not English, the language's folder under data is tried first. A
 * missing worded picture there is reported on stderr once per path before the plain name is used.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "platform/language.h"

namespace paths {
namespace {
bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// Returns the first entry, in readdir order, that equals part ignoring ASCII case. Gives part
// unchanged when dir cannot be opened or nothing matches; an empty dir means the current
// directory.
std::string match_in_dir(const std::string& dir, const std::string& part) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return part;
  std::string found = part;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, part.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}
}  // namespace

namespace {
std::string resolve_as_written(std::string p) {
  if (p.empty() || exists(p)) return p;
  std::vector<std::string> parts;
  size_t start = 0;
  // Splitting with <= keeps a trailing empty component ("a/b/" gives "a", "b", ""); empty
  // components are skipped below.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    parts.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  std::string out = (p[0] == '/') ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string candidate = out + part;
    // As written first, so only a missing component costs a scan: "DATA/bgm.wav" beside a folder
    // "data" holding "BGM.WAV" becomes "data/BGM.WAV".
    if (!exists(candidate)) candidate = out + match_in_dir(out, part);
    out = candidate;
    if (i + 1 < parts.size()) out += '/';
  }
  return out;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// A picture every language has its own of.
bool worded(std::string_view file) {
  for (const char* n : data_files::kWorded)
    if (same_letters(data_files::in_folder(n), file)) return true;
  return false;
}

std::set<std::string> g_warned;  // the language's files found missing, each told once
}  // namespace

std::string resolve(const char* name) {
  std::string p = name ? name : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  // data/NAME in another language: data/ja/NAME when that set has it.
  const size_t slash = p.find('/');
  // Only a path with exactly one slash whose first component is "data", in any case, qualifies:
  // "DATA\BGM.WAV" tries "DATA/" + language + "/BGM.WAV".
  if (slash != std::string::npos && p.find('/', slash + 1) == std::string::npos &&
      same_letters(std::string_view(p).substr(0, slash), "data") && language::current() != language::kEnglish) {
    const std::string file = p.substr(slash + 1);
    const std::string own = resolve_as_written(p.substr(0, slash + 1) + language::current() + "/" + file);
    if (exists(own)) return own;
    // insert().second is false for a path already reported, so each is reported once per run.
    if (worded(file) && g_warned.insert(own).second)
      std::fprintf(stderr, "mokurin: %s is missing: showing the English picture instead\n", own.c_str());
  }
  return resolve_as_written(p);
}
}  // namespace paths
