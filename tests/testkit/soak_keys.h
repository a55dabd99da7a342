// A seeded player for long runs: presses and releases the game's keys the way people do (taps,
// answers, a pause now and then) and the way nobody should (mashing, holding, several keys at
// once). It never lets Enter reach the quit item, so a run ends only when the test closes it.
#pragma once
#include <array>
#include <cstdint>
#include <random>

#include "game/keys.h"
#include "game/lines.h"
#include "game/state.h"
#include "platform/backend.h"
#include "platform/win32.h"

namespace soak {

struct KeyInfo {
  int vk;
  const char* name;
};
inline constexpr std::array<KeyInfo, 9> kKeys = {{{VK_LEFT, "Left"},
                                                  {VK_RIGHT, "Right"},
                                                  {VK_RETURN, "Enter"},
                                                  {VK_SPACE, "Space"},
                                                  {VK_ESCAPE, "Escape"},
                                                  {kVkDigit1, "1"},
                                                  {kVkDigit1 + 1, "2"},
                                                  {kVkDigit1 + 2, "3"},
                                                  {kVkDigit1 + 3, "4"}}};
enum Key { kLeft, kRight, kEnter, kSpace, kEscape, kDigit1 };

enum class Mode { player, mash, hold, chord, count };
inline const char* ModeName(Mode m) {
  static const char* const names[] = {"player", "mash", "hold", "chord"};
  return names[static_cast<int>(m)];
}

class KeyGen {
 public:
  explicit KeyGen(std::uint64_t seed) : rng_(seed) { next_episode(); }

  // Decides the keys of the next frame from the state the last frame left, and sets them.
  void step() {
    if (--episode_left_ <= 0) next_episode();
    ++mode_frames_[static_cast<int>(mode_)];
    switch (mode_) {
      case Mode::player:
        player();
        break;
      case Mode::mash:
        for (int k = 0; k < static_cast<int>(kKeys.size()); ++k)
          if (subset_ & (1u << k) && chance(1, 2)) down_[k] = !down_[k];
        break;
      case Mode::hold:
        player();
        for (int k = 0; k < static_cast<int>(kKeys.size()); ++k)
          if (subset_ & (1u << k)) down_[k] = true;
        break;
      case Mode::chord:
        if (--chord_left_ <= 0) {
          const bool pressing = !any_down();
          for (int k = 0; k < static_cast<int>(kKeys.size()); ++k) down_[k] = pressing && chance(2, 5);
          chord_left_ = pressing ? between(1, 4) : between(2, 12);
        }
        break;
      case Mode::count:
        break;
    }
    keep_away_from_quit();
    for (int k = 0; k < static_cast<int>(kKeys.size()); ++k) backend::headless::set_key(kKeys[k].vk, down_[k]);
  }

  long long frames_in(Mode m) const { return mode_frames_[static_cast<int>(m)]; }
  long long enter_held_back() const { return enter_held_back_; }

 private:
  bool chance(int in, int of) { return std::uniform_int_distribution<int>(1, of)(rng_) <= in; }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool any_down() const {
    for (bool d : down_)
      if (d) return true;
    return false;
  }

  void next_episode() {
    const int pick = between(1, 20);
    mode_ = pick <= 12 ? Mode::player : pick <= 15 ? Mode::mash : pick <= 17 ? Mode::hold : Mode::chord;
    episode_left_ = mode_ == Mode::player ? between(300, 6000) : between(20, 900);
    subset_ = static_cast<unsigned>(between(1, (1 << kKeys.size()) - 1));
    if (mode_ == Mode::hold) subset_ &= static_cast<unsigned>(between(1, (1 << kKeys.size()) - 1));
    chord_left_ = 0;
  }

  void press(int k) {
    if (down_[k]) return;
    down_[k] = true;
    hold_[k] = chance(1, 30) ? between(60, 600) : between(1, 12);
  }

  // Taps with realistic holds: on the menu steer mostly to the start line and press Enter, in a
  // round answer every second or so and pause once in a while.
  void player() {
    for (int k = 0; k < static_cast<int>(kKeys.size()); ++k)
      if (down_[k] && --hold_[k] <= 0) down_[k] = false;
    if (!Game_Start_Flg) {
      if (!chance(1, 15)) return;
      if (!target_chosen_ || chance(1, 40)) {
        target_chosen_ = true;
        // Mostly the start line, sometimes the how-to sheet, the idle item or the quit item.
        const int pick = between(1, 20);
        target_ = pick <= 13   ? kLineMenuStart
                  : pick <= 17 ? kLineMenuHowTo
                  : pick <= 18 ? kLineMenuNone
                               : kLineMenuQuit;
      }
      if (chance(1, 6))
        press(between(kLeft, kEnter));
      else
        press(Comment == target_ ? kEnter : Comment < target_ ? kRight : kLeft);
      return;
    }
    target_chosen_ = false;  // chosen afresh when the menu comes back
    if (chance(1, 40)) press(between(kDigit1, kDigit1 + 3));
    if (chance(1, 500)) press(kSpace);
    if (chance(1, 2000)) press(between(kLeft, kEscape));
  }

  // Enter acts on the line the cursor stands on after Left and Right of the same frame.
  void keep_away_from_quit() {
    if (Game_Start_Flg || !down_[kEnter]) return;
    if (Comment == kLineMenuQuit || (Comment == kLineMenuQuit - 1 && down_[kRight])) {
      down_[kEnter] = false;
      ++enter_held_back_;
    }
  }

  std::mt19937_64 rng_;
  Mode mode_ = Mode::player;
  int episode_left_ = 0;
  int chord_left_ = 0;
  unsigned subset_ = 0;
  std::array<bool, kKeys.size()> down_{};
  std::array<int, kKeys.size()> hold_{};
  std::array<long long, static_cast<int>(Mode::count)> mode_frames_{};
  long long enter_held_back_ = 0;
  s16 target_ = kLineMenuStart;
  bool target_chosen_ = false;
};

}  // namespace soak
