// What the player sets and the game remembers between runs: full screen, mute and volume, kept in
// $XDG_CONFIG_HOME/mokurin/settings (~/.config/mokurin/ without it), never in the data folder.
// Only the sound's output level depends on them; the game's rules never see them.
#pragma once
#include <string>

namespace settings {

constexpr int kMaxVolume = 10;  // volume steps; the full level is the game's own loudness
// The file is written at most once in this long while settings keep changing (a key held or
// hammered), and at once when they change after a quiet while.
constexpr int kWriteGapMs = 250;

// A new setting is a field here and one line in the table of the file's names (settings.cpp).
struct Settings {
  bool fullscreen = false;
  bool muted = false;
  int volume = kMaxVolume;  // 0 - kMaxVolume
  std::string language;     // "en" or "ja" (language.h); empty: the locale decides
  bool operator==(const Settings&) const = default;
};

// The file's text, and back. format writes s into previous, the file as it stands: its lines for
// our settings get the new values, every other line (comments, a later version's settings, a
// byte-order mark) is kept, and settings it lacks are added at its end. parse is strict: false
// for anything but lines of `name=value` (comments, blank lines and unknown names aside, a
// byte-order mark at the start accepted), and then *out is left as it was.
std::string format(const Settings& s, const std::string& previous = {});
bool parse(const std::string& text, Settings* out);

// The folder the file lives in: $XDG_CONFIG_HOME/mokurin, else $HOME/.config/mokurin; empty
// when neither is set.
std::string folder();

// Reads the file in dir, never blocking on it (a FIFO there is refused by its type). A missing,
// unreadable or garbled file gives the defaults and a warning.
Settings load(const std::string& dir, std::string* warning);
// Writes the file in dir atomically: a temporary file of this write's own, then a rename, so a
// reader (or another copy of the game writing too) only ever sees a whole file. dir is made if
// needed; a settings file that is a symbolic link keeps its link, and its target gets the new
// text (the temporary file goes beside the target). False with a reason when it cannot.
bool save(const std::string& dir, const Settings& s, std::string* error);

// The settings in force for this run. start() reads them (warning once on standard error);
// change() applies them at once and writes them, coalesced (see kWriteGapMs; warning once if they
// cannot be written; play goes on). tick() writes a change still waiting when its time has come,
// flush() at once; stop() and an abrupt end of the game (ending::now) flush too.
// Before start() the defaults are in force and nothing is written (the replay runner, tests).
void start();
const Settings& current();
bool started();
void change(const Settings& s);
void tick();
void flush();
unsigned writes();  // how often the file was written in this run (the page copies it each time)
void stop();        // writes what waits, then forgets the run's settings (tests)

// The output level for the sound device, 0-1: 0 when muted, the volume step squared otherwise
// (even steps to the ear), exactly 1 at full volume.
float output_gain();

}  // namespace settings
