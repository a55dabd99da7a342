/*
 * Routes each word the pictures need to its language. The English interface lines are held here,
 * and a question's English header and choices come from the bank as given. Every Japanese word
 * comes from the ja functions. Each function tests only for ja, so any other language gets
 * English.
 */
#include "tools/assetgen/lang.h"

namespace assetgen {
namespace {

// Field order follows UiWords: the seventeen message lines, the tagline with its font and size,
// the clock label and its font, then the how-to, result and closing lines.
const UiWords kEnglish = {
    {"Go!", "Start!", "Hurry!", "Think!", "Great!", "Right!", "Oops!", "Miss!", "Start", "Ranking", "How to", "Quit",
     "Pause", "Ready", "3", "2", "1"},
    {"PICTURE", "QUIZ"},
    Font::Round,
    13,
    "TIME",
    Font::Round,
    "How to play",
    {"Answer as many picture questions", "as you can in 60 seconds!"},
    {"choose a menu line", "confirm the line", "answer with that choice", "pause and go on"},
    {"A question fills the screen.", "Press 1-4 or tap your answer:", "a circle means right, a cross wrong.",
     "When the clock runs out,", "your result sheet appears."},
    "F11 full screen   M sound on/off   \u2212 + volume   L \u65E5\u672C\u8A9E",
    "Choose \u201CStart\u201D and press Enter to play!",
    "Result",
    {"Answered", "Correct", "Score"},
    {"questions", "right", "%"},
    "Time\u2019s up!",
    "Thanks for playing!",
    {"Play again: choose \u201CStart\u201D", "on the right and press Enter."},
};

}  // namespace

// English returns an empty folder, so its pictures go into the data folder itself.
const char* folder_of(Language lang) { return lang == Language::ja ? "ja" : ""; }
const char* name_of(Language lang) { return lang == Language::ja ? "ja" : "en"; }

const UiWords& ui_words(Language lang) { return lang == Language::ja ? ja::kUi : kEnglish; }

// English headers are the bank's prompt or the solution's explanation as they stand; Japanese ones
// are rebuilt from the question's kind and arguments.
std::string header(const Question& q, const Solution& s, bool answer, Language lang) {
  if (lang == Language::ja) return answer ? ja::explanation(q, s) : ja::prompt(q);
  return answer ? s.explanation : prompt(q);
}

std::string choice_text(const Question& q, int i, Language lang) {
  if (lang == Language::ja) return ja::choice(q, i);
  // at() throws on an index outside the question's choices instead of reading past them.
  return q.choices.at(static_cast<size_t>(i));
}

std::string colour_word(const Question& q, const std::string& colour, Language lang) {
  // Japanese looks the name up and raises a BankError for a colour it has no word for.
  return lang == Language::ja ? ja::colour(q, colour) : capitalized(colour);
}

}  // namespace assetgen
