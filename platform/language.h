// The language of the pictures: English ("en", the data folder itself) or Japanese ("ja", its
// pictures with words in data/ja/). `language=` in the settings file decides; without it the
// locale does, as POSIX orders its variables. The game never knows: only the file resolution
// (paths.h) and the textures (reloaded when the player switches) do.
#pragma once
#include <string>

namespace language {

inline constexpr char kEnglish[] = "en";
inline constexpr char kJapanese[] = "ja";

// The language the locale asks for: the first set and non-empty of LC_ALL, LC_MESSAGES and LANG
// decides; "ja" (ja, ja_JP.UTF-8, ja_JP.eucJP ...) gives Japanese, anything else English.
std::string from_locale(const char* lc_all, const char* lc_messages, const char* lang);
// The settings' value ("en", "ja", or empty for none) wins over the locale.
std::string choose(const std::string& setting, const char* lc_all, const char* lc_messages, const char* lang);

// The language in force: chosen once, on first use, from the settings in force (settings.h; read
// from the settings file when the run has not started them) and this process's environment.
const std::string& current();
// Switches to lang; the pictures follow at the next frame boundary.
void set(const std::string& lang);
// Counts the switches: whoever keeps pictures loaded reloads them when it has moved.
unsigned generation();
void reset();  // forgets the choice (tests)

}  // namespace language
