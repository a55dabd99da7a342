// What the player sets and the game remembers between runs: full screen, mute and volume, kept in
// $XDG_CONFIG_HOME/mokurin/settings (~/.config/mokurin/ without it), never in the data folder.
// Only the sound's output level depends on them; the game's rules never see them.
#pragma once
#include <string>

namespace settings {

constexpr int kMaxVolume = 10;  // volume steps; the full level is the game's own loudness

struct Settings {
  bool fullscreen = false;
  bool muted = false;
  int volume = kMaxVolume;  // 0 - kMaxVolume
  std::string language;     // "en" or "ja" (language.h); empty: the locale decides
  bool operator==(const Settings&) const = default;
};

// The file's text, and back. parse is strict: false for anything but the lines format writes
// (comments, blank lines and unknown names aside), and then *out is left as it was.
std::string format(const Settings& s);
bool parse(const std::string& text, Settings* out);

// The folder the file lives in: $XDG_CONFIG_HOME/mokurin, else $HOME/.config/mokurin; empty
// when neither is set.
std::string folder();

// Reads the file in dir. A missing, unreadable or garbled file gives the defaults and a warning.
Settings load(const std::string& dir, std::string* warning);
// Writes the file in dir atomically (a temporary file, then a rename), making dir if needed.
// False with a reason when it cannot.
bool save(const std::string& dir, const Settings& s, std::string* error);

// The settings in force for this run. start() reads them (warning once on standard error);
// change() applies and writes them (warning once if they cannot be written; play goes on).
// Before start() the defaults are in force and nothing is written (the replay runner, tests).
void start();
const Settings& current();
bool started();
void change(const Settings& s);
void stop();  // forgets the run's settings (tests)

// The output level for the sound device, 0-1: 0 when muted, the volume step squared otherwise
// (even steps to the ear), exactly 1 at full volume.
float output_gain();

}  // namespace settings
