// The words of the pictures, per language: the interface art's lines and the question pictures'
// headers and written choices. The English set is drawn into the data folder itself, another
// language into a folder of its own inside it with the same file names (only the pictures: the
// sounds have no words and are shared).
#pragma once
#include <array>
#include <string>

#include "tools/assetgen/bank.h"
#include "tools/assetgen/canvas.h"

namespace assetgen {

enum class Language { en, ja };
inline constexpr std::array<Language, 2> kLanguages = {Language::en, Language::ja};

// The language's folder inside the data folder: empty for English, "ja" for Japanese.
const char* folder_of(Language lang);
const char* name_of(Language lang);  // "en", "ja": for messages

// Every line of the interface art (ui_art.cpp says where each goes).
struct UiWords {
  std::array<const char*, 17> lines;  // the message lines, in the game's order
  // The title card's line under the name, its font and size.
  std::array<const char*, 2> tagline;
  Font tagline_font;
  double tagline_size;
  const char* time_label;  // over the round clock
  Font time_font;
  const char* howto_title;
  std::array<const char*, 2> howto_intro;
  std::array<const char*, 4> howto_rows;  // what the keys of each row do
  std::array<const char*, 5> tips;
  const char* comfort;  // the platform's own keys
  const char* howto_start;
  const char* result_title;
  std::array<const char*, 3> result_labels, result_units;
  const char* times_up;
  const char* thanks;
  std::array<const char*, 2> again;
};
const UiWords& ui_words(Language lang);

// The header of question q's picture: the question, or in the answer picture the line that
// explains it.
std::string header(const Question& q, const Solution& s, bool answer, Language lang);
// Written choice i (0-3) as the player reads it.
std::string choice_text(const Question& q, int i, Language lang);

// A colour's name as the player reads it under a paint ("Red", "あか").
std::string colour_word(const Question& q, const std::string& colour, Language lang);

// The Japanese words (lang_ja.cpp).
namespace ja {
extern const UiWords kUi;
std::string prompt(const Question& q);
std::string explanation(const Question& q, const Solution& s);
std::string choice(const Question& q, int i);
std::string colour(const Question& q, const std::string& name);
}  // namespace ja

}  // namespace assetgen
