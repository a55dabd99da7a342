/*
 * Caches the chosen language in a file-scope string that current() fills on first use: a setting
 * of exactly "en" or "ja" wins, and anything else falls back to the locale. set() treats every
 * value but "ja" as English and bumps the generation only on a real change. reset() empties the
 * cache, so the next current() chooses again.
 */
#include "platform/language.h"

#include <cstdlib>

#include "platform/settings.h"

namespace language {
namespace {

std::string g_current;
unsigned g_generation = 0;

bool starts_with_ja(const std::string& s) {
  // Accepts "ja" alone or followed by '_', '-' or '.', so "ja_JP.UTF-8" matches and "jav" does
  // not.
  return s.size() >= 2 && s[0] == 'j' && s[1] == 'a' && (s.size() == 2 || s[2] == '_' || s[2] == '-' || s[2] == '.');
}

const char* env(const char* name) { return std::getenv(name); }

}  // namespace

std::string from_locale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* v : {lc_all, lc_messages, lang})
    if (v && v[0]) return starts_with_ja(v) ? kJapanese : kEnglish;
  return kEnglish;
}

std::string choose(const std::string& setting, const char* lc_all, const char* lc_messages, const char* lang) {
  if (setting == kEnglish || setting == kJapanese) return setting;
  return from_locale(lc_all, lc_messages, lang);
}

const std::string& current() {
  if (g_current.empty()) {
    const std::string setting =
        settings::started() ? settings::current().language : settings::load(settings::folder(), nullptr).language;
    g_current = choose(setting, env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
  }
  return g_current;
}

void set(const std::string& lang) {
  const std::string next = lang == kJapanese ? kJapanese : kEnglish;
  if (next == current()) return;
  g_current = next;
  ++g_generation;
}

unsigned generation() { return g_generation; }

void reset() {
  g_current.clear();
  g_generation = 0;
}

}  // namespace language
